/*
 * Speaks the kernel's FUSE protocol by hand over /dev/fuse to serve a folder holding one read-only
 * file. The constructor makes the mount point, opens the device, mounts, and only then starts a
 * thread on serve(), which takes one request at a time and answers it from contents_. A failed
 * open or mount leaves its reason in whyNot_ and no thread, while a failed mkdtemp throws. The
 * thread reads contents_ without a lock, since nothing changes it once the thread runs.
 */
#include "e2e/served_file.h"

#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

// Must differ from FUSE_ROOT_ID, which is 1: requests tell the folder from the file by this number
// alone.
constexpr std::uint64_t kFileNode = 2;  // the file's node in the protocol, not its inode number
constexpr const char* kFileName = "file";

fuse_attr attributes(std::uint64_t node, std::uint64_t inode, std::uint64_t size) {
  fuse_attr a{};
  a.ino = inode;
  a.nlink = node == FUSE_ROOT_ID ? 2 : 1;
  a.mode = node == FUSE_ROOT_ID ? S_IFDIR | 0555 : S_IFREG | 0444;
  a.size = size;
  a.blksize = 4096;
  a.uid = ::getuid();
  a.gid = ::getgid();
  return a;
}

}  // namespace

ServedFile::ServedFile(Contents contents) : contents_(std::move(contents)) {
  const char* dir = std::getenv("TMPDIR");
  // mkdtemp writes the final name over the X's, so the pattern has to be a writable string.
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/judge-e2e-failing-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  mountPoint_ = pattern;
  path_ = mountPoint_ + "/" + kFileName;
  device_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (device_ < 0) {
    whyNot_ = std::string("/dev/fuse: ") + std::strerror(errno);
    return;
  }
  // The fd option ties the mount to the open device; rootmode is octal, 40000 being a directory.
  // allow_other admits processes of users other than the one mounting.
  const std::string options = "fd=" + std::to_string(device_) + ",rootmode=40000,user_id=" +
                              std::to_string(::getuid()) + ",group_id=" + std::to_string(::getgid()) +
                              ",allow_other";
  if (::mount("judge-e2e", mountPoint_.c_str(), "fuse.judge-e2e", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    whyNot_ = std::string("mount: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
  server_ = std::thread([this] { serve(); });
}

ServedFile::~ServedFile() {
  // Unmounting ends the server's reads with ENODEV.
  if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
  // Joined before the device is closed, because the thread reads device_ until the unmount ends
  // it.
  if (server_.joinable()) server_.join();
  if (device_ >= 0) ::close(device_);
  ::rmdir(mountPoint_.c_str());
}

void ServedFile::serve() {
  // A failing file claims more bytes than it has, so that readers ask for them.
  const std::string& bytes = contents_.bytes;
  // With 7 bytes and failsPastEnd, the claimed size is 7 + 1048576 = 1048583.
  const std::uint64_t size = bytes.size() + (contents_.failsPastEnd ? 1 << 20 : 0);
  // The kernel refuses a read into a buffer too small for its largest request, so this stays well
  // above max_write plus the headers.
  std::vector<char> request(1 << 21);
  for (;;) {
    const ssize_t got = ::read(device_, request.data(), request.size());
    if (got < 0 && (errno == EINTR || errno == ENOENT)) continue;  // ENOENT: a request interrupted
    if (got < static_cast<ssize_t>(sizeof(fuse_in_header))) return;
    fuse_in_header in;
    std::memcpy(&in, request.data(), sizeof in);
    const char* body = request.data() + sizeof in;

    int error = 0;
    std::string reply;
    const auto put = [&reply](const auto& value) {
      reply.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    switch (in.opcode) {
      case FUSE_INIT: {
        fuse_init_in init;
        std::memcpy(&init, body, sizeof init);
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = FUSE_KERNEL_MINOR_VERSION;
        out.max_readahead = init.max_readahead;
        out.max_write = 1 << 16;
        out.time_gran = 1;
        put(out);
        break;
      }
      case FUSE_LOOKUP:
        // A lookup's body is the name alone, ended by a NUL.
        if (in.nodeid == FUSE_ROOT_ID && std::strcmp(body, kFileName) == 0) {
          fuse_entry_out out{};
          out.nodeid = kFileNode;
          out.generation = 1;
          out.attr = attributes(kFileNode, contents_.inode, size);
          put(out);
        } else {
          error = ENOENT;
        }
        break;
      case FUSE_GETATTR: {
        fuse_attr_out out{};
        out.attr = in.nodeid == FUSE_ROOT_ID ? attributes(FUSE_ROOT_ID, FUSE_ROOT_ID, 0)
                                            : attributes(kFileNode, contents_.inode, size);
        put(out);
        break;
      }
      case FUSE_OPEN: {
        // Direct: every read reaches the server, none is answered from a cache.
        fuse_open_out out{};
        out.fh = 1;
        out.open_flags = FOPEN_DIRECT_IO;
        put(out);
        break;
      }
      case FUSE_READ: {
        fuse_read_in read;
        std::memcpy(&read, body, sizeof read);
        // For 7 bytes, a 4096-byte read at offset 0 gets 7, and the next, at 7, gets EIO or an
        // empty reply, which means end of file. The check also keeps substr from throwing on an
        // offset past the end.
        if (read.offset < bytes.size()) {
          reply = bytes.substr(read.offset, read.size);
        } else if (contents_.failsPastEnd) {
          error = EIO;
        }
        break;
      }
      case FUSE_FLUSH:
      case FUSE_RELEASE:
        break;
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
      case FUSE_INTERRUPT:
        continue;  // no reply
      case FUSE_DESTROY:
        return;
      default:
        error = ENOSYS;
        break;
    }
    fuse_out_header out{};
    // The length counts the header itself, and an error reply is the header alone.
    out.len = static_cast<std::uint32_t>(sizeof out + (error ? 0 : reply.size()));
    out.error = -error;
    out.unique = in.unique;
    // Header and body go out in a single write, as the device takes each write as one whole reply.
    std::string message(reinterpret_cast<const char*>(&out), sizeof out);
    if (!error) message += reply;
    if (::write(device_, message.data(), message.size()) < 0 && errno == ENODEV) return;
  }
}

}  // namespace e2e

// A regular file served by the test itself, through a FUSE file system of
// its own mounted while the object lives, so that any program, through any
// system call, sees what the test chose: reads that fail where a disk that
// fails part way through would, or an inode number another file has.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

namespace e2e {

class ServedFile {
 public:
  struct Contents {
    std::string bytes;
    // Whether a read at or past the bytes' end fails with EIO, instead of
    // finding the file's end.
    bool failsPastEnd = true;
    std::uint64_t inode = 2;
  };

  // Mounts the file system; afterwards available() says whether it could be.
  explicit ServedFile(Contents contents);
  ~ServedFile();
  ServedFile(const ServedFile&) = delete;
  ServedFile& operator=(const ServedFile&) = delete;

  // Whether the system allowed the mount (it needs the right to mount).
  bool available() const { return mounted_; }
  // Why not, when it is not available.
  const std::string& whyNot() const { return whyNot_; }
  const std::string& path() const { return path_; }

 private:
  void serve();

  Contents contents_;
  std::string mountPoint_;
  std::string path_;
  std::string whyNot_;
  int device_ = -1;
  bool mounted_ = false;
  std::thread server_;
};

}  // namespace e2e

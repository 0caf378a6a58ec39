// A regular file whose reads fail: its first bytes read as given, and a read
// at or past their end fails with EIO instead of finding the file's end, as
// a disk that fails part way through would. The file is served by the test
// itself through a FUSE file system of its own, mounted while the object
// lives, so that any program, through any system call, sees the same
// failure at the same place.
#pragma once

#include <string>
#include <thread>

namespace e2e {

class FailingFile {
 public:
  // Mounts the file system; afterwards available() says whether it could be.
  explicit FailingFile(std::string readable);
  ~FailingFile();
  FailingFile(const FailingFile&) = delete;
  FailingFile& operator=(const FailingFile&) = delete;

  // Whether the system allowed the mount (it needs the right to mount).
  bool available() const { return mounted_; }
  // Why not, when it is not available.
  const std::string& whyNot() const { return whyNot_; }
  const std::string& path() const { return path_; }

 private:
  void serve();

  std::string readable_;
  std::string mountPoint_;
  std::string path_;
  std::string whyNot_;
  int device_ = -1;
  bool mounted_ = false;
  std::thread server_;
};

}  // namespace e2e

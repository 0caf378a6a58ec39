// A platform for tests and fuzz targets: input from a string, output into a
// string, and every fault as a plain field. It also checks its caller: a read
// after the end of input or a failed read, or any I/O after exit, is a fault
// of the caller and aborts the process with a message, so that a unit test
// and a fuzz run alike report it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "solver/platform.h"
#include "solver/run_to_end.h"

namespace solver {

inline void abortOnMisuse(bool misuse, const char* what) {
  if (!misuse) return;
  std::fprintf(stderr, "FakePlatform: %s\n", what);
  std::abort();
}

struct FakeFault {
  std::size_t afterBytes;  // bytes that go through before the fault
  int error;               // the system's error number
  bool noSpace = false;
};

class FakePlatform final : public Platform {
 public:
  // Input.
  std::string input;
  std::size_t chunk = SIZE_MAX;           // at most this many bytes per read
  std::vector<std::size_t> chunks;        // if set, read i takes at most chunks[i % size] bytes (0 as 1)
  std::optional<FakeFault> readFault;     // the read after afterBytes fails
  std::optional<std::size_t> interruptAt; // the user interrupts once this many bytes were read

  // Output.
  bool characterDevice = false;
  std::optional<std::size_t> outputRoom;  // the device takes no more bytes than this, silently
  std::optional<FakeFault> writeFault;    // a write beyond afterBytes fails

  // What happened.
  std::string output;               // every byte stored
  bool recordWrites = true;         // whether `writes` is kept (fuzz targets need only `output`)
  std::vector<std::string> writes;  // what each write call was asked to store
  std::size_t reads = 0;

  Transfer read(std::span<char> into) override {
    abortOnMisuse(exited_, "read after exit");
    abortOnMisuse(readOver_, "read after the end of input or a failed read");
    ++reads;
    if (interruptAt && consumed_ >= *interruptAt) {
      interrupted_ = true;
      return {};
    }
    std::size_t limit = chunk;
    if (!chunks.empty()) limit = std::max<std::size_t>(1, chunks[(reads - 1) % chunks.size()]);
    std::size_t n = std::min({into.size(), limit, input.size() - consumed_});
    if (interruptAt) n = std::min(n, *interruptAt - consumed_);
    if (readFault) {
      if (consumed_ >= readFault->afterBytes) {
        readOver_ = true;
        return {0, readFault->error, readFault->noSpace};
      }
      n = std::min(n, readFault->afterBytes - consumed_);
    }
    std::copy_n(input.data() + consumed_, n, into.data());
    consumed_ += n;
    if (n == 0) readOver_ = true;
    return {n, 0, false};
  }

  Transfer write(std::span<const char> bytes) override {
    abortOnMisuse(exited_, "write after exit");
    if (recordWrites) writes.emplace_back(bytes.begin(), bytes.end());
    std::size_t n = bytes.size();
    if (outputRoom) n = std::min(n, *outputRoom - std::min(*outputRoom, output.size()));
    if (writeFault && output.size() + n > writeFault->afterBytes) {
      n = writeFault->afterBytes - std::min(writeFault->afterBytes, output.size());
      output.append(bytes.data(), n);
      return {n, writeFault->error, writeFault->noSpace};
    }
    output.append(bytes.data(), n);
    return {n, 0, false};
  }

  bool outputIsCharacterDevice() override {
    ++deviceQueries;
    return characterDevice;
  }

  bool interruptPending() override { return interrupted_; }

  int deviceQueries = 0;

 private:
  void exitProcess(int status) override {
    abortOnMisuse(exited_, "exit twice");
    exited_ = true;
    throw RunEnded{status};
  }

  std::size_t consumed_ = 0;
  bool readOver_ = false;
  bool interrupted_ = false;
  bool exited_ = false;
};

}  // namespace solver

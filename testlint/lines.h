// Where a byte is, as a person sees it: lines counted as a person counts
// them (an LF, a CR LF or a CR ends one), and byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "solver/byte_search.h"

namespace testlint {

struct Place {
  std::uint64_t line;
  std::uint64_t offset;
};

// Lines as a person counts them (an LF, a CR LF or a CR ends one), over the
// bytes of the input in order: the reader's events, then what it never read.
class Lines {
 public:
  // The place of the next byte, c.
  Place next(char c) const { return {nextLine_ - (pendingCr_ && c == '\n'), offset_}; }
  // The place after the last byte, where nothing more follows.
  Place atEnd() const { return {nextLine_, offset_}; }
  // The place of bytes[k], bytes being the next bytes, which pass up to k.
  Place at(std::string_view bytes, std::size_t k) {
    pass(bytes.substr(done_, k - done_));
    done_ = k;
    return next(bytes[k]);
  }
  // Passes `size` bytes that hold no CR or LF (a token), and gives the
  // place of the first.
  Place passWord(std::size_t size) {
    const Place first = {nextLine_, offset_};
    pendingCr_ = false;
    offset_ += size;
    return first;
  }
  // Passes a CR LF.
  void passCrLf() {
    ++nextLine_;
    pendingCr_ = false;
    offset_ += 2;
  }
  // Passes the rest of bytes, the next bytes after those passed by at().
  void finish(std::string_view bytes) {
    pass(bytes.substr(done_));
    done_ = 0;
  }
  // Passes the rest of bytes, the next bytes after those passed by at(),
  // which the caller knows to hold no CR and `lineFeeds` LFs: without a
  // look at them but the first.
  void passLineFeeds(std::string_view bytes, std::uint64_t lineFeeds) {
    const std::string_view rest = bytes.substr(done_);
    done_ = bytes.size();
    if (rest.empty()) return;
    nextLine_ = nextLine_ - (pendingCr_ && rest.front() == '\n') + lineFeeds;
    pendingCr_ = false;
    offset_ += rest.size();
  }
  // How many of the next bytes at() has passed.
  std::size_t passed() const { return done_; }
  // Passes bytes up to plainEnd, the next bytes after those passed by at(),
  // which the caller knows to hold no CR and no LF: without a look at them.
  void passPlain(std::size_t plainEnd) {
    if (plainEnd <= done_) return;
    passWord(plainEnd - done_);
    done_ = plainEnd;
  }

 private:
  void pass(std::string_view bytes) {
    if (bytes.empty()) return;
    std::uint64_t line = nextLine_ - (pendingCr_ && bytes.front() == '\n');
    if (bytes.size() < kShortPass) {
      // Most passes are a blank or a line end: a plain loop beats a search.
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        line += bytes[k] == '\n' || (bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] != '\n');
      }
    } else {
      line += solver::countByte(bytes, '\n');
      for (std::size_t k = 0; (k = bytes.find('\r', k)) != std::string_view::npos; ++k) {
        if (k + 1 < bytes.size() && bytes[k + 1] != '\n') ++line;
      }
    }
    pendingCr_ = bytes.back() == '\r';
    nextLine_ = line + pendingCr_;
    offset_ += bytes.size();
  }

  static constexpr std::size_t kShortPass = 16;

  // The line of the next byte, unless that is the LF of a CR LF, which is
  // on the line the CR ends.
  std::uint64_t nextLine_ = 1;
  std::uint64_t offset_ = 0;
  bool pendingCr_ = false;  // the last byte was a CR: the next, unless an LF, starts a line
  std::size_t done_ = 0;    // of the bytes at() works through
};

}  // namespace testlint

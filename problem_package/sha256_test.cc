#include "problem_package/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace problem_package {
namespace {

// The published test vectors, and lengths around a block's padding edge
// (55, 56 and 64 bytes) given in pieces of every size, through each path
// this machine runs; the default path is one of them.
TEST(Sha256, GivesThePublishedHashesOnEveryPath) {
  const struct {
    std::string bytes;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  const struct {
    Sha256Path path;
    const char* name;
  } paths[] = {{Sha256Path::kPortable, "portable"}, {Sha256Path::kShaInstructions, "SHA instructions"}};
  EXPECT_TRUE(sha256Runs(Sha256Path::kPortable));
  for (const auto& path : paths) {
    if (!sha256Runs(path.path)) {
      std::printf("this machine has no %s: not tested\n", path.name);
      continue;
    }
    for (const auto& c : cases) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{65}, c.bytes.size()}) {
        Sha256 hash(path.path);
        for (std::size_t at = 0; at < c.bytes.size(); at += piece) hash.add(std::string_view(c.bytes).substr(at, piece));
        EXPECT_EQ(hash.hex(), c.hex) << path.name << ": " << c.bytes.size() << " bytes in pieces of " << piece;
      }
    }
  }
  for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.bytes), c.hex) << c.bytes.size() << " bytes";
}

}  // namespace
}  // namespace problem_package

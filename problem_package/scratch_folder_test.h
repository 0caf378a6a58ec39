// A fixture for the tests that make files: each test in a folder of its
// own under /tmp, its current folder while it lasts, removed after it with
// the former current folder restored.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace problem_package {

class ScratchFolderTest : public ::testing::Test {
 protected:
  // `name` starts the folder's name, so that a folder left behind names
  // its tests.
  explicit ScratchFolderTest(std::string name) : pattern_("/tmp/" + name + "-XXXXXX") {}

  void SetUp() override {
    ASSERT_NE(::mkdtemp(pattern_.data()), nullptr);
    root_ = pattern_;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;

 private:
  std::string pattern_;
  std::filesystem::path previous_;
};

}  // namespace problem_package

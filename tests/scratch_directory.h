// A fresh directory under /tmp for one test's files, removed with its
// contents when the test is done.
#ifndef SCRATCH_DIRECTORY_H_
#define SCRATCH_DIRECTORY_H_

#include <stdlib.h>

#include <filesystem>
#include <string>

struct ScratchDirectory {
  std::string path;  // "" when none could be made
  ScratchDirectory() {
    char directory[] = "/tmp/avl-test-XXXXXX";
    path = mkdtemp(directory) != nullptr ? directory : "";
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

#endif  // SCRATCH_DIRECTORY_H_

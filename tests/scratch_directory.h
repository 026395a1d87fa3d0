// A fresh directory under /tmp for one test's files, removed with its
// contents when the test is done; and what a test reads of such files.
#ifndef SCRATCH_DIRECTORY_H_
#define SCRATCH_DIRECTORY_H_

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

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

// Returns the whole of the file at `path`, "" when there is none.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns the names in `directory`, sorted; none when it cannot be read.
inline std::vector<std::string> files_in(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

#endif  // SCRATCH_DIRECTORY_H_

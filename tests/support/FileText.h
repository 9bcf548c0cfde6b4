#pragma once
// The bytes of a file a test wrote or had written, read without the code
// under test.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zv::test_support {

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace zv::test_support

#pragma once
// The file access of the document files: a regular file opened for reading,
// and writing a file so that its previous contents are never lost.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zv {

// A regular file open for reading. Anything else (missing, a directory, a
// device or pipe that could block) gives "Cannot open file %s".
class TInputFile {
 public:
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  std::FILE* Get() const { return file_; }
  std::uint64_t Size() const { return size_; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// Replaces the file's contents with bytes: they are written to a new file in
// the same folder, flushed to the disk, and only then renamed over the old
// file, so that a failure at any point leaves the old file as it was (and no
// new file behind). A new file that cannot be made gives "Cannot create file
// %s"; a failing write, flush or rename gives "Stream write error". A file
// that existed keeps its permissions.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace zv

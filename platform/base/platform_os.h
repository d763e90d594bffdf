#pragma once
// The few operating-system services the library needs, behind one header.
#include <filesystem>
#include <string>
#include <string_view>

namespace orvex {

// The temporary folder as the system reports it, with a trailing separator.
std::string TemporaryDirectory();
// Folder of the running executable (the host's), with a trailing separator.
std::filesystem::path ExecutableDirectory();

// A whole file seen read-only, without copying it into new memory: a file
// of tens of megabytes walked once costs its reading, not as many fresh pages.
// Where the file cannot be mapped (empty, not a regular file) it is read
// into memory of its own, so every readable file opens.
class MappedFile {
public:
  explicit MappedFile(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False when the file could not be opened or read.
  bool IsOpen() const { return open_; }
  std::string_view Data() const { return data_; }

private:
  std::string_view data_;
  std::string copy_;  // the bytes when not mapped
  void* map_ = nullptr;
  size_t mapSize_ = 0;
  bool open_ = false;
};

}  // namespace orvex

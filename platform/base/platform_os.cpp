#include "platform/base/platform_os.h"

#include <fstream>
#include <iterator>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvex {

std::string TemporaryDirectory() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  if (ec) p = ".";
  std::string s = p.string();
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  if (s.empty() || s.back() != sep) s += sep;
  return s;
}

std::filesystem::path ExecutableDirectory() {
#if defined(_WIN32)
  return std::filesystem::current_path();
#else
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
#endif
}

MappedFile::MappedFile(const std::filesystem::path& path) {
#if !defined(_WIN32)
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      const auto n = static_cast<size_t>(st.st_size);
      void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        ::madvise(p, n, MADV_SEQUENTIAL);
        map_ = p;
        mapSize_ = n;
        data_ = std::string_view(static_cast<const char*>(p), n);
        open_ = true;
      }
    }
    ::close(fd);
    if (open_) return;
  }
#endif
  // Windows (no mapping here yet), an empty or special file, a failed map.
  std::ifstream f(path, std::ios::binary);
  if (!f) return;
  copy_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (f.bad()) return;
  data_ = copy_;
  open_ = true;
}

MappedFile::~MappedFile() {
#if !defined(_WIN32)
  if (map_) ::munmap(map_, mapSize_);
#endif
}

}  // namespace orvex

#include "platform/base/platform_os.h"

#include <system_error>

#if !defined(_WIN32)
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

}  // namespace orvex

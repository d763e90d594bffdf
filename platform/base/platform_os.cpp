/*
 * Answers a few questions about the running process (temporary folder, own folder, owning module,
 * account) with Win32 calls or with the POSIX and Linux ones, and turns a failed lookup into a
 * fallback path, a null token or empty text.
 */
#include "platform/base/platform_os.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>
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

const void* ModuleOf(const void* address) {
#if defined(_WIN32)
  HMODULE module = nullptr;
  // UNCHANGED_REFCOUNT takes no reference, so the handle must not be freed and does not keep the
  // module loaded.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return nullptr;
  return module;
#else
  Dl_info info{};
  if (!dladdr(address, &info)) return nullptr;
  // The base address is the same for any two addresses inside one image, so tokens can be
  // compared.
  return info.dli_fbase;
#endif
}

std::string ProcessAccountName() {
#if defined(_WIN32)
  char name[257];
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size)) return {};
  return std::string(name);
#else
  // sysconf gives -1 when the system sets no limit; 16384 bytes then serve.
  long room = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(room > 0 ? static_cast<size_t>(room) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
    return {};
  // pw_name points into `buffer`, so it is copied into the result before the buffer goes.
  return found->pw_name;
#endif
}

}  // namespace orvex

#pragma once
// A small file system of the test's own, to fill up: a tmpfs mounted in a
// private mount namespace, so nothing outside the test process sees it.
// Needs the right to mount (root or CAP_SYS_ADMIN); where that is missing
// the test is skipped with the reason.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvex::testing {

class SmallDisk {
public:
  explicit SmallDisk(std::size_t bytes) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "orvex-small-disk-XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      why_ = std::string("no temporary folder: ") + std::strerror(errno);
      return;
    }
    dir_ = name.data();
    if (unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("cannot make a mount namespace (") + std::strerror(errno) + "): a tmpfs needs root";
      return;
    }
    // Mounts made here must not reach the host's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_ = std::string("cannot make the mounts private: ") + std::strerror(errno);
      return;
    }
    std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Ready() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  std::filesystem::path Path() const { return dir_; }

  // Takes every free byte with a file of its own.
  void Fill() {
    std::ofstream f(dir_ / "filler", std::ios::binary | std::ios::app);
    std::string chunk(4096, 'f');
    while (f.write(chunk.data(), static_cast<std::streamsize>(chunk.size())) && f.flush()) {
    }
  }
  void Free() {
    std::error_code ec;
    std::filesystem::remove(dir_ / "filler", ec);
  }

private:
  std::filesystem::path dir_;
  std::string why_;
  bool mounted_ = false;
};

}  // namespace orvex::testing

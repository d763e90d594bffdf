#pragma once
// A fresh folder under the system's temporary folder, unique to this process
// and object (two runs on one machine never meet); removed with everything
// in it.
#include <filesystem>
#include <string>

namespace orvex::testing {

class TempFolder {
public:
  // `label` goes into the name, to tell whose folder a leftover is.
  explicit TempFolder(const std::string& label = {});
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // A path inside the folder, as text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

}  // namespace orvex::testing

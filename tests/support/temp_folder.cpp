/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction;
 * the name joins the cleaned label, the process id, a per-process counter and a random number.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <random>
#include <stdexcept>

namespace orvex::testing {

TempFolder::TempFolder(const std::string& label) {
  static std::atomic<unsigned> counter{0};
  std::string name = "orvex-";
  for (char c : label) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  std::random_device rd;
  name += (label.empty() ? "" : "-") + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
          std::to_string(rd());
  path_ = std::filesystem::temp_directory_path() / name;
  // A folder already there is someone else's: never reuse it.
  if (!std::filesystem::create_directory(path_))
    throw std::runtime_error("temporary folder already exists: " + path_.string());
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload reports failure without throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace orvex::testing

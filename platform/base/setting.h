#pragma once
// A setting of the library: the value set in code, else the environment
// variable, else the delivered default. Safe to read from any thread.
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace orvex {

class Setting {
public:
  Setting(const char* environmentVariable, std::string fallback)
      : variable_(environmentVariable), fallback_(std::move(fallback)) {}

  std::string Value() const {
    std::lock_guard lock(mutex_);
    if (value_) return *value_;
    if (const char* env = std::getenv(variable_); env && *env) return env;
    return fallback_;
  }
  void Set(const std::string& value) {
    std::lock_guard lock(mutex_);
    value_ = value;
  }
  // Back to the environment or the default.
  void Reset() {
    std::lock_guard lock(mutex_);
    value_.reset();
  }

private:
  const char* variable_;
  std::string fallback_;
  mutable std::mutex mutex_;
  std::optional<std::string> value_;
};

}  // namespace orvex

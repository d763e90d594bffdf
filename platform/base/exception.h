#pragma once
// Exceptions as the library's code raises them: a message, and the silent
// abort that abandons an action after its message was already shown.
#include <stdexcept>
#include <string>

namespace orvex {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Abandons an action silently: never shown, dropped by the event dispatch.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
  explicit EAbort(const std::string& message) : Exception(message) {}
};

// Raises EAbort (Delphi's Abort).
[[noreturn]] void Abort();

class EConvertError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace orvex

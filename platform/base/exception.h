#pragma once
// Exceptions as the library's code raises them: a message, and the silent
// abort that abandons an action after its message was already shown.
#include <stdexcept>
#include <string>

namespace orvex {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
  // Whole: what() ends at a NUL the text may hold (one typed in a search).
  std::string Message() const { return message_; }

private:
  std::string message_;
};

// The message of any exception, whole when it is one of ours.
inline std::string MessageOf(const std::exception& e) {
  if (const auto* ours = dynamic_cast<const Exception*>(&e)) return ours->Message();
  return e.what();
}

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

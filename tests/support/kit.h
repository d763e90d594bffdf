#pragma once
// What many tests need around the code under test: the global clock set for
// one scope, a temporary folder of their own, the text of an exception, and
// a port on which every connection is refused.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "platform/base/datetime.h"
#include "tests/support/temp_folder.h"

namespace orvex::testing {

// Sets the global clock (orvex::Now) for its lifetime, then restores the
// system clock, also when the test leaves by an exception or a fatal
// assertion.
class ScopedClock {
public:
  explicit ScopedClock(TDateTime now);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
  void Set(TDateTime now) { now_ = now; }
  TDateTime Get() const { return now_; }

private:
  TDateTime now_;
};

// The message of what `work` throws; a test failure (and "") when it
// returns normally.
template <class Work>
std::string ErrorText(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "(exceção sem texto)";
  }
  ADD_FAILURE() << "nenhuma exceção";
  return {};
}

// A loopback port held bound but never listening: a connection to it is
// refused for as long as the object lives, and no other process can take it.
class RefusedPort {
public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>".
  std::string Url(const std::string& path = "/") const;

private:
  int socket_ = -1;
  int port_ = 0;
};

// What a shell command writes on its standard output (its errors are
// dropped), for tests that check a file with an outside tool.
std::string CommandOutput(const std::string& command);

}  // namespace orvex::testing

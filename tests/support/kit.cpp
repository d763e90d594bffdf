/*
 * Test helpers that change something outside the test and undo it: a clock override and a reserved
 * loopback port, both released by their destructors, plus a function that runs a shell command and
 * collects its output.
 */
#include "tests/support/kit.h"

#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace orvex::testing {

ScopedClock::ScopedClock(TDateTime now) : now_(now) {
  // The lambda reads now_ through this, so Set takes effect at once without installing the clock
  // again.
  SetClock([this] { return now_; });
}

ScopedClock::~ScopedClock() { SetClock({}); }

RefusedPort::RefusedPort() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(socket_);
    // A destructor does not run when its constructor throws, so the socket is closed by hand
    // first.
    throw std::runtime_error("bind failed");
  }
  port_ = ntohs(addr.sin_port);
}

RefusedPort::~RefusedPort() {
  if (socket_ >= 0) ::close(socket_);
}

std::string RefusedPort::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  // A pipe that cannot be opened gives the same empty text as a command that prints nothing.
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace orvex::testing

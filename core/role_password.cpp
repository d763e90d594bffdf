#include "core/role_password.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/base/exception.h"

namespace orvex {

namespace {

// The delivered configuration's value.
constexpr const char* kDeliveredRolePassword = "KTW304918275R6QMZ5820HB417396";

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::optional<std::string>& Override() {
  static std::optional<std::string> value;
  return value;
}

}  // namespace

std::string RoleOrvexUserPassword() {
  std::lock_guard lock(Mutex());
  if (Override()) return *Override();
  if (const char* env = std::getenv("ORVEX_ROLE_PASSWORD"); env && *env) return env;
  return kDeliveredRolePassword;
}

void SetRoleOrvexUserPassword(const std::string& password) {
  std::lock_guard lock(Mutex());
  Override() = password;
}

void ResetRoleOrvexUserPassword() {
  std::lock_guard lock(Mutex());
  Override().reset();
}

std::string SetRoleStatement(const std::string& password) {
  // The password goes into the statement text: only an identifier can.
  bool ok = !password.empty() && std::isalpha(static_cast<unsigned char>(password[0]));
  for (char c : password)
    ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#');
  if (!ok) throw Exception("A senha configurada do papel ORVEX_USER é inválida.");
  return "SET ROLE ORVEX_USER IDENTIFIED BY " + password;
}

}  // namespace orvex

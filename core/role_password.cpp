/*
 * Keeps one password setting that the getter, setter and reset share, and builds the statement
 * that enables the role from the password the caller passes in, not from the setting itself.
 */
#include "core/role_password.h"

#include <cctype>

#include "platform/base/exception.h"
#include "platform/base/setting.h"

namespace orvex {

namespace {

// The delivered configuration's value.
Setting& RolePassword() {
  static Setting setting("ORVEX_ROLE_PASSWORD", "KTE552231396Z9QNR4162HJ658094");
  return setting;
}

}  // namespace

std::string RoleOrvexUserPassword() { return RolePassword().Value(); }

void SetRoleOrvexUserPassword(const std::string& password) { RolePassword().Set(password); }

void ResetRoleOrvexUserPassword() { RolePassword().Reset(); }

std::string SetRoleStatement(const std::string& password) {
  // The password goes into the statement text: only an identifier can.
  bool ok = !password.empty() && std::isalpha(static_cast<unsigned char>(password[0]));
  // ok can only fall from true to false here, so one blank, quote or semicolon anywhere rejects
  // the whole password.
  for (char c : password)
    ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#');
  if (!ok) throw Exception("A senha configurada do papel ORVEX_USER é inválida.");
  return "SET ROLE ORVEX_USER IDENTIFIED BY " + password;
}

}  // namespace orvex

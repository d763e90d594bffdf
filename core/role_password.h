#pragma once
// The password of the database role ORVEX_USER, set on connections the
// library opens itself. A setting, not a constant of the code: the default
// is the delivered configuration's value; the environment variable
// ORVEX_ROLE_PASSWORD or SetRoleOrvexUserPassword replaces it. Never log or
// show it.
#include <string>

namespace orvex {

std::string RoleOrvexUserPassword();
void SetRoleOrvexUserPassword(const std::string& password);
// Back to the environment or the default.
void ResetRoleOrvexUserPassword();

// The statement that sets the role, for a password that is a plain Oracle
// identifier (letters, digits, _ $ #): anything else raises Exception, whose
// message does not hold the password.
std::string SetRoleStatement(const std::string& password);

}  // namespace orvex

#pragma once
// The password of the role ORVEX_USER that the module's own connections
// enable: the same installation setting as the library's connection, never
// a second copy of it.
#include <functional>
#include <string>

namespace orvex::integrations {

std::string SenhaRoleOrvexUser();

// Where the setting is read from (set by the library's start; tests).
void DefineFonteSenhaRole(std::function<std::string()> fonte);

}  // namespace orvex::integrations

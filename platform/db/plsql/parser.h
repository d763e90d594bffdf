#pragma once
// Parser of the anonymous blocks the library sends: BEGIN ... END; and
// DECLARE ... BEGIN ... END;. Anything outside the subset raises
// PlsqlError naming the construct.
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/plsql/ast.h"

namespace orvex::db::plsql {

std::shared_ptr<const Program> Parse(std::string_view source);

// True when the text is an anonymous block (first word BEGIN or DECLARE,
// comments and blanks before it skipped).
bool IsAnonymousBlock(std::string_view source);

}  // namespace orvex::db::plsql

#pragma once
// Errors of the block language. The runner turns them into the database
// errors of the backend before they leave it.
#include <string>

#include "platform/base/exception.h"

namespace orvex::db::plsql {

// A block the interpreter cannot run: bad syntax, or a construct outside
// the supported subset (the message names it).
class PlsqlError : public Exception {
public:
  PlsqlError(const std::string& message, int line)
      : Exception(line > 0 ? message + " (line " + std::to_string(line) + ")" : message),
        line_(line) {}
  int Line() const { return line_; }

private:
  int line_;
};

}  // namespace orvex::db::plsql

#pragma once
// Oracle's built-in SQL functions on SQLite, with Oracle's rules: an empty
// text is NULL, dates are day numbers, texts in the library's settings
// (decimal ',', dates "dd/mm/yyyy").
#include <string>

#include "platform/base/datetime.h"

struct sqlite3;

namespace orvex::db::embedded {

void RegisterOracleFunctions(sqlite3* db);

// Shared with the statement layer and the tests.
std::string OracleToChar(double value, const std::string& format, bool isDate);
// Reads a text with a date format as Oracle does (an empty format is the
// default session one, DD/MM/RR); raises EDatabaseError (ORA-01861 and kin)
// when the text does not fit. A format without the year or the month takes
// them from `today` (the session's current date; 0: the library's clock).
TDateTime OracleToDate(const std::string& text, const std::string& format, TDateTime today = 0);
// Text to number as Oracle converts it implicitly (',' or '.' decimal);
// false when it is not a number.
bool OracleTextToNumber(const std::string& text, double& out);

}  // namespace orvex::db::embedded

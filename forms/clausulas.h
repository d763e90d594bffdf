#pragma once
// The markers that list SQL carries for the search, the criteria filter and
// the title-click sort: each rewrites the SQL at the last marker line. A
// marker is a line that is the marker alone (blanks around it aside): a value
// in a condition line may hold the marker's text.
#include <string>

#include "platform/base/text.h"
#include "platform/db/stringlist.h"

namespace orvex::clausulas {

inline constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// The index of the last line that is the marker `marker`, -1 when none is.
inline int UltimaLinhaCom(const StringList& lines, const std::string& marker) {
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (Trim(lines[i]) == marker) return i;
  return -1;
}

}  // namespace orvex::clausulas

#pragma once
// The markers that list SQL carries for the search and the criteria filter:
// each inserts its conditions at the last line holding the marker.
#include <string>

#include "platform/db/stringlist.h"

namespace orvex::clausulas {

inline constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// The index of the last line holding `text`, -1 when none does.
inline int UltimaLinhaCom(const StringList& lines, const std::string& text) {
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (lines[i].find(text) != std::string::npos) return i;
  return -1;
}

}  // namespace orvex::clausulas

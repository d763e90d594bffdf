#pragma once
// Private to the dataset layer: the comparison that Locate and the filters
// share, and a filter text parsed once into comparisons.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace orvex::db::detail {

// -1, 0, 1; nullopt when the two are not comparable (one of them null, or a
// text that is no number against a number).
std::optional<int> CompareValues(const orvex::Variant& a, const orvex::Variant& b, bool caseInsensitive,
                                 bool partial);

enum class FilterOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct FilterComparison {
  std::string field;
  FilterOp op = FilterOp::Equal;
  orvex::Variant value;  // Null for "= NULL" and "<> NULL"
  int fieldIndex = -1;   // resolved for `FilterExpression::layout`
  bool Matches(const orvex::Variant& fieldValue) const;
};

// "FIELD op value [AND|OR FIELD op value ...]", AND binding closer than OR:
// any of the groups matches when all of its comparisons do.
struct FilterExpression {
  std::vector<std::vector<FilterComparison>> anyOf;
  uint64_t layout = 0;  // the dataset's field layout the indexes belong to
};

// Raises EDatabaseError "<prefix>Filter expression incorrectly formatted: ...".
// Blank text: no expression.
std::unique_ptr<FilterExpression> ParseFilter(const std::string& text, const std::string& prefix);

}  // namespace orvex::db::detail

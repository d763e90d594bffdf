/*
 * Compares variant values and parses filter text into groups of comparisons. ParseFilter cuts the
 * text into field, operator and literal; Matches then tests one field value against one such
 * comparison, going through CompareValues unless the literal is NULL. Parsing leaves fieldIndex
 * and layout at their defaults, so a field name is not checked against a dataset here.
 */
#include "platform/db/detail/filter_expression.h"

#include <algorithm>
#include <cctype>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/driver.h"

namespace orvex::db::detail {

using orvex::Variant;

namespace {
bool IsNumericVar(const Variant& v) { return v.IsNumeric() || v.Type() == VarType::Date; }
}  // namespace

// `partial` and `caseInsensitive` affect only the text comparison at the end: 123 against 12
// compares as numbers and gives 1, even with `partial` set.
std::optional<int> CompareValues(const Variant& a, const Variant& b, bool caseInsensitive,
                                 bool partial) {
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) {
    if (a.IsNullOrEmpty() && b.IsNullOrEmpty()) return 0;
    return std::nullopt;
  }
  if (IsNumericVar(a) && IsNumericVar(b)) {
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (IsNumericVar(a) != IsNumericVar(b)) {
    // A number against a text: compare as numbers when the text is one.
    double x = 0, y = 0;
    // When either side does not parse as a number, control falls through to the text comparison.
    if (TryStrToFloat(a.AsString(), x) && TryStrToFloat(b.AsString(), y))
      return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::string x = a.AsString(), y = b.AsString();
  if (caseInsensitive) {
    x = AnsiUpperCase(x);
    y = AnsiUpperCase(y);
  }
  // Only `b` may be the shorter one: "Smithson" against "Smith" gives 0, the reverse gives -1.
  if (partial) return x.compare(0, y.size(), y) == 0 ? 0 : (x < y ? -1 : 1);
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}


bool FilterComparison::Matches(const Variant& v) const {
  if (value.IsNull()) {
    bool isNull = v.IsNullOrEmpty();
    return op == FilterOp::Equal ? isNull : (op == FilterOp::NotEqual ? !isNull : false);
  }
  auto c = CompareValues(v, value, false, false);
  // A null field fails every comparison with a non-null literal, <> included: null <> 5 is false.
  if (!c) return false;
  switch (op) {
    case FilterOp::Equal: return *c == 0;
    case FilterOp::NotEqual: return *c != 0;
    case FilterOp::Less: return *c < 0;
    case FilterOp::LessOrEqual: return *c <= 0;
    case FilterOp::Greater: return *c > 0;
    case FilterOp::GreaterOrEqual: return *c >= 0;
  }
  return false;
}

std::unique_ptr<FilterExpression> ParseFilter(const std::string& text, const std::string& prefix) {
  std::string t = Trim(text);
  if (t.empty()) return nullptr;
  auto expression = std::make_unique<FilterExpression>();
  expression->anyOf.emplace_back();
  size_t i = 0;
  auto skip = [&] { while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i; };
  auto bad = [&](const std::string& why) {
    throw EDatabaseError(prefix + "Filter expression incorrectly formatted: " + why);
  };
  static const std::pair<const char*, FilterOp> kOps[] = {
      {"=", FilterOp::Equal},        {"<>", FilterOp::NotEqual},     {"<", FilterOp::Less},
      {"<=", FilterOp::LessOrEqual}, {">", FilterOp::Greater},       {">=", FilterOp::GreaterOrEqual}};
  // Each pass reads one comparison and the word after it. For A = 1 AND B = 2 OR C = 3 the groups
  // become {A, B} and {C}. A trailing AND or OR starts another pass, which raises for the absent
  // field name, so no empty group is returned.
  for (;;) {
    skip();
    FilterComparison term;
    size_t s = i;
    if (i < t.size() && t[i] == '[') {
      auto e = t.find(']', i);
      if (e == std::string::npos) bad("]");
      term.field = t.substr(i + 1, e - i - 1);
      i = e + 1;
    } else {
      while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) ++i;
      term.field = t.substr(s, i - s);
    }
    if (term.field.empty()) bad("field name expected");
    skip();
    s = i;
    while (i < t.size() && std::string("<>=!").find(t[i]) != std::string::npos) ++i;
    // The whole run of operator characters must equal a table entry, so <= is not cut to <, and !=
    // raises.
    const std::string op = t.substr(s, i - s);
    auto known = std::find_if(std::begin(kOps), std::end(kOps), [&](const auto& k) { return op == k.first; });
    if (known == std::end(kOps)) bad("operator expected after " + term.field);
    term.op = known->second;
    skip();
    if (i < t.size() && t[i] == '\'') {
      std::string v;
      ++i;
      for (;;) {
        if (i >= t.size()) bad("unterminated text");
        if (t[i] == '\'') {
          // A doubled quote stands for one: 'O''Brien' yields O'Brien.
          if (i + 1 < t.size() && t[i + 1] == '\'') { v += '\''; i += 2; continue; }
          ++i;
          break;
        }
        v += t[i++];
      }
      term.value = Variant(v);
    } else {
      s = i;
      while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
      std::string v = t.substr(s, i - s);
      if (SameText(v, "NULL")) {
        term.value = Variant::Null();
      } else {
        double d = 0;
        std::string dotted = v;
        // The literal is written with a point whatever the format settings: 1.5 becomes 1,5 before
        // conversion where the separator is a comma.
        std::replace(dotted.begin(), dotted.end(), '.', GetFormatSettings().DecimalSeparator);
        if (!TryStrToFloat(dotted, d)) bad("value expected after " + term.field);
        term.value = Variant(d);
      }
    }
    expression->anyOf.back().push_back(std::move(term));
    skip();
    if (i >= t.size()) break;
    s = i;
    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
    std::string conj = UpperCase(t.substr(s, i - s));
    if (conj == "OR") expression->anyOf.emplace_back();
    else if (conj != "AND") bad("AND or OR expected");
  }
  return expression;
}

}  // namespace orvex::db::detail

/*
 * Keeps an ordered list of lines and reports edits through OnChange, which runs after the lines
 * are already changed, so a handler reads the new text. Bulk operations such as SetText and
 * AddStrings report once, not per line. The name=value methods work on the same lines: they split
 * at the first '=' and build on IndexOfName, Strings, Add, SetStrings and Delete, so they get the
 * index checks and notifications of those.
 */
#include "platform/db/stringlist.h"

#include "platform/base/exception.h"
#include "platform/base/text.h"

namespace orvex {

StringList& StringList::operator=(const StringList& other) {
  // Only the lines are copied: the target keeps its own OnChange, and assigning a list to itself
  // reports nothing.
  if (this != &other) {
    lines_ = other.lines_;
    Changed();
  }
  return *this;
}

const std::string& StringList::Strings(int index) const {
  if (index < 0 || index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  return lines_[static_cast<size_t>(index)];
}

void StringList::SetStrings(int index, const std::string& line) {
  if (index < 0 || index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  lines_[static_cast<size_t>(index)] = line;
  Changed();
}

int StringList::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
  return Count() - 1;
}

void StringList::Insert(int index, const std::string& line) {
  // Count() itself is allowed here, and inserts at the end.
  if (index < 0 || index > Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  lines_.insert(lines_.begin() + index, line);
  Changed();
}

void StringList::Delete(int index) {
  if (index < 0 || index >= Count())
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  lines_.erase(lines_.begin() + index);
  Changed();
}

void StringList::Clear() {
  // An already empty list reports no change.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

int StringList::IndexOf(const std::string& line) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SameText(lines_[i], line)) return static_cast<int>(i);
  return -1;
}

std::string StringList::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines_.push_back(text.substr(start, i - start));
      // CR LF counts as one break: "a\r\nb" stores "a" at i = 1, skips the LF and starts the next
      // line at 3.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines_.push_back(text.substr(start));
  Changed();
}

void StringList::AddStrings(const StringList& other) {
  for (const auto& l : other.lines_) lines_.push_back(l);
  Changed();
}

int StringList::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto eq = lines_[i].find('=');
    // The first match wins, and lines without '=' are passed over; "A=1=2" has the name "A" and
    // the value "1=2".
    if (eq != std::string::npos && SameText(lines_[i].substr(0, eq), name))
      return static_cast<int>(i);
  }
  return -1;
}

std::string StringList::Names(int index) const {
  const auto& l = Strings(index);
  auto eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string StringList::ValueFromIndex(int index) const {
  const auto& l = Strings(index);
  auto eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

std::string StringList::Values(const std::string& name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void StringList::SetValues(const std::string& name, const std::string& value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    // Removing a name that is absent changes nothing and reports nothing.
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0)
    Add(name + "=" + value);
  else
    SetStrings(i, name + "=" + value);
}

}  // namespace orvex

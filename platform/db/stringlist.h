#pragma once
// A list of text lines (TStrings): SQL statements held line by line, and
// name=value parameter lists.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace orvex {

class StringList {
public:
  StringList() = default;
  StringList(std::initializer_list<std::string> lines) : lines_(lines) {}
  StringList(const StringList& other) : lines_(other.lines_) {}
  StringList& operator=(const StringList& other);

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const std::string& line);
  int Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();
  int IndexOf(const std::string& line) const;  // case-insensitive, -1 when absent
  // Lines joined, each followed by "\r\n" (as TStrings.Text).
  std::string Text() const;
  // Split at CR LF, CR or LF; a final line break adds no empty line.
  void SetText(const std::string& text);
  void Assign(const StringList& other) { *this = other; }
  void AddStrings(const StringList& other);

  // name=value lines. Names match without regard to letter case.
  int IndexOfName(const std::string& name) const;
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(const std::string& name) const;  // "" when absent
  // An empty value removes the line, as TStrings.Values does.
  void SetValues(const std::string& name, const std::string& value);

  const std::vector<std::string>& Lines() const { return lines_; }

  // Called after every change (the owning query closes itself on it).
  std::function<void()> OnChange;

private:
  void Changed() { if (OnChange) OnChange(); }
  std::vector<std::string> lines_;
};

}  // namespace orvex

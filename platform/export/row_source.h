#pragma once
// The rows a listing or an export walks: named, typed columns and a forward
// cursor. A query of the db layer and plain in-memory rows both provide it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"

namespace orvex {

enum class FieldKind {
  String, Memo, SmallInt, Integer, Word, LargeInt, Float, Currency, BCD,
  Date, Time, DateTime, Boolean, Blob, Other
};

bool IsIntegerKind(FieldKind k);
bool IsFloatKind(FieldKind k);   // float, currency, BCD
bool IsDateKind(FieldKind k);    // date, time, date-time

// A cell: a Variant (null, flag, number, currency, date or UTF-8 text).
using CellValue = Variant;

// True for values stored as a number or date (not text that reads as one).
bool IsNumberValue(const CellValue& v);
// The display text of a value of a field of that kind, in the format settings.
std::string CellDefaultText(const CellValue& v, FieldKind kind);

struct FieldInfo {
  std::string name;          // field name, as SQL gives it
  std::string displayLabel;  // column title; empty means the name
  FieldKind kind = FieldKind::String;
  int displayWidth = 0;      // characters, 0 when unknown
  const std::string& Title() const { return displayLabel.empty() ? name : displayLabel; }
};

class RowSource {
public:
  virtual ~RowSource() = default;
  virtual int FieldCount() const = 0;
  virtual const FieldInfo& Field(int index) const = 0;
  // Cursor: First rewinds; Eof is true past the last row (and on no rows).
  virtual void First() = 0;
  virtual bool Eof() const = 0;
  virtual void Next() = 0;
  virtual CellValue Value(int index) const = 0;
  // The field's display text for the current row.
  virtual std::string Text(int index) const { return CellDefaultText(Value(index), Field(index).kind); }

  int IndexOf(const std::string& name) const;  // -1 when absent; letter case ignored
};

// Plain rows in memory, for tests and for small fixed lists.
class MemoryRows : public RowSource {
public:
  MemoryRows() = default;
  explicit MemoryRows(std::vector<FieldInfo> fields) : fields_(std::move(fields)) {}
  void AddField(FieldInfo f) { fields_.push_back(std::move(f)); }
  void AddRow(std::vector<CellValue> row);
  size_t RowCount() const { return rows_.size(); }
  size_t Position() const { return pos_; }
  void SetPosition(size_t pos) { pos_ = pos; }

  int FieldCount() const override { return int(fields_.size()); }
  const FieldInfo& Field(int index) const override { return fields_.at(size_t(index)); }
  void First() override { pos_ = 0; }
  bool Eof() const override { return pos_ >= rows_.size(); }
  void Next() override { if (pos_ < rows_.size()) ++pos_; }
  CellValue Value(int index) const override;

private:
  std::vector<FieldInfo> fields_;
  std::vector<std::vector<CellValue>> rows_;
  size_t pos_ = 0;
};

}  // namespace orvex

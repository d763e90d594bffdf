/*
 * Reads and writes one column of the dataset's current record. A read first asks
 * Dataset::PackedCurrent for the column's slot in the packed row and decodes the bytes there when
 * the tag suits; otherwise General builds a Variant through Cell and the Variant does the
 * conversion. Writes of the value end in SetValue, which converts to the field's type before
 * Dataset::StoreValue takes it. The field holds no value of its own, so a read depends on which
 * record is current and on the dataset's state.
 */
#include "platform/db/field.h"

#include "platform/base/compiler.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/dataset.h"
#include "platform/db/detail/row_storage.h"

namespace orvex::db {

using orvex::Variant;

// index_ is still -1 here, and PackedCurrent refuses a negative index, so the field needs its
// place in the dataset before a slot can be read.
Field::Field(Dataset& dataset, std::string name, FieldType type, int size)
    : dataset_(&dataset), name_(std::move(name)), type_(type), size_(size) {
  DisplayLabel = name_;
}

std::string Field::ClassName() const {
  switch (type_) {
    case FieldType::String: return "TStringField";
    case FieldType::SmallInt: return "TSmallintField";
    case FieldType::Integer: return "TIntegerField";
    case FieldType::LargeInt: return "TLargeintField";
    case FieldType::Float: return "TFloatField";
    case FieldType::Currency: return "TCurrencyField";
    case FieldType::BCD: return "TBCDField";
    case FieldType::Date: return "TDateField";
    case FieldType::Time: return "TTimeField";
    case FieldType::DateTime: return "TDateTimeField";
    case FieldType::Boolean: return "TBooleanField";
    case FieldType::Memo: return "TMemoField";
    case FieldType::Blob: return "TBlobField";
    case FieldType::Unknown: break;
  }
  return "TField";
}

FieldAlignment Field::Alignment() const {
  // The flag tells an explicit Left from the unset default: a number field set to Left stays Left.
  if (alignmentSet_) return alignment_;
  switch (type_) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
    case FieldType::Float: case FieldType::Currency: case FieldType::BCD:
      return FieldAlignment::Right;
    default: return FieldAlignment::Left;
  }
}

Variant Field::Value() const {
  const Variant& v = dataset_->CurrentValue(index_);
  // Empty is turned into Null, so callers meet a single kind of missing value.
  if (v.IsEmpty()) return Variant::Null();
  return v;
}

bool Field::GeneralIsNull() const { return dataset_->CurrentValue(index_).IsNullOrEmpty(); }


void Field::SetAsString(const std::string& v) {
  // An empty text clears a field that is not a text (as TField.SetAsString).
  if (v.empty() && !(type_ == FieldType::String || IsBlobType(type_) || type_ == FieldType::Unknown)) {
    SetValue(Variant::Null());
    return;
  }
  // The field's type picks the parser, not the look of the text: "12" becomes an int in an Integer
  // field and a double in a Float one.
  switch (type_) {
    case FieldType::Date: case FieldType::DateTime: case FieldType::Time:
      SetValue(Variant::FromDate(StrToDateTime(v)));
      return;
    case FieldType::Integer: case FieldType::SmallInt:
      SetValue(Variant(static_cast<int>(StrToInt(v))));
      return;
    case FieldType::LargeInt:
      SetValue(Variant(StrToInt(v)));
      return;
    case FieldType::Float: case FieldType::BCD:
      SetValue(Variant(StrToFloat(v)));
      return;
    case FieldType::Currency:
      SetValue(Variant(Currency::FromDouble(StrToFloat(v))));
      return;
    default:
      // A Boolean field comes this way too; Convert then makes a bool of the text.
      SetValue(Variant(v));
  }
}

Variant Field::Convert(const Variant& v) const {
  // Nulls leave first, since the conversions below would otherwise have to make a number, date or
  // text of them. After that the field's type decides what is stored: SetAsInteger(7) on a Float
  // field stores 7 as a double.
  if (v.IsNullOrEmpty()) return Variant::Null();
  switch (type_) {
    case FieldType::String: case FieldType::Memo: case FieldType::Blob:
      return Variant(v.AsString());
    case FieldType::Integer: case FieldType::SmallInt:
      return Variant(v.AsInteger());
    case FieldType::LargeInt:
      return Variant(v.AsInt64());
    case FieldType::Float: case FieldType::BCD:
      return Variant(v.AsFloat());
    case FieldType::Currency:
      return Variant(v.AsCurrency());
    case FieldType::Date: case FieldType::DateTime: case FieldType::Time:
      return Variant::FromDate(v.AsDateTime());
    case FieldType::Boolean:
      return Variant(v.AsBoolean());
    case FieldType::Unknown:
      break;
  }
  return v;
}

void Field::SetValue(const Variant& v) { dataset_->StoreValue(*this, Convert(v)); }

Variant Field::OldValue() const {
  const auto* rec = dataset_->Current();
  // A record being inserted has no value in the database yet, so its old value is Null.
  if (!rec || dataset_->state_ == DataSetState::Insert) return Variant::Null();
  const Variant* v = nullptr;
  // The order matters: original goes back before the cached changes, while editBackup goes back
  // only to the start of the current edit. With neither, the present value is the old one.
  if (rec->unpacked && rec->unpacked->original)
    v = &(*rec->unpacked->original)[static_cast<size_t>(index_)];
  else if (dataset_->state_ == DataSetState::Edit && dataset_->rows_->editBackup)
    v = &dataset_->rows_->editBackup->Values().values[static_cast<size_t>(index_)];
  else
    v = &dataset_->ValueOf(*rec, static_cast<size_t>(index_));
  return v->IsEmpty() ? Variant::Null() : *v;
}

bool Field::Modified() const {
  const auto* rec = dataset_->Current();
  // The flag list may be absent or shorter than the field list; both count as not modified.
  return rec && rec->unpacked && rec->unpacked->blobModified &&
         static_cast<size_t>(index_) < rec->unpacked->blobModified->size() &&
         (*rec->unpacked->blobModified)[static_cast<size_t>(index_)];
}

// Finds the slot of one column in the current packed row: its tag, its value bytes (p) and the
// start of the row, which text offsets count from. False means only that the caller must take the
// general path, not that the value is null. The pointers lead into the row store, so use them at
// once and keep none.
ORVEX_ALWAYS_INLINE bool Dataset::PackedCurrent(int index, unsigned char& tag, const char*& p,
                                                                  const char*& row) const {
  CheckActive();
  if (drawing_) return false;  // the general path knows the drawn record
  if (current_ >= rows_->records.size()) return false;
  const detail::Record& r = rows_->records[current_];
  // An unpacked record keeps its values elsewhere, so the packed bytes must not be read for it.
  if (r.unpacked || (eof_ && bof_ && state_ == DataSetState::Browse)) return false;
  if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return false;
  row = rows_->store.Row(r.packedAt);
  // Slots have a fixed width, so no other column is decoded on the way: column 3 starts at 3 *
  // kSlot. The first byte is the tag and the value follows it.
  const char* slot = row + static_cast<size_t>(index) * RowWriter::kSlot;
  tag = static_cast<unsigned char>(*slot);
  p = slot + 1;
  return true;
}

// Reads of a packed record take the value from its bytes: no Variant for the
// text, no decoding of the other columns.
Variant Field::Cell(bool& isText, const char*& text, uint32_t& size) const {
  // text and size mean something only when isText comes back true; the returned Variant is the
  // value otherwise.
  isText = false;
  unsigned char tag = 0;
  const char* p = nullptr;
  const char* row = nullptr;
  if (!dataset_->PackedCurrent(index_, tag, p, row)) {
    const Variant& v = dataset_->CurrentValue(index_);
    return v.IsEmpty() ? Variant::Null() : v;
  }
  return detail::RowStore::CellValue(tag, p, row, isText, text, size);
}

std::string Field::GeneralAsString() const {
  std::string out;
  GeneralReadString(out);
  return out;
}

void Field::GeneralReadString(std::string& out) const {
  unsigned char tag = 0;
  const char* p = nullptr;
  const char* row = nullptr;
  // A text slot holds two 32-bit numbers, the offset from the row's start and the length: 40 and 5
  // stand for the bytes row[40] to row[44]. assign copies them into the room out already has.
  if (dataset_->PackedCurrent(index_, tag, p, row) && tag == RowWriter::tText)
    out.assign(row + detail::RowStore::At32(p), detail::RowStore::At32(p + 4));
  else
    out = GeneralString();
}

ORVEX_NOINLINE std::string Field::GeneralString() const {
  Variant v = General();
  if (v.IsNullOrEmpty()) return std::string();
  // The field's type chooses the format, so the same stored number reads as a date in one field
  // and as a time in another.
  switch (type_) {
    case FieldType::Date: return DateToStr(v.AsDateTime());
    case FieldType::Time: return TimeToStr(v.AsDateTime());
    case FieldType::DateTime: return DateTimeToStr(v.AsDateTime());
    case FieldType::Boolean: return v.AsBoolean() ? "True" : "False";
    default: return v.AsString();
  }
}

// The common reads of a packed value (the type the column was fetched as)
// return before any Variant is made; the rest convert as the Variant does.
namespace {
// Copies the bytes because p lies one past the slot's start and need not be aligned for T; reading
// through a cast pointer would be undefined.
template <class T>
T At(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

ORVEX_NOINLINE Variant Field::General() const {
  bool isText = false;
  const char* text = nullptr;
  uint32_t size = 0;
  Variant v = Cell(isText, text, size);
  // The text still lies in the row, so it is copied into a Variant that owns it.
  if (isText) v = Variant(std::string(text, size));
  return v;
}

template <class T, class Packed>
T Field::Read(Packed packed, T (Variant::*convert)() const) const {
  unsigned char tag = 0;
  const char* p = nullptr;
  const char* row = nullptr;
  T value{};
  // packed runs only once PackedCurrent has filled tag and p. When it turns the tag down, as it
  // does for a tag it does not list, General and convert take over.
  if (dataset_->PackedCurrent(index_, tag, p, row) && packed(tag, p, value)) return value;
  return (General().*convert)();
}

int Field::GeneralAsInteger() const {
  return Read<int>([](unsigned char tag, const char* p, int& v) {
    // A 64-bit value is not narrowed here; it goes to Variant::AsInteger.
    if (tag != RowWriter::tInt) return false;
    v = At<int32_t>(p);
    return true;
  }, &Variant::AsInteger);
}
int64_t Field::GeneralAsLargeInt() const {
  return Read<int64_t>([](unsigned char tag, const char* p, int64_t& v) {
    // Widening an int32 loses nothing, so both integer tags are read directly.
    if (tag == RowWriter::tInt) v = At<int32_t>(p);
    else if (tag == RowWriter::tLarge) v = At<int64_t>(p);
    else return false;
    return true;
  }, &Variant::AsInt64);
}
double Field::GeneralAsFloat() const {
  return Read<double>([](unsigned char tag, const char* p, double& v) {
    // A date is stored as a double, so its bytes serve as they are; currency is a scaled integer
    // and must go through the Variant.
    if (tag == RowWriter::tFloat || tag == RowWriter::tDate) v = At<double>(p);
    else if (tag == RowWriter::tInt) v = At<int32_t>(p);
    else return false;
    return true;
  }, &Variant::AsFloat);
}
TDateTime Field::GeneralAsDateTime() const {
  return Read<TDateTime>([](unsigned char tag, const char* p, TDateTime& v) {
    if (tag != RowWriter::tDate) return false;
    v = At<double>(p);
    return true;
  }, &Variant::AsDateTime);
}
Currency Field::GeneralAsCurrency() const {
  return Read<Currency>([](unsigned char tag, const char* p, Currency& v) {
    if (tag != RowWriter::tCurr) return false;
    v = Currency::FromRaw(At<int64_t>(p));
    return true;
  }, &Variant::AsCurrency);
}
bool Field::GeneralAsBoolean() const {
  return Read<bool>([](unsigned char tag, const char* p, bool& v) {
    if (tag != RowWriter::tBool) return false;
    v = *p != 0;
    return true;
  }, &Variant::AsBoolean);
}

}  // namespace orvex::db

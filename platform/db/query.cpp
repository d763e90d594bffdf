#include "platform/db/query.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"

namespace orvex::db {

using orvex::Variant;

namespace {

std::string Prefix(const Dataset& ds) { return ds.Name.empty() ? std::string() : ds.Name + ": "; }

bool IsNumericVar(const Variant& v) { return v.IsNumeric() || v.Type() == VarType::Date; }

// Locate / filter comparison: -1, 0, 1; nullopt when not comparable.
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
    if (TryStrToFloat(a.AsString(), x) && TryStrToFloat(b.AsString(), y))
      return x < y ? -1 : (x > y ? 1 : 0);
  }
  std::string x = a.AsString(), y = b.AsString();
  if (caseInsensitive) {
    x = AnsiUpperCase(x);
    y = AnsiUpperCase(y);
  }
  if (partial) return x.compare(0, y.size(), y) == 0 ? 0 : (x < y ? -1 : 1);
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<std::string> SplitFieldNames(const std::string& names) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : names) {
    if (c == ';' || c == ',') {
      if (!Trim(cur).empty()) out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

}  // namespace

// ---------------------------------------------------------------- Param

void Param::SetValue(const Variant& v) {
  value_ = v;
  bound_ = true;
  if (type_ == FieldType::Unknown) {
    switch (v.Type()) {
      case VarType::String: type_ = FieldType::String; break;
      case VarType::SmallInt: case VarType::Byte: case VarType::Integer: type_ = FieldType::Integer; break;
      case VarType::Int64: type_ = FieldType::LargeInt; break;
      case VarType::Single: case VarType::Double: type_ = FieldType::Float; break;
      case VarType::Currency: type_ = FieldType::Currency; break;
      case VarType::Date: type_ = FieldType::DateTime; break;
      case VarType::Boolean: type_ = FieldType::Boolean; break;
      default: break;
    }
  }
}

void Param::Clear() {
  value_ = Variant::Null();
  bound_ = true;
}

Param& ParamList::Items(int index) {
  if (index < 0 || index >= Count()) throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<size_t>(index)];
}
const Param& ParamList::Items(int index) const { return const_cast<ParamList*>(this)->Items(index); }

namespace {
// Short names: a plain loop beats a call to memcmp.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
}  // namespace

Param* ParamList::FindParam(std::string_view name) {
  for (auto& p : items_)
    if (SameName(p->Name(), name)) return p.get();
  for (auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}
const Param* ParamList::FindParam(std::string_view name) const {
  return const_cast<ParamList*>(this)->FindParam(name);
}

Param& ParamList::ParamByName(std::string_view name) {
  Param* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter '" + std::string(name) + "' not found");
  return *p;
}
const Param& ParamList::ParamByName(std::string_view name) const {
  return const_cast<ParamList*>(this)->ParamByName(name);
}

Param& ParamList::CreateParam(FieldType type, const std::string& name, ParamDirection direction) {
  items_.push_back(std::make_unique<Param>(name, type, direction));
  return *items_.back();
}

void ParamList::AssignValues(const ParamList& other) {
  for (auto& p : items_) {
    const Param* o = other.FindParam(p->Name());
    if (o) {
      *p = Param(*o);
    }
  }
}

// ---------------------------------------------------------------- Field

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

Variant Field::Value() const {
  const Variant& v = dataset_->CurrentValue(index_);
  if (v.IsEmpty()) return Variant::Null();
  return v;
}

bool Field::IsNull() const { return dataset_->CurrentValue(index_).IsNullOrEmpty(); }


void Field::SetAsString(const std::string& v) {
  // An empty text clears a field that is not a text (as TField.SetAsString).
  if (v.empty() && !(type_ == FieldType::String || IsBlobType(type_) || type_ == FieldType::Unknown)) {
    SetValue(Variant::Null());
    return;
  }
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
      SetValue(Variant(v));
  }
}

Variant Field::Convert(const Variant& v) const {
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
  if (!rec || dataset_->state_ == DataSetState::Insert) return Variant::Null();
  const Variant* v = nullptr;
  if (rec->live && rec->live->original)
    v = &(*rec->live->original)[static_cast<size_t>(index_)];
  else if (dataset_->state_ == DataSetState::Edit && dataset_->editBackup_)
    v = &dataset_->editBackup_->L().values[static_cast<size_t>(index_)];
  else
    v = &dataset_->Val(*rec, static_cast<size_t>(index_));
  return v->IsEmpty() ? Variant::Null() : *v;
}

bool Field::Modified() const {
  const auto* rec = dataset_->Current();
  return rec && rec->live && rec->live->blobModified &&
         static_cast<size_t>(index_) < rec->live->blobModified->size() &&
         (*rec->live->blobModified)[static_cast<size_t>(index_)];
}

// ---------------------------------------------------------------- Dataset

// Rows packed one after another: a tag byte per value and its bytes.
namespace detail {
namespace {
struct BlockPool {
  std::mutex mutex;
  std::vector<char*> free;
};
BlockPool& ThePool() {
  static BlockPool* pool = new BlockPool();  // outlives every dataset, also at exit
  return *pool;
}
constexpr size_t kPoolMax = 2048;  // 32 MB kept for reuse at most
}  // namespace

char* TakeBlock() {
  BlockPool& p = ThePool();
  {
    std::lock_guard lock(p.mutex);
    if (!p.free.empty()) {
      char* b = p.free.back();
      p.free.pop_back();
      return b;
    }
  }
  return new char[kBlockSize];
}

void GiveBlock(char* block) {
  BlockPool& p = ThePool();
  {
    std::lock_guard lock(p.mutex);
    if (p.free.size() < kPoolMax) {
      p.free.push_back(block);
      return;
    }
  }
  delete[] block;
}
}  // namespace detail

class Dataset::RowStore : public RowWriter {
public:
  using RowWriter::Row;
  static uint32_t At32(const char* p) {
    uint32_t n;
    std::memcpy(&n, p, 4);
    return n;
  }
  // A value from its slot (tag, then the bytes at p); a text is handed out
  // as bytes of its row.
  static Variant CellValue(unsigned char tag, const char* p, const char* row, bool& isText,
                           const char*& text, uint32_t& size) {
    switch (tag) {
      case tNull: return Variant::Null();
      case tInt: { int32_t v; std::memcpy(&v, p, 4); return Variant(static_cast<int>(v)); }
      case tLarge: { int64_t v; std::memcpy(&v, p, 8); return Variant(v); }
      case tFloat: { double v; std::memcpy(&v, p, 8); return Variant(v); }
      case tDate: { double v; std::memcpy(&v, p, 8); return Variant::FromDate(v); }
      case tCurr: { int64_t v; std::memcpy(&v, p, 8); return Variant(Currency::FromRaw(v)); }
      case tBool: return Variant(*p != 0);
      default:
        text = row + At32(p);
        size = At32(p + 4);
        isText = true;
        return Variant();
    }
  }
  void Decode(uint64_t at, size_t columns, std::vector<Variant>& out) const {
    const char* row = Row(at);
    out.resize(columns);
    for (size_t i = 0; i < columns; ++i) {
      const char* slot = row + i * kSlot;
      bool isText = false;
      const char* text = nullptr;
      uint32_t size = 0;
      out[i] = CellValue(static_cast<unsigned char>(*slot), slot + 1, row, isText, text, size);
      if (isText) out[i] = Variant(std::string(text, size));
    }
  }
};

void RowWriter::Clear() {
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (sizes_[i] == detail::kBlockSize) detail::GiveBlock(blocks_[i].release());
  blocks_.clear();
  sizes_.clear();
  cur_ = nullptr;
  start_ = used_ = blockSize_ = 0;
}

void RowWriter::Grow(size_t n) {
  constexpr size_t kBlock = detail::kBlockSize;
  size_t partial = used_ - start_;
  size_t size = partial + n <= kBlock ? kBlock : 2 * (partial + n);
  std::unique_ptr<char[]> block(size == kBlock ? detail::TakeBlock() : new char[size]);
  if (partial) std::memcpy(block.get(), cur_ + start_, partial);
  cur_ = block.get();
  blocks_.push_back(std::move(block));
  sizes_.push_back(size);
  blockSize_ = size;
  start_ = 0;
  used_ = partial;
}

const Variant& Dataset::Val(const Record& r, size_t column) const {
  static const Variant kNull = Variant::Null();
  if (r.live) return column < r.live->values.size() ? r.live->values[column] : kNull;
  if (cacheId_ != r.id) {
    store_->Decode(r.packed, fields_.size(), cache_);
    cacheId_ = r.id;
  }
  return column < cache_.size() ? cache_[column] : kNull;
}

Dataset::Record& Dataset::Mat(Record& r) {
  if (!r.live) {
    r.live = std::make_unique<Live>();
    store_->Decode(r.packed, fields_.size(), r.live->values);
  }
  return r;
}

__attribute__((always_inline)) inline bool Dataset::PackedCurrent(int index, unsigned char& tag, const char*& p,
                                                                  const char*& row) const {
  CheckActive();
  if (drawing_) return false;  // the general path knows the drawn record
  if (current_ >= records_.size()) return false;
  const Record& r = records_[current_];
  if (r.live || (eof_ && bof_ && state_ == DataSetState::Browse)) return false;
  if (index < 0 || static_cast<size_t>(index) >= fields_.size()) return false;
  row = store_->Row(r.packed);
  const char* slot = row + static_cast<size_t>(index) * RowWriter::kSlot;
  tag = static_cast<unsigned char>(*slot);
  p = slot + 1;
  return true;
}

// Reads of a packed record take the value from its bytes: no Variant for the
// text, no decoding of the other columns.
Variant Field::Cell(bool& isText, const char*& text, uint32_t& size) const {
  isText = false;
  unsigned char tag = 0;
  const char* p = nullptr;
  const char* row = nullptr;
  if (!dataset_->PackedCurrent(index_, tag, p, row)) {
    const Variant& v = dataset_->CurrentValue(index_);
    return v.IsEmpty() ? Variant::Null() : v;
  }
  return Dataset::RowStore::CellValue(tag, p, row, isText, text, size);
}

std::string Field::AsString() const {
  unsigned char tag = 0;
  const char* p = nullptr;
  const char* row = nullptr;
  if (dataset_->PackedCurrent(index_, tag, p, row) && tag == RowWriter::tText)
    return std::string(row + Dataset::RowStore::At32(p), Dataset::RowStore::At32(p + 4));
  return GeneralString();
}

__attribute__((noinline)) std::string Field::GeneralString() const {
  Variant v = General();
  if (v.IsNullOrEmpty()) return std::string();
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
template <class T>
T At(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

__attribute__((noinline)) Variant Field::General() const {
  bool isText = false;
  const char* text = nullptr;
  uint32_t size = 0;
  Variant v = Cell(isText, text, size);
  if (isText) v = Variant(std::string(text, size));
  return v;
}

#define ORVEX_FIELD_READ(fast, expr)                   \
  unsigned char tag = 0;                               \
  const char* p = nullptr;                             \
  const char* row = nullptr;                           \
  if (dataset_->PackedCurrent(index_, tag, p, row)) {  \
    fast;                                         \
  }                                               \
  return General().expr;

int Field::AsInteger() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tInt) return At<int32_t>(p), AsInteger())
}
int64_t Field::AsLargeInt() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tInt) return At<int32_t>(p);
                   if (tag == RowWriter::tLarge) return At<int64_t>(p), AsInt64())
}
double Field::AsFloat() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tFloat || tag == RowWriter::tDate) return At<double>(p);
                   if (tag == RowWriter::tInt) return At<int32_t>(p), AsFloat())
}
TDateTime Field::AsDateTime() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tDate) return At<double>(p), AsDateTime())
}
Currency Field::AsCurrency() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tCurr) return Currency::FromRaw(At<int64_t>(p)), AsCurrency())
}
bool Field::AsBoolean() const {
  ORVEX_FIELD_READ(if (tag == RowWriter::tBool) return *p != 0, AsBoolean())
}
#undef ORVEX_FIELD_READ

struct Dataset::FilterTerm {
  std::string field;
  std::string op;
  Variant value;
  bool orWithPrevious = false;
};

Dataset::Dataset() : store_(std::make_unique<RowStore>()) {}

Dataset::~Dataset() {
  for (auto* s : sources_) s->Detach();
}

void Dataset::NotActive() const {
  throw EDatabaseError(Prefix(*this) + "Cannot perform this operation on a closed dataset");
}

Dataset::Record* Dataset::Current() {
  if (records_.empty() || current_ >= records_.size()) return nullptr;
  return &records_[current_];
}
const Dataset::Record* Dataset::Current() const {
  if (records_.empty() || current_ >= records_.size()) return nullptr;
  return &records_[current_];
}

const Variant& Dataset::CurrentValue(int index) const {
  static const Variant kNull = Variant::Null();
  CheckActive();
  if (index < 0) return kNull;
  if (drawing_) {
    if (!drawIndex_ || *drawIndex_ >= records_.size()) return kNull;
    return Val(records_[*drawIndex_], static_cast<size_t>(index));
  }
  const Record* r = Current();
  if (!r || (eof_ && bof_ && state_ == DataSetState::Browse)) return kNull;
  return Val(*r, static_cast<size_t>(index));
}

std::optional<size_t> Dataset::IndexOfRecNo(int recNo) {
  if (recNo < 1) return std::nullopt;
  if (!filtered_) {
    auto i = static_cast<size_t>(recNo - 1);
    while (i >= records_.size())
      if (!FetchNext()) return std::nullopt;
    return i;
  }
  int n = 0;
  for (size_t i = 0;; ++i) {
    while (i >= records_.size())
      if (!FetchNext()) return std::nullopt;
    if (IsVisible(i) && ++n == recNo) return i;
  }
}

Variant Dataset::ValueAt(int recNo, int fieldIndex) {
  CheckActive();
  if (fieldIndex < 0 || fieldIndex >= FieldCount()) return Variant();
  if (state_ == DataSetState::Browse && eof_ && bof_) return Variant();  // no records
  auto i = IndexOfRecNo(recNo);
  if (!i) return Variant();
  const Variant& v = Val(records_[*i], static_cast<size_t>(fieldIndex));
  return v.IsEmpty() ? Variant::Null() : v;
}

void Dataset::SetDrawRecord(int recNo) {
  CheckActive();
  drawIndex_ = (state_ == DataSetState::Browse && eof_ && bof_) ? std::nullopt : IndexOfRecNo(recNo);
  drawing_ = true;
}

void Dataset::ClearDrawRecord() {
  drawing_ = false;
  drawIndex_.reset();
}

Field& Dataset::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(Prefix(*this) + "Field index out of range");
  return *fields_[static_cast<size_t>(index)];
}

void Dataset::IndexFields() {
  size_t slots = 8;
  while (slots < fields_.size() * 2) slots *= 2;
  fieldIndex_.assign(slots, 0);
  for (size_t k = 0; k < fields_.size(); ++k) {
    fields_[k]->hash_ = NameHash(fields_[k]->FieldName());
    size_t i = fields_[k]->hash_ & (slots - 1);
    while (fieldIndex_[i]) i = (i + 1) & (slots - 1);
    fieldIndex_[i] = static_cast<uint32_t>(k + 1);
  }
}

Field* Dataset::FindFieldFolded(std::string_view name, uint32_t hash) {
  size_t mask = fieldIndex_.size() - 1;
  for (size_t i = hash & mask; uint32_t k = fieldIndex_[i]; i = (i + 1) & mask) {
    Field* f = fields_[k - 1].get();
    if (f->hash_ == hash && SameText(f->FieldName(), name)) return f;
  }
  return nullptr;
}

void Dataset::FieldNotFound(std::string_view name) const {
  throw EDatabaseError(Prefix(*this) + "Field '" + std::string(name) + "' not found");
}

Field& Dataset::DefineField(const std::string& name) {
  if (Field* f = FindField(name)) return *f;
  fields_.push_back(std::make_unique<Field>(*this, name, FieldType::Unknown, 0));
  fields_.back()->persistent_ = true;
  fields_.back()->index_ = static_cast<int>(fields_.size()) - 1;
  IndexFields();
  return *fields_.back();
}

std::vector<std::string> Dataset::FieldNames() const {
  std::vector<std::string> out;
  for (auto& f : fields_) out.push_back(f->FieldName());
  return out;
}

void Dataset::BeginOpen(const std::vector<ColumnInfo>& columns) {
  std::vector<std::unique_ptr<Field>> next;
  for (const auto& c : columns) {
    std::unique_ptr<Field> f;
    for (auto& old : fields_)
      if (old && SameText(old->FieldName(), c.name)) { f = std::move(old); break; }
    if (!f) f = std::make_unique<Field>(*this, c.name, c.type, c.size);
    f->type_ = c.type;
    f->size_ = c.size;
    f->index_ = static_cast<int>(next.size());
    next.push_back(std::move(f));
  }
  // A persistent field must be among the columns; a dynamic one of an earlier
  // statement goes.
  for (auto& old : fields_)
    if (old && old->persistent_) throw EDatabaseError(Prefix(*this) + "Field '" + old->FieldName() + "' not found");
  fields_ = std::move(next);
  IndexFields();
  records_.clear();
  deleted_.clear();
  store_->Clear();
  store_->SetColumns(fields_.size());
  cacheId_ = 0;
  fetchedAll_ = false;
  modified_ = false;
  editBackup_.reset();
}

void Dataset::EndOpen() {
  SetState(DataSetState::Browse);
  try {
    ResetPosition();
  } catch (...) {
    Discard();  // an open that failed leaves the dataset closed
    throw;
  }
}

void Dataset::Discard() {
  ClearDrawRecord();
  DoClose();
  records_.clear();
  deleted_.clear();
  store_->Clear();
  cacheId_ = 0;
  editBackup_.reset();
  modified_ = false;
  fetchedAll_ = true;
  eof_ = bof_ = true;
  current_ = 0;
  SetState(DataSetState::Inactive);
}

void Dataset::ResetPosition() {
  auto first = NextVisible(0, true, true);
  bof_ = true;
  if (first) {
    current_ = *first;
    eof_ = false;
  } else {
    current_ = 0;
    eof_ = true;
  }
}

bool Dataset::FetchNext() {
  if (fetchedAll_) return false;
  // A few rows at a time, as a database client fetches them.
  constexpr size_t kBatch = 32;
  fetched_.clear();
  auto keep = [this] {
    for (uint64_t at : fetched_) {
      Record& r = records_.emplace_back();
      r.packed = at;
      r.id = nextId_++;
    }
  };
  size_t n = 0;
  try {
    n = FetchRowsInto(*store_, kBatch, fetched_);
  } catch (...) {
    keep();  // the rows before the failing one are the query's all the same
    throw;
  }
  keep();
  if (n < kBatch) fetchedAll_ = true;
  return n > 0;
}

size_t Dataset::FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) {
  return FetchRowsOneByOne(writer, max, rows, [this](RowWriter& w) { return FetchRowInto(w); });
}

bool Dataset::FetchRowInto(RowWriter& writer) {
  std::vector<Variant> row;
  if (!FetchRow(row)) return false;
  for (const auto& v : row) writer.Put(v);
  return true;
}

void Dataset::FetchAll() {
  while (FetchNext()) {
  }
}

bool Dataset::IsVisible(size_t index) {
  if (!filtered_ || (!OnFilterRecord && !filterTerms_)) return true;
  if (state_ == DataSetState::Insert && index == current_) return true;
  size_t saved = current_;
  bool savedEof = eof_, savedBof = bof_;
  current_ = index;
  eof_ = bof_ = false;
  bool accept = true;
  try {
    if (filterTerms_) accept = MatchesFilterText();
    if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
  } catch (...) {
    current_ = saved;
    eof_ = savedEof;
    bof_ = savedBof;
    throw;
  }
  current_ = saved;
  eof_ = savedEof;
  bof_ = savedBof;
  return accept;
}

std::optional<size_t> Dataset::NextVisible(size_t from, bool forward, bool includeFrom) {
  if (forward) {
    size_t i = includeFrom ? from : from + 1;
    for (;; ++i) {
      while (i >= records_.size()) {
        if (!FetchNext()) return std::nullopt;
      }
      if (IsVisible(i)) return i;
    }
  }
  if (records_.empty()) return std::nullopt;
  if (!includeFrom) {
    if (from == 0) return std::nullopt;
    --from;
  }
  for (size_t i = from + 1; i-- > 0;)
    if (IsVisible(i)) return i;
  return std::nullopt;
}

void Dataset::SetState(DataSetState s) {
  if (state_ == s) return;
  state_ = s;
  if (disableCount_ > 0) {
    pendingDataChange_ = true;
    return;
  }
  for (auto* src : std::vector<DataSource*>(sources_)) src->NotifyStateChange();
}

void Dataset::DataChanged(Field* field) {
  if (sources_.empty()) return;
  if (disableCount_ > 0) {
    pendingDataChange_ = true;
    return;
  }
  for (auto* src : std::vector<DataSource*>(sources_)) src->NotifyDataChange(field);
}

void Dataset::UpdateLinks() {
  for (auto* src : std::vector<DataSource*>(sources_)) src->NotifyUpdateData();
}

void Dataset::EnableControls() {
  if (disableCount_ > 0 && --disableCount_ == 0 && pendingDataChange_) {
    pendingDataChange_ = false;
    for (auto* src : std::vector<DataSource*>(sources_)) {
      src->NotifyStateChange();
      src->NotifyDataChange(nullptr);
    }
  }
}

void Dataset::Scrolled() {
  if (AfterScroll) AfterScroll(*this);
  DataChanged(nullptr);
}

void Dataset::Close() {
  if (state_ == DataSetState::Inactive) return;
  if (BeforeClose) BeforeClose(*this);
  Discard();
  if (AfterClose) AfterClose(*this);
  DataChanged(nullptr);
}

void Dataset::First() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  ResetPosition();
  Scrolled();
}

void Dataset::Next() {
  CheckActive();
  CheckBrowseMode();
  if (eof_) return;
  if (BeforeScroll) BeforeScroll(*this);
  std::optional<size_t> n;
  if (!filtered_ && (current_ + 1 < records_.size() || FetchNext()))
    n = current_ + 1;  // the plain forward step of a scan
  else
    n = NextVisible(current_, true, false);
  if (n) {
    current_ = *n;
    bof_ = false;
    Scrolled();
  } else {
    eof_ = true;
  }
}

void Dataset::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (bof_) return;
  if (BeforeScroll) BeforeScroll(*this);
  auto p = records_.empty() ? std::nullopt : NextVisible(current_, false, false);
  if (p) {
    current_ = *p;
    eof_ = false;
    Scrolled();
  } else {
    bof_ = true;
  }
}

void Dataset::Last() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  FetchAll();
  auto p = records_.empty() ? std::nullopt : NextVisible(records_.size() - 1, false, true);
  if (p) {
    current_ = *p;
    bof_ = false;
  } else {
    bof_ = true;
  }
  eof_ = true;
  Scrolled();
}

void Dataset::MoveBy(int distance) {
  for (; distance > 0 && !eof_; --distance) Next();
  for (; distance < 0 && !bof_; ++distance) Prior();
}

bool Dataset::IsEmpty() {
  CheckActive();
  if (state_ == DataSetState::Insert) return false;
  return !NextVisible(0, true, true).has_value();
}

int Dataset::RecordCount() {
  CheckActive();
  FetchAll();
  int n = 0;
  for (size_t i = 0; i < records_.size(); ++i)
    if (IsVisible(i)) ++n;
  return n;
}

int Dataset::RecNo() {
  CheckActive();
  if (!Current() || (eof_ && bof_)) return 0;
  int n = 0;
  for (size_t i = 0; i <= current_; ++i)
    if (IsVisible(i)) ++n;
  return n;
}

bool Dataset::Locate(const std::string& fieldNames, const std::vector<Variant>& values,
                     LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  auto names = SplitFieldNames(fieldNames);
  if (names.size() != values.size())
    throw EDatabaseError(Prefix(*this) + "Locate: " + std::to_string(names.size()) +
                         " fields and " + std::to_string(values.size()) + " values");
  std::vector<int> idx;
  for (auto& n : names) idx.push_back(FieldByName(n).Index());
  for (size_t i = 0;; ++i) {
    while (i >= records_.size())
      if (!FetchNext()) return false;
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      auto c = CompareValues(Val(records_[i], static_cast<size_t>(idx[k])), values[k],
                             options & loCaseInsensitive, options & loPartialKey);
      match = c && *c == 0;
    }
    if (match && IsVisible(i)) {
      if (BeforeScroll) BeforeScroll(*this);
      current_ = i;
      eof_ = bof_ = false;
      Scrolled();
      return true;
    }
  }
}

Variant Dataset::Lookup(const std::string& keyFields, const std::vector<Variant>& values,
                        const std::string& resultField) {
  CheckActive();
  auto names = SplitFieldNames(keyFields);
  if (names.size() != values.size()) throw EDatabaseError(Prefix(*this) + "Lookup: field and value counts differ");
  std::vector<int> idx;
  for (auto& n : names) idx.push_back(FieldByName(n).Index());
  int res = FieldByName(resultField).Index();
  for (size_t i = 0;; ++i) {
    while (i >= records_.size())
      if (!FetchNext()) return Variant::Null();
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      auto c = CompareValues(Val(records_[i], static_cast<size_t>(idx[k])), values[k], false, false);
      match = c && *c == 0;
    }
    if (match && IsVisible(i)) {
      const Variant& v = Val(records_[i], static_cast<size_t>(res));
      return v.IsEmpty() ? Variant::Null() : v;
    }
  }
}

Bookmark Dataset::GetBookmark() const {
  const Record* r = Current();
  if (!Active() || !r || (eof_ && bof_)) return 0;
  return r->id;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const {
  if (!Active() || bookmark == 0) return false;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].id == bookmark) return true;
  return false;
}

void Dataset::GotoBookmark(Bookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].id == bookmark) {
      if (BeforeScroll) BeforeScroll(*this);
      current_ = i;
      eof_ = bof_ = false;
      Scrolled();
      return;
    }
  }
  throw EDatabaseError(Prefix(*this) + "Record not found");
}

// Filter text: FIELD op value [AND|OR FIELD op value ...]; value a quoted
// text, a number or NULL.
void Dataset::SetFilter(const std::string& text) {
  filter_ = text;
  filterTerms_.reset();
  std::string t = Trim(text);
  if (!t.empty()) {
    auto terms = std::make_shared<std::vector<FilterTerm>>();
    size_t i = 0;
    auto skip = [&] { while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i; };
    auto bad = [&](const std::string& why) {
      throw EDatabaseError(Prefix(*this) + "Filter expression incorrectly formatted: " + why);
    };
    bool orNext = false;
    for (;;) {
      skip();
      FilterTerm term;
      term.orWithPrevious = orNext;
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
      term.op = t.substr(s, i - s);
      if (term.op != "=" && term.op != "<>" && term.op != "<" && term.op != "<=" &&
          term.op != ">" && term.op != ">=")
        bad("operator expected after " + term.field);
      skip();
      if (i < t.size() && t[i] == '\'') {
        std::string v;
        ++i;
        for (;;) {
          if (i >= t.size()) bad("unterminated text");
          if (t[i] == '\'') {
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
          std::replace(dotted.begin(), dotted.end(), '.', GetFormatSettings().DecimalSeparator);
          if (!TryStrToFloat(dotted, d)) bad("value expected after " + term.field);
          term.value = Variant(d);
        }
      }
      terms->push_back(term);
      skip();
      if (i >= t.size()) break;
      s = i;
      while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
      std::string conj = UpperCase(t.substr(s, i - s));
      if (conj == "AND") orNext = false;
      else if (conj == "OR") orNext = true;
      else bad("AND or OR expected");
    }
    filterTerms_ = terms;
  }
  if (Active() && filtered_) {
    CheckBrowseMode();
    ResetPosition();
    DataChanged(nullptr);
  }
}

bool Dataset::MatchesFilterText() {
  // AND binds closer than OR: a sum of products.
  bool any = false, product = true;
  for (size_t k = 0; k < filterTerms_->size(); ++k) {
    const auto& term = (*filterTerms_)[k];
    if (k > 0 && term.orWithPrevious) {
      any = any || product;
      product = true;
    }
    Field& f = FieldByName(term.field);
    const Variant& v = Val(records_[current_], static_cast<size_t>(f.Index()));
    bool ok;
    if (term.value.IsNull()) {
      bool isNull = v.IsNullOrEmpty();
      ok = term.op == "=" ? isNull : (term.op == "<>" ? !isNull : false);
    } else {
      auto c = CompareValues(v, term.value, false, false);
      if (!c) ok = false;
      else if (term.op == "=") ok = *c == 0;
      else if (term.op == "<>") ok = *c != 0;
      else if (term.op == "<") ok = *c < 0;
      else if (term.op == "<=") ok = *c <= 0;
      else if (term.op == ">") ok = *c > 0;
      else ok = *c >= 0;
    }
    product = product && ok;
  }
  return any || product;
}

void Dataset::SetFiltered(bool on) {
  if (filtered_ == on) return;
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (Active()) {
    ResetPosition();
    DataChanged(nullptr);
  }
}

bool Dataset::CanModify() const { return cachedUpdates_ || updateObject_ != nullptr; }

void Dataset::CheckEditMode(const Field& field) const {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError(Prefix(*this) + "Dataset not in edit or insert mode");
  if (field.ReadOnly) throw EDatabaseError(Prefix(*this) + "Field '" + field.FieldName() + "' cannot be modified");
}

void Dataset::StoreValue(Field& field, Variant v) {
  CheckEditMode(field);
  Record* r = Current();
  if (!r) throw EDatabaseError(Prefix(*this) + "No current record");
  Mat(*r);
  auto i = static_cast<size_t>(field.Index());
  Variant previous = r->L().values[i];
  r->L().values[i] = std::move(v);
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      // The record may have moved on a nested call; look it up again.
      if (Record* again = Current()) again->L().values[i] = previous;
      throw;
    }
  }
  modified_ = true;
  if (field.IsBlob()) {
    if (!r->L().blobModified) r->L().blobModified = std::make_shared<std::vector<bool>>(r->L().values.size());
    if (r->L().blobModified->size() < r->L().values.size()) r->L().blobModified->resize(r->L().values.size());
    (*r->L().blobModified)[i] = true;
  }
  if (field.OnChange) field.OnChange(field);
  DataChanged(&field);
}

void Dataset::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    UpdateLinks();
    if (modified_) Post();
    else Cancel();
  }
}

void Dataset::Insert() {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) throw EDatabaseError(Prefix(*this) + "Cannot modify a read-only dataset");
  if (BeforeInsert) BeforeInsert(*this);
  if (BeforeScroll) BeforeScroll(*this);
  Record r;
  r.L().values.assign(fields_.size(), Variant::Null());
  r.id = nextId_++;
  size_t at = (records_.empty() || eof_) ? records_.size() : current_;
  if (at > records_.size()) at = records_.size();
  records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
  current_ = at;
  eof_ = bof_ = false;
  SetState(DataSetState::Insert);
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(current_));
      SetState(DataSetState::Browse);
      ResetPosition();
      throw;
    }
  }
  modified_ = false;
  DataChanged(nullptr);
  if (AfterInsert) AfterInsert(*this);
  if (AfterScroll) AfterScroll(*this);
}

void Dataset::Append() {
  CheckActive();
  CheckBrowseMode();
  FetchAll();
  eof_ = true;
  Insert();
}

void Dataset::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (!CanModify()) throw EDatabaseError(Prefix(*this) + "Cannot modify a read-only dataset");
  if (BeforeEdit) BeforeEdit(*this);
  editBackup_ = Mat(*Current());
  modified_ = false;
  SetState(DataSetState::Edit);
  DataChanged(nullptr);
  if (AfterEdit) AfterEdit(*this);
}

void Dataset::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError(Prefix(*this) + "Dataset not in edit or insert mode");
  UpdateLinks();
  if (BeforePost) BeforePost(*this);
  Record& r = Mat(*Current());
  for (auto& f : fields_)
    if (f->Required && r.L().values[static_cast<size_t>(f->Index())].IsNullOrEmpty())
      throw EDatabaseError(Prefix(*this) + "Field '" + f->FieldName() + "' must have a value");
  bool inserting = state_ == DataSetState::Insert;
  if (cachedUpdates_) {
    if (inserting) {
      r.L().status = UpdateStatus::Inserted;
      r.L().changeSeq = ++changeSeq_;
    } else if (modified_) {
      if (r.Status() == UpdateStatus::Unmodified) {
        r.L().original = std::make_shared<std::vector<Variant>>(editBackup_->L().values);
        r.L().status = UpdateStatus::Modified;
      }
      r.L().changeSeq = ++changeSeq_;
    }
  } else {
    Record old = inserting ? r : *editBackup_;
    Record applied = r;
    applied.L().original = std::make_shared<std::vector<Variant>>(old.L().values);
    ApplyRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify, applied);
  }
  editBackup_.reset();
  modified_ = false;
  SetState(DataSetState::Browse);
  if (AfterPost) AfterPost(*this);
  DataChanged(nullptr);
}

void Dataset::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforeCancel) BeforeCancel(*this);
  if (state_ == DataSetState::Insert) {
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(current_));
    SetState(DataSetState::Browse);
    if (current_ >= records_.size()) {
      if (records_.empty()) ResetPosition();
      else {
        auto p = NextVisible(records_.size() - 1, false, true);
        current_ = p ? *p : 0;
        eof_ = !p;
        bof_ = !p;
      }
    } else {
      auto p = NextVisible(current_, true, true);
      if (p) { current_ = *p; eof_ = bof_ = false; }
      else ResetPosition();
    }
  } else {
    *Current() = *editBackup_;
    SetState(DataSetState::Browse);
  }
  editBackup_.reset();
  modified_ = false;
  if (AfterCancel) AfterCancel(*this);
  DataChanged(nullptr);
}

void Dataset::Delete() {
  CheckActive();
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::Edit) Cancel();
  if (IsEmpty() || !Current() || (eof_ && bof_))
    throw EDatabaseError(Prefix(*this) + "Cannot perform this operation on an empty dataset");
  if (!CanModify()) throw EDatabaseError(Prefix(*this) + "Cannot modify a read-only dataset");
  if (BeforeDelete) BeforeDelete(*this);
  if (BeforeScroll) BeforeScroll(*this);
  Record& r = Mat(*Current());
  if (cachedUpdates_) {
    if (r.Status() != UpdateStatus::Inserted) {
      Record gone = r;
      if (!gone.L().original) gone.L().original = std::make_shared<std::vector<Variant>>(gone.L().values);
      gone.L().status = UpdateStatus::Deleted;
      gone.L().changeSeq = ++changeSeq_;
      deleted_.push_back(std::move(gone));
    }
  } else {
    Record gone = r;
    gone.L().original = std::make_shared<std::vector<Variant>>(gone.L().values);
    ApplyRecord(UpdateKind::Delete, gone);
  }
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(current_));
  auto n = NextVisible(current_, true, true);
  if (n) {
    current_ = *n;
    eof_ = bof_ = false;
  } else if (!records_.empty()) {
    auto p = NextVisible(records_.size() - 1, false, true);
    if (p) { current_ = *p; eof_ = true; bof_ = false; }
    else ResetPosition();
  } else {
    ResetPosition();
  }
  if (AfterDelete) AfterDelete(*this);
  Scrolled();
}

UpdateStatus Dataset::GetUpdateStatus() const {
  const Record* r = Current();
  return r ? r->Status() : UpdateStatus::Unmodified;
}

void Dataset::SetCachedUpdates(bool on) {
  if (cachedUpdates_ == on) return;
  if (Active() && UpdatesPending()) CancelUpdates();
  cachedUpdates_ = on;
}

void Dataset::SetUpdateObject(UpdateSQL* updateObject) {
  if (updateObject_ && updateObject_->DataSet == this) updateObject_->DataSet = nullptr;
  updateObject_ = updateObject;
  if (updateObject_) updateObject_->DataSet = this;
}

bool Dataset::UpdatesPending() const {
  if (!deleted_.empty()) return true;
  for (size_t i = 0; i < records_.size(); ++i)
    if (records_[i].Status() != UpdateStatus::Unmodified) return true;
  return false;
}

Database* Dataset::DatabaseForUpdates() const { return OwnDatabase(); }

void Dataset::ApplyRecord(UpdateKind kind, const Record& record) {
  if (!updateObject_)
    throw EDatabaseError(Prefix(*this) + "Cannot modify a read-only dataset");
  const auto& old = record.L().original ? *record.L().original : record.L().values;
  updateObject_->ApplyValues(kind, *this, record.L().values, old);
}

void Dataset::ApplyUpdates() {
  CheckActive();
  CheckBrowseMode();
  if (!cachedUpdates_) throw EDatabaseError(Prefix(*this) + "Cached updates not enabled");
  std::vector<std::pair<uint64_t, const Record*>> pending;
  for (const auto& r : records_)
    if (r.Status() != UpdateStatus::Unmodified) pending.emplace_back(r.L().changeSeq, &r);
  for (const auto& r : deleted_) pending.emplace_back(r.L().changeSeq, &r);
  std::sort(pending.begin(), pending.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [seq, r] : pending) {
    UpdateKind kind = r->Status() == UpdateStatus::Inserted  ? UpdateKind::Insert
                      : r->Status() == UpdateStatus::Deleted ? UpdateKind::Delete
                                                           : UpdateKind::Modify;
    ApplyRecord(kind, *r);
  }
}

void Dataset::CommitUpdates() {
  CheckActive();
  for (auto& r : records_) {
    if (!r.live) continue;
    r.L().status = UpdateStatus::Unmodified;
    r.L().original.reset();
    r.L().blobModified.reset();
  }
  deleted_.clear();
}

void Dataset::CancelUpdates() {
  CheckActive();
  Cancel();
  detail::BlockList<Record> kept;
  for (auto& r : records_) {
    if (r.Status() == UpdateStatus::Inserted) continue;
    if (!r.live) {
      kept.push_back(std::move(r));
      continue;
    }
    if (r.L().status == UpdateStatus::Modified && r.L().original) r.L().values = *r.L().original;
    r.L().status = UpdateStatus::Unmodified;
    r.L().original.reset();
    r.L().blobModified.reset();
    kept.push_back(std::move(r));
  }
  for (auto& d : deleted_) {
    d.L().values = *d.L().original;
    d.L().original.reset();
    d.L().status = UpdateStatus::Unmodified;
    auto at = std::find_if(kept.begin(), kept.end(), [&](const Record& k) { return k.id > d.id; });
    kept.insert(at, std::move(d));
  }
  deleted_.clear();
  records_ = std::move(kept);
  ResetPosition();
  DataChanged(nullptr);
}

// ---------------------------------------------------------------- Query

Query::Query() {
  sql_.OnChange = [this] { SqlChanged(); };
}

Query::Query(const std::string& databaseName) : Query() { databaseName_ = databaseName; }

Query::~Query() {
  // No events while going away.
  BeforeClose = AfterClose = nullptr;
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; the statement is released with it.
  }
  statement_.reset();
}

Database& Query::GetDatabase() const {
  // Resolved once per registry generation: statements run in loops.
  uint64_t generation = Database::Generation();
  if (!database_ || databaseGeneration_ != generation) {
    database_ = &Database::ByName(databaseName_);
    databaseGeneration_ = generation;
  }
  return *database_;
}

Database* Query::OwnDatabase() const { return Database::Find(databaseName_); }

void Query::SqlChanged() {
  Close();
  UnPrepare();
  ParamList fresh;
  for (const auto& n : ScanParamNames(sql_.Text()))
    fresh.CreateParam(FieldType::Unknown, n, ParamDirection::Input);
  fresh.AssignValues(params_);
  params_ = std::move(fresh);
}

void Query::Prepare() {
  Database& db = GetDatabase();
  if (statement_ && db.ConnectionPtr() == statementConnection_.get()) return;
  auto conn = db.SharedConnection();
  if (!conn) db.GetConnection();  // raises "not connected"
  statement_.reset();
  statement_ = conn->Prepare(sql_.Text());
  statementConnection_ = conn;
}

void Query::UnPrepare() {
  statement_.reset();
  statementConnection_.reset();
}

void Query::Bind() {
  binds_.resize(static_cast<size_t>(params_.Count()));
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_.Items(i);
    if (!p.Bound() && p.ParamType() != ParamDirection::Output)
      throw EDatabaseError(Prefix(*this) + "No value for parameter '" + p.Name() + "'");
    auto& b = binds_[static_cast<size_t>(i)];
    if (!SameName(b.name, p.Name())) b.name = p.Name();
    b.value = p.Value();
    b.type = p.DataType();
    b.direction = p.ParamType();
  }
}

void Query::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  Prepare();
  Bind();
  statement_->Execute(binds_);
  for (auto& b : binds_)
    if (b.direction == ParamDirection::Output || b.direction == ParamDirection::InputOutput)
      if (Param* p = params_.FindParam(b.name)) p->SetValue(b.value);
  if (!statement_->HasResultSet()) {
    statement_->Close();
    throw EDatabaseError(Prefix(*this) + "Error creating cursor handle");
  }
  rowsAffected_ = 0;
  try {
    BeginOpen(statement_->Columns());
  } catch (...) {
    statement_->Close();
    throw;
  }
  EndOpen();
  if (AfterOpen) AfterOpen(*this);
  DataChanged(nullptr);
}

void Query::ExecSQL() {
  Close();
  Prepare();
  Bind();
  statement_->Execute(binds_);
  rowsAffected_ = statement_->RowsAffected();
  for (auto& b : binds_)
    if (b.direction == ParamDirection::Output || b.direction == ParamDirection::InputOutput)
      if (Param* p = params_.FindParam(b.name)) p->SetValue(b.value);
  statement_->Close();
}

bool Query::FetchRow(std::vector<Variant>& row) { return statement_ && statement_->Fetch(row); }

bool Query::FetchRowInto(RowWriter& writer) { return statement_ && statement_->FetchInto(writer); }

size_t Query::FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) {
  return statement_ ? statement_->FetchRowsInto(writer, max, rows) : 0;
}

void Query::DoClose() {
  if (statement_) statement_->Close();
}

// ---------------------------------------------------------------- UpdateSQL

StringList& UpdateSQL::SQL(UpdateKind kind) {
  switch (kind) {
    case UpdateKind::Insert: return insertSQL_;
    case UpdateKind::Delete: return deleteSQL_;
    case UpdateKind::Modify: break;
  }
  return modifySQL_;
}

void UpdateSQL::Apply(UpdateKind kind) {
  if (!DataSet) throw EDatabaseError("UpdateSQL " + Name + ": no dataset");
  auto* r = DataSet->Current();
  if (!r) throw EDatabaseError("UpdateSQL " + Name + ": no current record");
  DataSet->Mat(*r);
  std::vector<Variant> old = r->L().original ? *r->L().original
                             : (DataSet->editBackup_ ? DataSet->editBackup_->L().values : r->L().values);
  ApplyValues(kind, *DataSet, r->L().values, old);
}

void UpdateSQL::ApplyValues(UpdateKind kind, Dataset& dataset, const std::vector<Variant>& values,
                            const std::vector<Variant>& oldValues) {
  const StringList& lines = SQL(kind);
  std::string text = lines.Text();
  if (IsCommentOnly(text)) return;
  Database* db = dataset.DatabaseForUpdates();
  if (!db) throw EDatabaseError(Prefix(dataset) + "no database for the update statements");
  Query q;
  q.SetDatabaseName(db->DatabaseName());
  q.SQL().Assign(lines);
  for (int i = 0; i < q.Params().Count(); ++i) {
    Param& p = q.Params().Items(i);
    std::string name = p.Name();
    bool old = StartsText("OLD_", name);
    Field* f = dataset.FindField(old ? name.substr(4) : name);
    if (!f && old) {
      old = false;
      f = dataset.FindField(name);
    }
    if (!f) continue;  // left unbound: the statement names a value we do not have
    const Variant& v = (old ? oldValues : values)[static_cast<size_t>(f->Index())];
    p.SetDataType(f->DataType() == FieldType::Unknown ? FieldType::Unknown : f->DataType());
    p.SetValue(v.IsEmpty() ? Variant::Null() : v);
  }
  q.ExecSQL();
  std::string head = UpperCase(TrimLeft(text).substr(0, 6));
  if ((kind == UpdateKind::Modify || kind == UpdateKind::Delete) &&
      (head == "UPDATE" || head == "DELETE") && q.RowsAffected() == 0)
    throw EDatabaseError(Prefix(dataset) + "Update failed");
}

bool IsCommentOnly(const std::string& sql) {
  size_t i = 0, n = sql.size();
  while (i < n) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n' && sql[i] != '\r') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      auto e = sql.find("*/", i + 2);
      if (e == std::string::npos) return true;
      i = e + 2;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace orvex::db

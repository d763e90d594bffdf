#pragma once
// Datasets as the ERP's code drives them (TDataSet / TQuery / TUpdateSQL):
// SQL as a list of lines, named parameters bound to every occurrence, fields
// by name, navigation, locate, bookmarks, filters, edit states and events,
// and cached updates written through an update object.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/driver.h"
#include "platform/db/stringlist.h"

namespace orvex::db {

class Dataset;
class DataSource;
class Database;
class UpdateSQL;

enum class DataSetState { Inactive, Browse, Edit, Insert };
constexpr DataSetState dsInactive = DataSetState::Inactive;
constexpr DataSetState dsBrowse = DataSetState::Browse;
constexpr DataSetState dsEdit = DataSetState::Edit;
constexpr DataSetState dsInsert = DataSetState::Insert;

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };
constexpr UpdateKind ukModify = UpdateKind::Modify;
constexpr UpdateKind ukInsert = UpdateKind::Insert;
constexpr UpdateKind ukDelete = UpdateKind::Delete;

// Locate options.
using LocateOptions = unsigned;
constexpr LocateOptions loCaseInsensitive = 1u, loPartialKey = 2u;

using Bookmark = uint64_t;  // 0 is no bookmark

// ---------------------------------------------------------------- Param
class Param {
public:
  Param() = default;
  Param(std::string name, FieldType type, ParamDirection direction)
      : name_(std::move(name)), type_(type), direction_(direction) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  void SetDataType(FieldType t) { type_ = t; }
  ParamDirection ParamType() const { return direction_; }
  void SetParamType(ParamDirection d) { direction_ = d; }
  bool Bound() const { return bound_; }

  const orvex::Variant& Value() const { return value_; }
  void SetValue(const orvex::Variant& v);
  bool IsNull() const { return value_.IsNullOrEmpty(); }
  void Clear();

  std::string AsString() const { return value_.AsString(); }
  int AsInteger() const { return value_.AsInteger(); }
  double AsFloat() const { return value_.AsFloat(); }
  TDateTime AsDateTime() const { return value_.AsDateTime(); }
  Currency AsCurrency() const { return value_.AsCurrency(); }
  bool AsBoolean() const { return value_.AsBoolean(); }

  void SetAsString(const std::string& v) { Set(FieldType::String, orvex::Variant(v)); }
  void SetAsMemo(const std::string& v) { Set(FieldType::Memo, orvex::Variant(v)); }
  void SetAsBlob(const std::string& bytes) { Set(FieldType::Blob, orvex::Variant(bytes)); }
  void SetAsInteger(int v) { Set(FieldType::Integer, orvex::Variant(v)); }
  void SetAsSmallInt(int v) { Set(FieldType::SmallInt, orvex::Variant::FromSmallInt(static_cast<int16_t>(v))); }
  void SetAsFloat(double v) { Set(FieldType::Float, orvex::Variant(v)); }
  void SetAsCurrency(Currency v) { Set(FieldType::Currency, orvex::Variant(v)); }
  void SetAsDate(TDateTime v) { Set(FieldType::Date, orvex::Variant::FromDate(DateOf(v))); }
  void SetAsDateTime(TDateTime v) { Set(FieldType::DateTime, orvex::Variant::FromDate(v)); }
  void SetAsBoolean(bool v) { Set(FieldType::Boolean, orvex::Variant(v)); }

private:
  void Set(FieldType t, orvex::Variant v) {
    type_ = t;
    value_ = std::move(v);
    bound_ = true;
  }
  std::string name_;
  FieldType type_ = FieldType::Unknown;
  ParamDirection direction_ = ParamDirection::Input;
  orvex::Variant value_;
  bool bound_ = false;
};

class ParamList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  Param& Items(int index);
  const Param& Items(int index) const;
  Param& operator[](int index) { return Items(index); }
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  // Raises EDatabaseError "Parameter 'X' not found".
  Param& ParamByName(std::string_view name);
  const Param& ParamByName(std::string_view name) const;
  Param& CreateParam(FieldType type, const std::string& name, ParamDirection direction);
  void Clear() { items_.clear(); }
  // Values (and types) of same-named parameters of `other`.
  void AssignValues(const ParamList& other);

private:
  std::vector<std::unique_ptr<Param>> items_;
};

// ---------------------------------------------------------------- Field
class Field {
public:
  Field(Dataset& dataset, std::string name, FieldType type, int size);

  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  // "TStringField", "TFloatField", "TIntegerField", "TDateTimeField", ...
  std::string ClassName() const;
  int Size() const { return size_; }
  int Index() const { return index_; }
  int FieldNo() const { return index_ + 1; }
  bool IsBlob() const { return IsBlobType(type_); }
  Dataset& DataSet() const { return *dataset_; }

  orvex::Variant Value() const;
  void SetValue(const orvex::Variant& v);
  orvex::Variant AsVariant() const { return Value(); }
  bool IsNull() const;
  void Clear() { SetValue(orvex::Variant::Null()); }

  std::string AsString() const;
  int AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  Currency AsCurrency() const;
  bool AsBoolean() const;
  void SetAsString(const std::string& v);
  void SetAsInteger(int v) { SetValue(orvex::Variant(v)); }
  void SetAsFloat(double v) { SetValue(orvex::Variant(v)); }
  void SetAsDateTime(TDateTime v) { SetValue(orvex::Variant::FromDate(v)); }
  void SetAsCurrency(Currency v) { SetValue(orvex::Variant(v)); }
  void SetAsBoolean(bool v) { SetValue(orvex::Variant(v)); }

  // Value as the database holds it (before the pending edit and the cached
  // changes) and the value as edited.
  orvex::Variant OldValue() const;
  orvex::Variant NewValue() const { return Value(); }
  // Large-object modified flag (set by an assignment in edit or insert).
  bool Modified() const;

  std::string DisplayLabel;
  bool Visible = true;
  bool ReadOnly = false;
  bool Required = false;
  std::function<void(Field&)> OnValidate;
  std::function<void(Field&)> OnChange;

private:
  friend class Dataset;
  orvex::Variant Convert(const orvex::Variant& v) const;
  orvex::Variant Cell(bool& isText, const char*& text, uint32_t& size) const;
  orvex::Variant General() const;       // the value, for the conversions
  std::string GeneralString() const;
  Dataset* dataset_;
  std::string name_;
  FieldType type_;
  int size_;
  int index_ = -1;
  uint32_t hash_ = 0;  // of the name, for the dataset's name index
  bool persistent_ = false;  // made by DefineField
};

namespace detail {
// 16 KB blocks shared by every dataset's row storage: memory already mapped
// is reused instead of faulting in fresh pages at every open.
constexpr size_t kBlockSize = 16 * 1024;
char* TakeBlock();
void GiveBlock(char* block);

// A sequence kept in pooled blocks; insert and erase in the middle shift.
template <class T>
class BlockList {
public:
  // A power of two, so that finding an element is a shift.
  static constexpr size_t kPerBlock = std::bit_floor(kBlockSize / sizeof(T));
  struct iterator {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = T*;
    using reference = T&;
    BlockList* list = nullptr;
    size_t i = 0;
    T& operator*() const { return (*list)[i]; }
    T* operator->() const { return &(*list)[i]; }
    iterator& operator++() { ++i; return *this; }
    iterator operator++(int) { auto c = *this; ++i; return c; }
    iterator& operator--() { --i; return *this; }
    iterator operator+(difference_type d) const { return {list, i + static_cast<size_t>(d)}; }
    iterator operator-(difference_type d) const { return {list, i - static_cast<size_t>(d)}; }
    difference_type operator-(const iterator& o) const { return static_cast<difference_type>(i) - static_cast<difference_type>(o.i); }
    bool operator==(const iterator& o) const { return i == o.i; }
    bool operator!=(const iterator& o) const { return i != o.i; }
  };

  BlockList() = default;
  BlockList(const BlockList&) = delete;
  BlockList& operator=(const BlockList&) = delete;
  BlockList(BlockList&& o) noexcept : blocks_(std::move(o.blocks_)), size_(o.size_) { o.size_ = 0; }
  BlockList& operator=(BlockList&& o) noexcept {
    if (this != &o) {
      clear();
      blocks_ = std::move(o.blocks_);
      size_ = o.size_;
      o.size_ = 0;
    }
    return *this;
  }
  ~BlockList() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return *Slot(i); }
  const T& operator[](size_t i) const { return *const_cast<BlockList*>(this)->Slot(i); }
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  struct const_range {
    const BlockList* l;
    struct it {
      const BlockList* l;
      size_t i;
      const T& operator*() const { return (*l)[i]; }
      it& operator++() { ++i; return *this; }
      bool operator!=(const it& o) const { return i != o.i; }
    };
    it begin() const { return {l, 0}; }
    it end() const { return {l, l->size_}; }
  };

  void push_back(T&& v) { emplace_back(std::move(v)); }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(TakeBlock());
    T* slot = new (Slot(size_)) T(std::forward<A>(args)...);
    ++size_;
    return *slot;
  }
  iterator insert(iterator at, T&& v) {
    push_back(std::move(v));
    for (size_t k = size_ - 1; k > at.i; --k) std::swap((*this)[k], (*this)[k - 1]);
    return at;
  }
  void erase(iterator at) {
    for (size_t k = at.i; k + 1 < size_; ++k) std::swap((*this)[k], (*this)[k + 1]);
    Slot(size_ - 1)->~T();
    --size_;
    if (blocks_.size() > 1 && size_ <= (blocks_.size() - 2) * kPerBlock) {
      GiveBlock(blocks_.back());
      blocks_.pop_back();
    }
  }
  void clear() {
    for (size_t b = 0; b * kPerBlock < size_; ++b) {
      T* first = reinterpret_cast<T*>(blocks_[b]);
      for (T* e = first + std::min(kPerBlock, size_ - b * kPerBlock); first != e; ++first) first->~T();
    }
    for (char* b : blocks_) GiveBlock(b);
    blocks_.clear();
    size_ = 0;
  }

private:
  T* Slot(size_t i) { return reinterpret_cast<T*>(blocks_[i / kPerBlock]) + i % kPerBlock; }
  std::vector<char*> blocks_;
  size_t size_ = 0;
};

template <class T>
typename BlockList<T>::const_range::it begin(const BlockList<T>& l) { return typename BlockList<T>::const_range{&l}.begin(); }
}  // namespace detail

// ---------------------------------------------------------------- Dataset
class Dataset {
public:
  using Event = std::function<void(Dataset&)>;

  Dataset();
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  std::string Name;  // component name, for messages

  virtual void Open() = 0;
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  DataSetState State() const { return state_; }

  // Fields of the open dataset (or defined beforehand with DefineField).
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int index);
  // Code mostly writes the name as the database spells it: an exact match
  // wins over one in other letter case (FindFieldFolded).
  Field* FindField(std::string_view name) {
    uint32_t h = NameHash(name);
    size_t mask = fieldIndex_.size() - 1;
    for (size_t i = h & mask; uint32_t k = fieldIndex_[i]; i = (i + 1) & mask) {
      const Field* f = fields_[k - 1].get();
      if (f->hash_ == h && SameBytes(f->name_, name)) return fields_[k - 1].get();
    }
    return FindFieldFolded(name, h);
  }
  // Raises EDatabaseError "<name>: Field 'X' not found".
  Field& FieldByName(std::string_view name) {
    Field* f = FindField(name);
    if (!f) FieldNotFound(name);
    return *f;
  }
  // A persistent field: created before Open so events can be attached; the
  // column of that name takes it over at every Open.
  Field& DefineField(const std::string& name);
  std::vector<std::string> FieldNames() const;

  // Navigation.
  void First();
  void Next();
  void Prior();
  void Last();
  void MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty();
  int RecordCount();
  int RecNo();  // 1-based among the visible records, 0 when none
  // "A;B" field names, one value per field.
  bool Locate(const std::string& fieldNames, const std::vector<orvex::Variant>& values,
              LocateOptions options = 0);
  bool Locate(const std::string& fieldName, const orvex::Variant& value,
              LocateOptions options = 0) {
    return Locate(fieldName, std::vector<orvex::Variant>{value}, options);
  }
  // The result field's value of the first matching record, Null when none;
  // the position does not move.
  orvex::Variant Lookup(const std::string& keyFields, const std::vector<orvex::Variant>& values,
                        const std::string& resultField);

  // The value of field `fieldIndex` in the visible record `recNo` (1-based,
  // numbered as RecNo, filters applied), the pending edit included; Empty
  // when either is out of range. Nothing moves and no event runs (a grid
  // painting its rows).
  orvex::Variant ValueAt(int recNo, int fieldIndex);
  // While set, field reads see the visible record `recNo` (Null for every
  // field when there is none): a grid's draw handler reading the row it
  // paints. Position, state and events stay as they are.
  void SetDrawRecord(int recNo);
  void ClearDrawRecord();

  Bookmark GetBookmark() const;
  bool BookmarkValid(Bookmark bookmark) const;
  void GotoBookmark(Bookmark bookmark);  // raises when not valid

  // Filtering: records for which OnFilterRecord accepts, and that match the
  // Filter text (comparisons "FIELD op value" joined by AND / OR).
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& text);
  std::function<void(Dataset&, bool& accept)> OnFilterRecord;

  // Editing.
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending change, cancels an unchanged edit (CheckBrowseMode).
  void CheckBrowseMode();
  bool Modified() const { return modified_; }
  bool CanModify() const;
  UpdateStatus GetUpdateStatus() const;

  // Cached updates.
  bool CachedUpdates() const { return cachedUpdates_; }
  void SetCachedUpdates(bool on);
  UpdateSQL* UpdateObject() const { return updateObject_; }
  void SetUpdateObject(UpdateSQL* updateObject);
  bool UpdatesPending() const;
  // Writes every pending change in the order made; on a failure the pending
  // changes stay (and the error propagates) so that the caller can roll back
  // and retry or cancel.
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();

  // Data-aware controls.
  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Event BeforeInsert, AfterInsert, OnNewRecord;
  Event BeforeEdit, AfterEdit, BeforePost, AfterPost;
  Event BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
  Event BeforeScroll, AfterScroll;

protected:
  // What a record holds once read or changed as values (edited, inserted,
  // or needed whole).
  struct Live {
    std::vector<orvex::Variant> values;
    std::shared_ptr<std::vector<orvex::Variant>> original;  // as fetched, once changed
    std::shared_ptr<std::vector<bool>> blobModified;
    UpdateStatus status = UpdateStatus::Unmodified;
    uint64_t changeSeq = 0;
  };
  struct Record {
    uint64_t packed = 0;  // offset in the row store while not live
    Bookmark id = 0;
    std::unique_ptr<Live> live;

    Record() = default;
    Record(Record&&) noexcept = default;
    Record& operator=(Record&&) noexcept = default;
    Record(const Record& o) : packed(o.packed), id(o.id), live(o.live ? std::make_unique<Live>(*o.live) : nullptr) {}
    Record& operator=(const Record& o) {
      if (this != &o) {
        packed = o.packed;
        id = o.id;
        live = o.live ? std::make_unique<Live>(*o.live) : nullptr;
      }
      return *this;
    }
    // Only for a live record (see Dataset::Mat) or a new one.
    Live& L() {
      if (!live) live = std::make_unique<Live>();
      return *live;
    }
    const Live& L() const { return *live; }
    UpdateStatus Status() const { return live ? live->status : UpdateStatus::Unmodified; }
  };

  // For subclasses: the column layout of a fresh open, and the row source.
  void BeginOpen(const std::vector<ColumnInfo>& columns);
  void EndOpen();
  // Lets go of the rows and the cursor (Close without its events).
  void Discard();
  virtual bool FetchRow(std::vector<orvex::Variant>& row) = 0;
  // The next row into a writer; by default through FetchRow.
  virtual bool FetchRowInto(RowWriter& writer);
  // Up to `max` rows, as Statement::FetchRowsInto; by default through
  // FetchRowInto.
  virtual size_t FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows);
  virtual void DoClose() {}
  // Writes one change (cached or immediate) through the update object.
  virtual void ApplyRecord(UpdateKind kind, const Record& record);
  Database* DatabaseForUpdates() const;
  virtual Database* OwnDatabase() const { return nullptr; }
  // Tells the linked data sources (field nullptr: the record or position).
  void DataChanged(Field* field);

private:
  friend class Field;
  friend class DataSource;
  friend class UpdateSQL;

  bool FetchNext();     // one more row from the source, false at its end
  void FetchAll();
  bool IsVisible(size_t index);
  std::optional<size_t> NextVisible(size_t from, bool forward, bool includeFrom);
  void SetState(DataSetState s);
  void Scrolled();
  void CheckActive() const {
    if (state_ == DataSetState::Inactive) NotActive();
  }
  [[noreturn]] void NotActive() const;
  [[noreturn]] void FieldNotFound(std::string_view name) const;
  void CheckEditMode(const Field& field) const;
  Record* Current();
  const Record* Current() const;
  const orvex::Variant& CurrentValue(int index) const;
  void StoreValue(Field& field, orvex::Variant v);
  bool MatchesFilterText();
  void ResetPosition();
  void UpdateLinks();

  // Fetched rows stay packed (no Variant per value) until a record is
  // edited; reads of a packed record go through a one-record cache.
  class RowStore;
  const orvex::Variant& Val(const Record& r, size_t column) const;
  Record& Mat(Record& r);
  // The current record's value bytes when it is packed.
  bool PackedCurrent(int index, unsigned char& tag, const char*& p, const char*& row) const;
  std::unique_ptr<RowStore> store_;
  mutable std::vector<orvex::Variant> cache_;
  mutable Bookmark cacheId_ = 0;
  // Open-addressed index of fields_ by name (field index + 1; 0 is empty),
  // hashed on what SameText compares.
  std::vector<uint32_t> fieldIndex_ = std::vector<uint32_t>(8, 0);
  void IndexFields();
  Field* FindFieldFolded(std::string_view name, uint32_t hash);
  static uint32_t NameHash(std::string_view name) {
    // Length and three letters tell most column names apart; equal hashes
    // are compared whole.
    auto fold = [](char c) -> uint32_t {
      return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    };
    size_t n = name.size();
    if (n == 0) return 0;
    return static_cast<uint32_t>(n) * 0x9E3779B1u ^ fold(name[0]) * 0x85EBCA77u ^
           fold(name[n - 1]) * 0xC2B2AE3Du ^ fold(name[n / 2]) * 0x27D4EB2Fu;
  }
  static bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  DataSetState state_ = DataSetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  detail::BlockList<Record> records_;
  std::vector<Record> deleted_;  // cached deletions not yet committed
  size_t current_ = 0;           // index into records_ (valid when not empty)
  bool eof_ = true, bof_ = true;
  bool fetchedAll_ = true;
  bool modified_ = false;
  bool filtered_ = false;
  std::string filter_;
  struct FilterTerm;
  std::shared_ptr<std::vector<FilterTerm>> filterTerms_;
  Bookmark nextId_ = 1;
  uint64_t changeSeq_ = 0;
  std::optional<Record> editBackup_;
  bool cachedUpdates_ = false;
  UpdateSQL* updateObject_ = nullptr;
  int disableCount_ = 0;
  bool pendingDataChange_ = false;
  std::vector<DataSource*> sources_;
  std::vector<orvex::Variant> fetchBuffer_;
  std::vector<uint64_t> fetched_;  // positions of the rows of one fetch
  bool drawing_ = false;           // SetDrawRecord
  std::optional<size_t> drawIndex_;
  std::optional<size_t> IndexOfRecNo(int recNo);
};

// ---------------------------------------------------------------- Query
class Query : public Dataset {
public:
  Query();
  explicit Query(const std::string& databaseName);
  ~Query() override;

  // The statement, line by line; any change closes the query and renews the
  // parameter list (values of same-named parameters are kept).
  StringList& SQL() { return sql_; }
  const StringList& SQL() const { return sql_; }

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name) {
    Close();
    databaseName_ = name;
    database_ = nullptr;
  }
  Database& GetDatabase() const;

  ParamList& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  Param& ParamByName(std::string_view name) { return params_.ParamByName(name); }

  void Prepare();
  void UnPrepare();
  bool Prepared() const { return static_cast<bool>(statement_); }
  void Open() override;
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

protected:
  bool FetchRow(std::vector<orvex::Variant>& row) override;
  bool FetchRowInto(RowWriter& writer) override;
  size_t FetchRowsInto(RowWriter& writer, size_t max, std::vector<uint64_t>& rows) override;
  void DoClose() override;
  Database* OwnDatabase() const override;

private:
  void SqlChanged();
  void Bind();
  StringList sql_;
  std::string databaseName_;
  mutable Database* database_ = nullptr;  // databaseName_ under databaseGeneration_
  mutable uint64_t databaseGeneration_ = 0;
  ParamList params_;
  std::unique_ptr<Statement> statement_;
  std::shared_ptr<Connection> statementConnection_;
  BindList binds_;
  int64_t rowsAffected_ = 0;
};

// ---------------------------------------------------------------- UpdateSQL
// Insert, modify and delete statements of a cached-update dataset. Their
// parameters take the field of the same name (the new value) or, named
// OLD_<field>, the field's old value. A statement that is only comments does
// nothing.
class UpdateSQL {
public:
  StringList& InsertSQL() { return insertSQL_; }
  StringList& ModifySQL() { return modifySQL_; }
  StringList& DeleteSQL() { return deleteSQL_; }
  StringList& SQL(UpdateKind kind);

  // The dataset's current record.
  void Apply(UpdateKind kind);

  std::string Name;

private:
  friend class Dataset;
  void ApplyValues(UpdateKind kind, Dataset& dataset, const std::vector<orvex::Variant>& values,
                   const std::vector<orvex::Variant>& oldValues);
  StringList insertSQL_, modifySQL_, deleteSQL_;

public:
  Dataset* DataSet = nullptr;  // set by Dataset::SetUpdateObject
};

// True when the text holds nothing but blanks and comments.
bool IsCommentOnly(const std::string& sql);

}  // namespace orvex::db

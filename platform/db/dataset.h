#pragma once
// The dataset base (TDataSet): fields by name, navigation, locate,
// bookmarks, filters, edit states and events, and cached updates written
// through an update object. A query and the in-memory dataset fill it.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/driver.h"
#include "platform/db/field.h"

namespace orvex::db {

class Dataset;
class DataSource;
class Database;
class UpdateSQL;

namespace detail {
struct Record;
struct DatasetRecords;
struct FilterExpression;
}  // namespace detail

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
    const FieldSlot* byName = fieldIndex_.data();  // not "slots": Qt defines that word
    for (size_t i = h & fieldMask_; Field* f = byName[i].field; i = (i + 1) & fieldMask_) {
      const FieldSlot& e = byName[i];
      if (e.hash == h && e.size == name.size() && std::memcmp(e.name, name.data(), name.size()) == 0) return f;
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
  // The forward step of a plain scan (onto a packed row already fetched,
  // no filter, no scroll event, no linked control) is inline; every other
  // move goes the general way.
  void Next() {
    size_t k = current_ + 1 - scanBase_;  // wraps when before the window
    if (k < scanCount_ && readRow_ && !eof_ && !filtered_ && !BeforeScroll && !AfterScroll && sources_.empty()) {
      ++current_;
      readRow_ = scanRows_[k];
      bof_ = false;
      return;
    }
    NextGeneral();
  }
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
  // Appends a record with these values in field order (the fields left out
  // Null) and posts it, with the events of Append and Post.
  void AppendRecord(const std::vector<orvex::Variant>& values);
  bool Modified() const { return modified_; }
  virtual bool CanModify() const;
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
  // "<Name>: " for messages, empty without a name.
  std::string MessagePrefix() const;
  // For subclasses: the column layout of a fresh open, and the row source.
  void BeginOpen(const std::vector<ColumnInfo>& columns);
  void EndOpen();
  // The events of an open that went through: AfterOpen, then AfterScroll
  // when the cursor stands on a row (it arrived at the first one), then the
  // linked controls.
  void Opened();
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
  virtual void ApplyRecord(UpdateKind kind, const detail::Record& record);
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
  detail::Record* Current();
  const detail::Record* Current() const;
  const orvex::Variant& CurrentValue(int index) const;
  void StoreValue(Field& field, orvex::Variant v);
  bool MatchesFilterExpression();
  // Field indexes of the comparisons for the current field layout.
  void ResolveFilterFields(detail::FilterExpression& expression);
  void ResetPosition();
  void UpdateLinks();

  // The slot of column `index` in the current record's packed row, while a
  // packed record is current in browse state; nullptr otherwise (the field
  // then reads the general way).
  const char* ReadSlot(int index) const {
    if (readRow_ && static_cast<size_t>(index) < readColumns_)
      return readRow_ + static_cast<size_t>(index) * RowWriter::kSlot;
    return nullptr;
  }
  // Takes the current record's row for ReadSlot when it may (after a move).
  void KeepReadRow();
  void ForgetReadRow() {
    readRow_ = nullptr;
    scanCount_ = 0;
  }
  void NextGeneral();
  // Takes the packed rows of the records after the current one, as far as
  // they are fetched, for the inline Next.
  void FillScanWindow();

  // Reads of a packed record go through a one-record cache.
  const orvex::Variant& ValueOf(const detail::Record& r, size_t column) const;
  // Makes the record hold its values (to edit them, or keep them whole).
  detail::Record& Unpack(detail::Record& r);
  // The current record's value bytes when it is packed.
  bool PackedCurrent(int index, unsigned char& tag, const char*& p, const char*& row) const;
  std::unique_ptr<detail::DatasetRecords> rows_;
  // Open-addressed index of fields_ by name, hashed on what SameText
  // compares; a slot carries what the exact match compares, so that a
  // lookup reads no field (a field and its name stay where they are while
  // the index lasts: it is made anew at every layout).
  struct FieldSlot {
    Field* field = nullptr;  // nullptr: empty
    const char* name = nullptr;
    uint32_t size = 0;
    uint32_t hash = 0;
  };
  std::vector<FieldSlot> fieldIndex_ = std::vector<FieldSlot>(8);
  size_t fieldMask_ = 7;  // fieldIndex_.size() - 1, a power of two less one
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

  DataSetState state_ = DataSetState::Inactive;
  std::vector<std::unique_ptr<Field>> fields_;
  uint64_t fieldLayout_ = 1;     // changes whenever the fields are laid out anew
  size_t current_ = 0;           // index into rows_->records (valid when not empty)
  bool eof_ = true, bof_ = true;
  bool fetchedAll_ = true;
  bool modified_ = false;
  bool filtered_ = false;
  std::string filter_;
  std::unique_ptr<detail::FilterExpression> filterExpression_;
  Bookmark nextId_ = 1;
  uint64_t changeSeq_ = 0;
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
  // ReadSlot's row: the packed row of the current record, set by every move
  // (KeepReadRow) and let go by everything else that changes the records,
  // the state or what the reads should see (edit, insert, delete, open,
  // close, a drawn record). Whatever moves the current record without
  // KeepReadRow must let it go. Rows in the store never move once written.
  const char* readRow_ = nullptr;
  size_t readColumns_ = 0;  // values per packed row
  // Next's window: the packed rows of records scanBase_ .. scanBase_ +
  // scanCount_ - 1, let go with ReadSlot's row.
  static constexpr size_t kScanWindow = 32;
  const char* scanRows_[kScanWindow] = {};
  size_t scanBase_ = 0;
  size_t scanCount_ = 0;
};

// Field reads: a value straight from a packed slot of the type it was
// fetched as, anything else the general way.
namespace detail {
template <class T>
T SlotBytes(const char* slot) {
  T v;
  std::memcpy(&v, slot + 1, sizeof v);
  return v;
}
}  // namespace detail

inline bool Field::IsNull() const {
  if (const char* s = dataset_->ReadSlot(index_)) return *s == RowWriter::tNull;
  return GeneralIsNull();
}
inline std::string Field::AsString() const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tText)
    return std::string(dataset_->readRow_ + detail::SlotBytes<uint32_t>(s), detail::SlotBytes<uint32_t>(s + 4));
  return GeneralAsString();
}
inline void Field::ReadString(std::string& out) const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tText)
    out.assign(dataset_->readRow_ + detail::SlotBytes<uint32_t>(s), detail::SlotBytes<uint32_t>(s + 4));
  else
    GeneralReadString(out);
}
inline int Field::AsInteger() const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tInt) return detail::SlotBytes<int32_t>(s);
  return GeneralAsInteger();
}
inline int64_t Field::AsLargeInt() const {
  if (const char* s = dataset_->ReadSlot(index_)) {
    if (*s == RowWriter::tInt) return detail::SlotBytes<int32_t>(s);
    if (*s == RowWriter::tLarge) return detail::SlotBytes<int64_t>(s);
  }
  return GeneralAsLargeInt();
}
inline double Field::AsFloat() const {
  if (const char* s = dataset_->ReadSlot(index_)) {
    if (*s == RowWriter::tFloat || *s == RowWriter::tDate) return detail::SlotBytes<double>(s);
    if (*s == RowWriter::tInt) return detail::SlotBytes<int32_t>(s);
  }
  return GeneralAsFloat();
}
inline TDateTime Field::AsDateTime() const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tDate) return detail::SlotBytes<double>(s);
  return GeneralAsDateTime();
}
inline Currency Field::AsCurrency() const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tCurr) return Currency::FromRaw(detail::SlotBytes<int64_t>(s));
  return GeneralAsCurrency();
}
inline bool Field::AsBoolean() const {
  const char* s = dataset_->ReadSlot(index_);
  if (s && *s == RowWriter::tBool) return s[1] != 0;
  return GeneralAsBoolean();
}

}  // namespace orvex::db

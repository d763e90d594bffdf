/*
 * Holds a query's rows and a cursor over them, fetching rows in batches as the cursor or a search
 * needs them. Rows stay packed in a store until something changes them; then a record gets values
 * of its own, which Post sends through the update object or keeps as a cached change. The position
 * is current_ with eof_ and bof_, and both flags together mean that no record is current. Moves
 * first settle a pending edit through CheckBrowseMode. The read shortcuts readRow_ and scanRows_
 * point at packed rows, so they are dropped or rebuilt whenever the position, state or records
 * change.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <cctype>

#include "platform/base/text.h"
#include "platform/db/datasource.h"
#include "platform/db/detail/filter_expression.h"
#include "platform/db/detail/row_storage.h"
#include "platform/db/update_sql.h"

namespace orvex::db {

using orvex::Variant;

namespace {

// Cuts at semicolons and commas, trims each part and drops blank ones: "ID; NAME,,CITY" gives ID,
// NAME and CITY.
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

std::string Dataset::MessagePrefix() const { return Name.empty() ? std::string() : Name + ": "; }

// An unpacked record answers from its own values. Packed ones share a single decode buffer, marked
// with the id of the record it holds, so the returned reference lasts only until another packed
// record is read. A column beyond the row reads as NULL.
const Variant& Dataset::ValueOf(const detail::Record& r, size_t column) const {
  static const Variant kNull = Variant::Null();
  if (r.unpacked) return column < r.unpacked->values.size() ? r.unpacked->values[column] : kNull;
  if (rows_->decodedId != r.id) {
    rows_->store.Decode(r.packedAt, fields_.size(), rows_->decoded);
    rows_->decodedId = r.id;
  }
  return column < rows_->decoded.size() ? rows_->decoded[column] : kNull;
}

// Must come before any write to a record, because the packed form is only read. The direct read
// row is dropped first, as it would go on showing the packed values after a change.
detail::Record& Dataset::Unpack(detail::Record& r) {
  if (!r.unpacked) {
    ForgetReadRow();
    rows_->anyUnpacked = true;
    r.unpacked = std::make_unique<detail::UnpackedRecord>();
    rows_->store.Decode(r.packedAt, fields_.size(), r.unpacked->values);
  }
  return r;
}

Dataset::Dataset() : rows_(std::make_unique<detail::DatasetRecords>()) {}

Dataset::~Dataset() {
  for (auto* s : sources_) s->Detach();
}

void Dataset::NotActive() const {
  throw EDatabaseError(MessagePrefix() + "Cannot perform this operation on a closed dataset");
}

// Null means that current_ points at no stored record. Under a filter that accepts nothing the
// records are still there, so callers that need a visible record also test eof_ together with
// bof_.
detail::Record* Dataset::Current() {
  if (rows_->records.empty() || current_ >= rows_->records.size()) return nullptr;
  return &rows_->records[current_];
}
const detail::Record* Dataset::Current() const {
  if (rows_->records.empty() || current_ >= rows_->records.size()) return nullptr;
  return &rows_->records[current_];
}

const Variant& Dataset::CurrentValue(int index) const {
  static const Variant kNull = Variant::Null();
  CheckActive();
  if (index < 0) return kNull;
  // While a draw record is set, it answers in place of the current one, and the cursor itself does
  // not move.
  if (drawing_) {
    if (!drawIndex_ || *drawIndex_ >= rows_->records.size()) return kNull;
    return ValueOf(rows_->records[*drawIndex_], static_cast<size_t>(index));
  }
  const detail::Record* r = Current();
  if (!r || (eof_ && bof_ && state_ == DataSetState::Browse)) return kNull;
  return ValueOf(*r, static_cast<size_t>(index));
}

// Turns a record number, counted from 1 over the visible records, into an index, fetching only as
// far as needed. If the filter accepts indexes 0, 2 and 5, record number 2 is index 2. Without a
// filter it is simply the number less one.
std::optional<size_t> Dataset::IndexOfRecNo(int recNo) {
  if (recNo < 1) return std::nullopt;
  if (!filtered_) {
    auto i = static_cast<size_t>(recNo - 1);
    while (i >= rows_->records.size())
      if (!FetchNext()) return std::nullopt;
    return i;
  }
  int n = 0;
  for (size_t i = 0;; ++i) {
    while (i >= rows_->records.size())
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
  const Variant& v = ValueOf(rows_->records[*i], static_cast<size_t>(fieldIndex));
  // A record that exists gives NULL for an empty value, so a caller can tell it from the empty
  // Variant returned when there is no such record or field.
  return v.IsEmpty() ? Variant::Null() : v;
}

void Dataset::SetDrawRecord(int recNo) {
  CheckActive();
  // With no matching record drawIndex_ stays empty, and CurrentValue then gives NULL for the
  // fields instead of falling back to the current record.
  drawIndex_ = (state_ == DataSetState::Browse && eof_ && bof_) ? std::nullopt : IndexOfRecNo(recNo);
  drawing_ = true;
  ForgetReadRow();
}

void Dataset::ClearDrawRecord() {
  drawing_ = false;
  drawIndex_.reset();
}

Field& Dataset::Fields(int index) {
  if (index < 0 || index >= FieldCount()) throw EDatabaseError(MessagePrefix() + "Field index out of range");
  return *fields_[static_cast<size_t>(index)];
}

// Builds an open-addressing table whose size is a power of two and at least twice the number of
// fields: 5 fields get 16 slots. A free slot therefore always remains to end a search. Fields go
// in by position, so the first of a repeated name is found first. The slots hold raw pointers, so
// this must run after each change to fields_; the new fieldLayout_ makes a parsed filter look up
// its fields again.
void Dataset::IndexFields() {
  ++fieldLayout_;
  size_t slots = 8;
  while (slots < fields_.size() * 2) slots *= 2;
  fieldIndex_.assign(slots, FieldSlot{});
  fieldMask_ = slots - 1;
  for (const auto& f : fields_) {
    f->hash_ = NameHash(f->FieldName());
    size_t i = f->hash_ & (slots - 1);
    while (fieldIndex_[i].field) i = (i + 1) & (slots - 1);
    fieldIndex_[i] = {f.get(), f->name_.data(), static_cast<uint32_t>(f->name_.size()), f->hash_};
  }
}

Field* Dataset::FindFieldFolded(std::string_view name, uint32_t hash) {
  // Probes from the hash's home slot to the first free one. The hash is compared before the text
  // to spare most name comparisons, so it must come from the same NameHash as the table.
  for (size_t i = hash & fieldMask_; Field* f = fieldIndex_[i].field; i = (i + 1) & fieldMask_)
    if (fieldIndex_[i].hash == hash && SameText(f->FieldName(), name)) return f;
  return nullptr;
}

void Dataset::FieldNotFound(std::string_view name) const {
  throw EDatabaseError(MessagePrefix() + "Field '" + std::string(name) + "' not found");
}

Field& Dataset::DefineField(const std::string& name) {
  if (Field* f = FindField(name)) return *f;
  fields_.push_back(std::make_unique<Field>(*this, name, FieldType::Unknown, 0));
  // A persistent field must be among the columns of later opens, and its type stays Unknown until
  // BeginOpen takes it from the column.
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

// Matches fields to columns, checks, then rebuilds; taken[c] equal to fields_.size() means that a
// new field is needed. With earlier fields ID and a persistent NAME, and columns NAME and TOTAL,
// taken becomes {1, 2}: NAME moves to index 0, TOTAL is created and ID goes.
void Dataset::BeginOpen(const std::vector<ColumnInfo>& columns) {
  // Each column takes over the first earlier field of its name. A persistent
  // field must be among the columns (refused before anything changes, so the
  // fields and their index stay whole); a dynamic one of an earlier
  // statement goes.
  std::vector<size_t> taken(columns.size(), fields_.size());
  std::vector<bool> used(fields_.size(), false);
  // Opened again, a statement finds each column's field at its own place,
  // which is then the first of its name: no search of all the fields.
  bool inPlace = fields_.size() == columns.size();
  for (size_t c = 0; inPlace && c < columns.size(); ++c)
    inPlace = SameText(fields_[c]->FieldName(), columns[c].name);
  for (size_t c = 0; c < columns.size(); ++c) {
    if (inPlace) {
      used[c] = true;
      taken[c] = c;
      continue;
    }
    for (size_t k = 0; k < fields_.size(); ++k)
      if (!used[k] && SameText(fields_[k]->FieldName(), columns[c].name)) {
        used[k] = true;
        taken[c] = k;
        break;
      }
  }
  for (size_t k = 0; k < fields_.size(); ++k)
    if (!used[k] && fields_[k]->persistent_)
      throw EDatabaseError(MessagePrefix() + "Field '" + fields_[k]->FieldName() + "' not found");
  std::vector<std::unique_ptr<Field>> next;
  for (size_t c = 0; c < columns.size(); ++c) {
    const auto& col = columns[c];
    // A matched field is moved, not made anew, so references to it and its handlers survive a new
    // open.
    std::unique_ptr<Field> f = taken[c] < fields_.size() ? std::move(fields_[taken[c]])
                                                         : std::make_unique<Field>(*this, col.name, col.type, col.size);
    f->type_ = col.type;
    f->size_ = col.size;
    f->index_ = static_cast<int>(next.size());
    next.push_back(std::move(f));
  }
  fields_ = std::move(next);
  IndexFields();
  ForgetReadRow();
  readColumns_ = fields_.size();
  // Records, store and decode mark are reset together: packedAt refers into the store, and a stale
  // decodedId could pass off old values as those of a new row.
  rows_->ClearRecords();
  rows_->deleted.clear();
  rows_->store.Clear();
  rows_->store.SetColumns(fields_.size());
  rows_->decodedId = 0;
  fetchedAll_ = false;
  modified_ = false;
  rows_->editBackup.reset();
}

void Dataset::EndOpen() {
  // Browse must be set before positioning, because KeepReadRow sets up the direct row only in that
  // state.
  SetState(DataSetState::Browse);
  try {
    ResetPosition();
  } catch (...) {
    Discard();  // an open that failed leaves the dataset closed
    throw;
  }
}

void Dataset::Opened() {
  if (AfterOpen) AfterOpen(*this);
  // AfterOpen may have closed it again.
  if (Active() && AfterScroll && !IsEmpty()) AfterScroll(*this);
  DataChanged(nullptr);
}

// Closes without the close events, which also makes it fit for an open that failed. The fields
// stay for the next open. fetchedAll_ is set so that nothing tries to fetch from a closed query.
void Dataset::Discard() {
  ForgetReadRow();
  ClearDrawRecord();
  DoClose();
  rows_->ClearRecords();
  rows_->deleted.clear();
  rows_->store.Clear();
  rows_->decodedId = 0;
  rows_->editBackup.reset();
  modified_ = false;
  fetchedAll_ = true;
  eof_ = bof_ = true;
  current_ = 0;
  SetState(DataSetState::Inactive);
}

// Goes to the first visible record, fetching until one is found. bof_ is set either way, so eof_
// alone tells an empty result from a start position.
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
  KeepReadRow();
  FillScanWindow();
}

// Sets the direct pointer to the current packed row, or leaves it null when reads must take the
// general path: outside Browse, while drawing, on an unpacked record, or with no record at all.
void Dataset::KeepReadRow() {
  readRow_ = nullptr;
  if (state_ != DataSetState::Browse || drawing_ || current_ >= rows_->records.size()) return;
  const detail::Record& r = rows_->records[current_];
  if (r.unpacked || (eof_ && bof_)) return;
  readRow_ = rows_->store.Row(r.packedAt);
}

void Dataset::FillScanWindow() {
  // The subtraction is unsigned, so a next record before the window wraps to a huge number and
  // fails the test as well: with base 10 and next record 9 the window is refilled.
  if (current_ + 1 - scanBase_ < scanCount_) return;  // the window still holds the next record
  scanCount_ = 0;
  // Under a filter the next record need not be the one at current_ + 1, so no window is kept.
  if (!readRow_ || filtered_) return;
  scanBase_ = current_ + 1;
  size_t end = std::min(rows_->records.size(), scanBase_ + kScanWindow);
  for (size_t i = scanBase_; i < end; ++i) {
    const detail::Record& r = rows_->records[i];
    // An unpacked record no longer reads from its packed row, so the window stops short of it.
    if (r.unpacked) break;
    scanRows_[scanCount_++] = rows_->store.Row(r.packedAt);
  }
}

// Returns whether rows arrived. A batch shorter than 32 marks the end; when the last batch is
// exactly full, one more call finds nothing and returns false.
bool Dataset::FetchNext() {
  if (fetchedAll_) return false;
  // A few rows at a time, as a database client fetches them.
  constexpr size_t kBatch = 32;
  fetched_.clear();
  auto keep = [this] {
    size_t first = rows_->records.size();
    // Ids rise in fetch order, and CancelUpdates relies on that to put deleted records back in
    // place.
    Bookmark id = nextId_;
    rows_->records.AppendEach(fetched_.size(), [&](detail::Record& r, size_t k) {
      r.packedAt = fetched_[k];
      r.id = id + k;
    });
    nextId_ += fetched_.size();
    // The rows just fetched are the next ones a scan reads.
    if (!filtered_ && !fetched_.empty()) {
      scanBase_ = first;
      scanCount_ = std::min(fetched_.size(), kScanWindow);
      for (size_t k = 0; k < scanCount_; ++k) scanRows_[k] = rows_->store.Row(fetched_[k]);
    }
  };
  size_t n = 0;
  try {
    n = FetchRowsInto(rows_->store, kBatch, fetched_);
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

// Makes the record current for a moment so that a filter handler reading fields sees the record
// being judged, then restores the position even on an exception. The parsed text is tested first,
// and the handler is asked only about records that pass it.
bool Dataset::IsVisible(size_t index) {
  if (!filtered_ || (!OnFilterRecord && !filterExpression_)) return true;
  // The record being inserted stays visible, since its fields are not filled in yet and could fail
  // the filter.
  if (state_ == DataSetState::Insert && index == current_) return true;
  size_t saved = current_;
  bool savedEof = eof_, savedBof = bof_;
  current_ = index;
  eof_ = bof_ = false;
  readRow_ = nullptr;  // the filter reads the record it judges the general way
  auto restore = [&] {
    current_ = saved;
    eof_ = savedEof;
    bof_ = savedBof;
    KeepReadRow();  // also right when a handler changed the records
  };
  bool accept = true;
  try {
    if (filterExpression_) accept = MatchesFilterExpression();
    if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return accept;
}

// Searches ahead by fetching as needed, and backwards only among the records already held. No
// value means that none is visible that way; the cursor is not moved here.
std::optional<size_t> Dataset::NextVisible(size_t from, bool forward, bool includeFrom) {
  if (forward) {
    size_t i = includeFrom ? from : from + 1;
    for (;; ++i) {
      while (i >= rows_->records.size()) {
        if (!FetchNext()) return std::nullopt;
      }
      if (IsVisible(i)) return i;
    }
  }
  if (rows_->records.empty()) return std::nullopt;
  if (!includeFrom) {
    if (from == 0) return std::nullopt;
    --from;
  }
  // Counting from one above and stepping down in the test visits index 0 too and ends without
  // wrapping the unsigned index.
  for (size_t i = from + 1; i-- > 0;)
    if (IsVisible(i)) return i;
  return std::nullopt;
}

void Dataset::SetState(DataSetState s) {
  if (state_ == s) return;
  ForgetReadRow();
  state_ = s;
  // While controls are disabled, changes are only noted, and EnableControls reports them once.
  if (disableCount_ > 0) {
    pendingDataChange_ = true;
    return;
  }
  // Loops over a copy, because a notified source may attach or detach sources and so change the
  // list.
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
  // Disabling nests: only the last matching call notifies, and a surplus call does nothing.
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

// The end is noticed by a step that fails, not by reaching the last record: with 3 records, the
// third call from the first one sets eof_ and leaves record 3 current. That failed step has run
// BeforeScroll but does not run AfterScroll.
void Dataset::NextGeneral() {
  CheckActive();
  CheckBrowseMode();
  if (eof_) return;
  if (BeforeScroll) BeforeScroll(*this);
  std::optional<size_t> n;
  if (!filtered_ && (current_ + 1 < rows_->records.size() || FetchNext()))
    n = current_ + 1;  // the plain forward step of a scan
  else
    n = NextVisible(current_, true, false);
  // As in the VCL, a move leaves the start; past the end the record stays
  // the last one, its values readable (start and end together mean no
  // record at all).
  bof_ = false;
  if (n) {
    current_ = *n;
    KeepReadRow();
    FillScanWindow();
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
  // After a scan has run off the end the last record is still current, so a step back from there
  // lands on the one before it.
  auto p = rows_->records.empty() ? std::nullopt : NextVisible(current_, false, false);
  eof_ = false;  // as Next: before the start the record stays the first one
  if (p) {
    current_ = *p;
    KeepReadRow();
    Scrolled();
  } else {
    bof_ = true;
  }
}

void Dataset::Last() {
  CheckActive();
  CheckBrowseMode();
  if (BeforeScroll) BeforeScroll(*this);
  // The whole result must be fetched before its last record is known, which can be slow on a large
  // query.
  FetchAll();
  auto p = rows_->records.empty() ? std::nullopt : NextVisible(rows_->records.size() - 1, false, true);
  if (p) {
    current_ = *p;
    bof_ = false;
  } else {
    bof_ = true;
  }
  eof_ = true;
  KeepReadRow();
  Scrolled();
}

void Dataset::MoveBy(int distance) {
  for (; distance > 0 && !eof_; --distance) Next();
  for (; distance < 0 && !bof_; ++distance) Prior();
}

// Fetches only up to the first visible record. A record being inserted counts, even if nothing
// else is there.
bool Dataset::IsEmpty() {
  CheckActive();
  if (state_ == DataSetState::Insert) return false;
  return !NextVisible(0, true, true).has_value();
}

// Fetches the whole result and runs the filter over each record, so avoid calling it inside a
// loop.
int Dataset::RecordCount() {
  CheckActive();
  FetchAll();
  int n = 0;
  for (size_t i = 0; i < rows_->records.size(); ++i)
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

// Searches from the first record, whatever the current position, and leaves the cursor where it
// was if nothing matches. A comparison without a result counts as no match.
bool Dataset::Locate(const std::string& fieldNames, const std::vector<Variant>& values,
                     LocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  auto names = SplitFieldNames(fieldNames);
  if (names.size() != values.size())
    throw EDatabaseError(MessagePrefix() + "Locate: " + std::to_string(names.size()) +
                         " fields and " + std::to_string(values.size()) + " values");
  std::vector<int> idx;
  for (auto& n : names) idx.push_back(FieldByName(n).Index());
  for (size_t i = 0;; ++i) {
    while (i >= rows_->records.size())
      if (!FetchNext()) return false;
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      auto c = detail::CompareValues(ValueOf(rows_->records[i], static_cast<size_t>(idx[k])), values[k],
                             options & loCaseInsensitive, options & loPartialKey);
      match = c && *c == 0;
    }
    // The values are compared first, so the filter and its handler run only for records that
    // match.
    if (match && IsVisible(i)) {
      if (BeforeScroll) BeforeScroll(*this);
      current_ = i;
      eof_ = bof_ = false;
      KeepReadRow();
      Scrolled();
      return true;
    }
  }
}

// Unlike Locate it neither moves the cursor nor settles a pending edit, and it compares exactly.
// NULL is returned when no visible record matches.
Variant Dataset::Lookup(const std::string& keyFields, const std::vector<Variant>& values,
                        const std::string& resultField) {
  CheckActive();
  auto names = SplitFieldNames(keyFields);
  if (names.size() != values.size()) throw EDatabaseError(MessagePrefix() + "Lookup: field and value counts differ");
  std::vector<int> idx;
  for (auto& n : names) idx.push_back(FieldByName(n).Index());
  int res = FieldByName(resultField).Index();
  for (size_t i = 0;; ++i) {
    while (i >= rows_->records.size())
      if (!FetchNext()) return Variant::Null();
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      auto c = detail::CompareValues(ValueOf(rows_->records[i], static_cast<size_t>(idx[k])), values[k], false, false);
      match = c && *c == 0;
    }
    if (match && IsVisible(i)) {
      // Read only after IsVisible, whose handler may have brought another record into the shared
      // decode buffer.
      const Variant& v = ValueOf(rows_->records[i], static_cast<size_t>(res));
      return v.IsEmpty() ? Variant::Null() : v;
    }
  }
}

// The bookmark is the record's id, not its index, so it still finds the record after others are
// inserted or deleted. 0 stands for no record.
Bookmark Dataset::GetBookmark() const {
  const detail::Record* r = Current();
  if (!Active() || !r || (eof_ && bof_)) return 0;
  return r->id;
}

bool Dataset::BookmarkValid(Bookmark bookmark) const {
  if (!Active() || bookmark == 0) return false;
  for (size_t i = 0; i < rows_->records.size(); ++i)
    if (rows_->records[i].id == bookmark) return true;
  return false;
}

void Dataset::GotoBookmark(Bookmark bookmark) {
  CheckActive();
  CheckBrowseMode();
  // Searching the records already held is enough, because ids are given out only when a row is
  // fetched or inserted.
  for (size_t i = 0; i < rows_->records.size(); ++i) {
    if (rows_->records[i].id == bookmark) {
      if (BeforeScroll) BeforeScroll(*this);
      current_ = i;
      eof_ = bof_ = false;
      KeepReadRow();
      Scrolled();
      return;
    }
  }
  throw EDatabaseError(MessagePrefix() + "Record not found");
}

// Filter text: FIELD op value [AND|OR FIELD op value ...]; value a quoted
// text, a number or NULL.
void Dataset::SetFiltered(bool on) {
  if (filtered_ == on) return;
  // A pending edit is posted or cancelled before the filter switches, since the repositioning
  // below would leave it.
  if (Active()) CheckBrowseMode();
  filtered_ = on;
  if (Active()) {
    ResetPosition();
    DataChanged(nullptr);
  }
}

// Cached updates allow editing without an update object; ApplyRecord still asks for one when the
// changes are applied.
bool Dataset::CanModify() const { return cachedUpdates_ || updateObject_ != nullptr; }

void Dataset::CheckEditMode(const Field& field) const {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError(MessagePrefix() + "Dataset not in edit or insert mode");
  if (field.ReadOnly) throw EDatabaseError(MessagePrefix() + "Field '" + field.FieldName() + "' cannot be modified");
}

// Stores the value before validating, so that OnValidate reads the new value through the field. If
// it raises, the old value goes back and modified_ is not set by this call.
void Dataset::StoreValue(Field& field, Variant v) {
  CheckEditMode(field);
  detail::Record* r = Current();
  if (!r) throw EDatabaseError(MessagePrefix() + "No current record");
  Unpack(*r);
  auto i = static_cast<size_t>(field.Index());
  Variant previous = r->Values().values[i];
  r->Values().values[i] = std::move(v);
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      // The record may have moved on a nested call; look it up again.
      if (detail::Record* again = Current()) again->Values().values[i] = previous;
      throw;
    }
  }
  modified_ = true;
  if (field.IsBlob()) {
    // The flags tell which blob columns were changed; they are created at the first blob write and
    // lengthened if the record has more values.
    if (!r->Values().blobModified) r->Values().blobModified = std::make_shared<std::vector<bool>>(r->Values().values.size());
    if (r->Values().blobModified->size() < r->Values().values.size()) r->Values().blobModified->resize(r->Values().values.size());
    (*r->Values().blobModified)[i] = true;
  }
  if (field.OnChange) field.OnChange(field);
  DataChanged(&field);
}

void Dataset::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    // The sources are asked first, so that what they write still counts in modified_. An edit
    // without changes is cancelled, which makes an untouched new record disappear.
    UpdateLinks();
    if (modified_) Post();
    else Cancel();
  }
}

void Dataset::Insert() {
  CheckActive();
  CheckBrowseMode();
  if (!CanModify()) throw EDatabaseError(MessagePrefix() + "Cannot modify a read-only dataset");
  if (BeforeInsert) BeforeInsert(*this);
  if (BeforeScroll) BeforeScroll(*this);
  detail::Record r;
  r.Values().values.assign(fields_.size(), Variant::Null());
  rows_->anyUnpacked = true;
  r.id = nextId_++;
  // The new record goes before the current one, or to the end when there are no records or eof_ is
  // set; Append relies on the latter.
  size_t at = (rows_->records.empty() || eof_) ? rows_->records.size() : current_;
  if (at > rows_->records.size()) at = rows_->records.size();
  rows_->records.insert(rows_->records.begin() + static_cast<std::ptrdiff_t>(at), std::move(r));
  current_ = at;
  eof_ = bof_ = false;
  SetState(DataSetState::Insert);
  // The state is already Insert here, so the handler can assign default values. If it raises, the
  // new record is removed and the cursor returns to the first visible one.
  if (OnNewRecord) {
    try {
      OnNewRecord(*this);
    } catch (...) {
      rows_->records.erase(rows_->records.begin() + static_cast<std::ptrdiff_t>(current_));
      SetState(DataSetState::Browse);
      ResetPosition();
      throw;
    }
  }
  // Cleared after OnNewRecord, so defaults alone do not count as a change: leaving the record then
  // cancels it instead of posting it.
  modified_ = false;
  DataChanged(nullptr);
  if (AfterInsert) AfterInsert(*this);
  if (AfterScroll) AfterScroll(*this);
}

void Dataset::Append() {
  CheckActive();
  CheckBrowseMode();
  // Rows still to be fetched would otherwise land behind the new record.
  FetchAll();
  eof_ = true;
  ForgetReadRow();  // no record is current until the new one
  Insert();
}

void Dataset::AppendRecord(const std::vector<Variant>& values) {
  CheckActive();
  if (values.size() > fields_.size())
    throw EDatabaseError(MessagePrefix() + "AppendRecord: " + std::to_string(values.size()) + " values for " +
                         std::to_string(fields_.size()) + " fields");
  Append();
  try {
    // Values go in by field position; with fewer values than fields, the rest keep NULL or what
    // OnNewRecord gave them.
    for (size_t i = 0; i < values.size(); ++i) fields_[i]->SetValue(values[i]);
    Post();
  } catch (...) {
    Cancel();  // nothing half-appended stays
    throw;
  }
}

void Dataset::Edit() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  if (!CanModify()) throw EDatabaseError(MessagePrefix() + "Cannot modify a read-only dataset");
  if (BeforeEdit) BeforeEdit(*this);
  // The backup is a full copy, from which Cancel restores the record and Post takes the old
  // values.
  rows_->editBackup = Unpack(*Current());
  modified_ = false;
  SetState(DataSetState::Edit);
  DataChanged(nullptr);
  if (AfterEdit) AfterEdit(*this);
}

// Checks the required fields, then records a cached change or applies it at once. If a check or
// the update raises, the state is still Edit or Insert and the backup is kept, so the user can
// correct the record or cancel.
void Dataset::Post() {
  CheckActive();
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError(MessagePrefix() + "Dataset not in edit or insert mode");
  UpdateLinks();
  if (BeforePost) BeforePost(*this);
  detail::Record& r = Unpack(*Current());
  for (auto& f : fields_)
    if (f->Required && r.Values().values[static_cast<size_t>(f->Index())].IsNullOrEmpty())
      throw EDatabaseError(MessagePrefix() + "Field '" + f->FieldName() + "' must have a value");
  bool inserting = state_ == DataSetState::Insert;
  if (cachedUpdates_) {
    if (inserting) {
      r.Values().status = UpdateStatus::Inserted;
      r.Values().changeSeq = ++changeSeq_;
    } else if (modified_) {
      // Only the first change of an unmodified record saves the original. A price posted as 12 and
      // then 15 over a fetched 10 keeps 10 as its original, so one update goes from 10 to 15. An
      // inserted record stays Inserted when edited again.
      if (r.Status() == UpdateStatus::Unmodified) {
        r.Values().original = std::make_shared<std::vector<Variant>>(rows_->editBackup->Values().values);
        r.Values().status = UpdateStatus::Modified;
      }
      r.Values().changeSeq = ++changeSeq_;
    }
  } else {
    detail::Record old = inserting ? r : *rows_->editBackup;
    // A copy is applied, so the stored record does not keep an original that belongs only to
    // cached changes.
    detail::Record applied = r;
    applied.Values().original = std::make_shared<std::vector<Variant>>(old.Values().values);
    ApplyRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify, applied);
  }
  rows_->editBackup.reset();
  modified_ = false;
  SetState(DataSetState::Browse);
  if (AfterPost) AfterPost(*this);
  DataChanged(nullptr);
}

void Dataset::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  if (BeforeCancel) BeforeCancel(*this);
  if (state_ == DataSetState::Insert) {
    rows_->records.erase(rows_->records.begin() + static_cast<std::ptrdiff_t>(current_));
    SetState(DataSetState::Browse);
    // Once the inserted record is gone its index may lie past the end; the cursor then takes the
    // last visible record. Otherwise the record that moved into its place is tried first.
    if (current_ >= rows_->records.size()) {
      if (rows_->records.empty()) ResetPosition();
      else {
        auto p = NextVisible(rows_->records.size() - 1, false, true);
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
    *Current() = *rows_->editBackup;
    SetState(DataSetState::Browse);
  }
  rows_->editBackup.reset();
  modified_ = false;
  KeepReadRow();
  if (AfterCancel) AfterCancel(*this);
  DataChanged(nullptr);
}

void Dataset::Delete() {
  CheckActive();
  // Deleting a record that is still being inserted just cancels the insertion; an edit is undone
  // before the record is deleted.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::Edit) Cancel();
  if (IsEmpty() || !Current() || (eof_ && bof_))
    throw EDatabaseError(MessagePrefix() + "Cannot perform this operation on an empty dataset");
  if (!CanModify()) throw EDatabaseError(MessagePrefix() + "Cannot modify a read-only dataset");
  if (BeforeDelete) BeforeDelete(*this);
  if (BeforeScroll) BeforeScroll(*this);
  detail::Record& r = Unpack(*Current());
  if (cachedUpdates_) {
    // A record inserted but not yet applied is unknown to the database, so it is dropped without a
    // pending delete.
    if (r.Status() != UpdateStatus::Inserted) {
      detail::Record gone = r;
      // A record changed earlier already carries its fetched values, which must stay: the delete
      // has to find the row as the database knows it.
      if (!gone.Values().original) gone.Values().original = std::make_shared<std::vector<Variant>>(gone.Values().values);
      gone.Values().status = UpdateStatus::Deleted;
      gone.Values().changeSeq = ++changeSeq_;
      rows_->deleted.push_back(std::move(gone));
    }
  } else {
    detail::Record gone = r;
    gone.Values().original = std::make_shared<std::vector<Variant>>(gone.Values().values);
    // Applied before the record is erased, so an error leaves it in the list.
    ApplyRecord(UpdateKind::Delete, gone);
  }
  rows_->records.erase(rows_->records.begin() + static_cast<std::ptrdiff_t>(current_));
  ForgetReadRow();
  // The following record has slid into current_, so the search includes that index; if none is
  // visible from there, the last visible one becomes current with eof_ set.
  auto n = NextVisible(current_, true, true);
  if (n) {
    current_ = *n;
    eof_ = bof_ = false;
  } else if (!rows_->records.empty()) {
    auto p = NextVisible(rows_->records.size() - 1, false, true);
    if (p) { current_ = *p; eof_ = true; bof_ = false; }
    else ResetPosition();
  } else {
    ResetPosition();
  }
  KeepReadRow();
  if (AfterDelete) AfterDelete(*this);
  Scrolled();
}

UpdateStatus Dataset::GetUpdateStatus() const {
  const detail::Record* r = Current();
  return r ? r->Status() : UpdateStatus::Unmodified;
}

void Dataset::SetCachedUpdates(bool on) {
  if (cachedUpdates_ == on) return;
  // Switching the mode on an open dataset discards the changes not yet committed.
  if (Active() && UpdatesPending()) CancelUpdates();
  cachedUpdates_ = on;
}

void Dataset::SetUpdateObject(UpdateSQL* updateObject) {
  // The link runs both ways; the old object is released only if it still points here, as it may
  // have moved to another dataset.
  if (updateObject_ && updateObject_->DataSet == this) updateObject_->DataSet = nullptr;
  updateObject_ = updateObject;
  if (updateObject_) updateObject_->DataSet = this;
}

bool Dataset::UpdatesPending() const {
  if (!rows_->deleted.empty()) return true;
  for (size_t i = 0; i < rows_->records.size(); ++i)
    if (rows_->records[i].Status() != UpdateStatus::Unmodified) return true;
  return false;
}

Database* Dataset::DatabaseForUpdates() const { return OwnDatabase(); }

void Dataset::ApplyRecord(UpdateKind kind, const detail::Record& record) {
  if (!updateObject_)
    throw EDatabaseError(MessagePrefix() + "Cannot modify a read-only dataset");
  const auto& old = record.Values().original ? *record.Values().original : record.Values().values;
  updateObject_->ApplyValues(kind, *this, record.Values().values, old);
}

// Sends pending changes in the order they were made. If a row was deleted and another inserted
// with the same key, the delete has to go first, though deleted records are gathered last. The
// statuses stay as they are until CommitUpdates, so after a failure the changes are still pending
// and can be applied again.
void Dataset::ApplyUpdates() {
  CheckActive();
  CheckBrowseMode();
  if (!cachedUpdates_) throw EDatabaseError(MessagePrefix() + "Cached updates not enabled");
  std::vector<std::pair<uint64_t, const detail::Record*>> pending;
  for (const auto& r : rows_->records)
    if (r.Status() != UpdateStatus::Unmodified) pending.emplace_back(r.Values().changeSeq, &r);
  for (const auto& r : rows_->deleted) pending.emplace_back(r.Values().changeSeq, &r);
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
  for (auto& r : rows_->records) {
    // A packed record was never changed, so it has no status or original to clear.
    if (!r.unpacked) continue;
    r.Values().status = UpdateStatus::Unmodified;
    r.Values().original.reset();
    r.Values().blobModified.reset();
  }
  rows_->deleted.clear();
}

// Undoes the changes since the last commit: inserted records go, modified ones get their original
// values back and deleted ones return. The list is rebuilt aside and then replaces the old one, so
// the cursor restarts at the first visible record.
void Dataset::CancelUpdates() {
  CheckActive();
  Cancel();
  detail::BlockList<detail::Record> kept;
  for (auto& r : rows_->records) {
    if (r.Status() == UpdateStatus::Inserted) continue;
    if (!r.unpacked) {
      kept.push_back(std::move(r));
      continue;
    }
    if (r.Values().status == UpdateStatus::Modified && r.Values().original) r.Values().values = *r.Values().original;
    r.Values().status = UpdateStatus::Unmodified;
    r.Values().original.reset();
    r.Values().blobModified.reset();
    kept.push_back(std::move(r));
  }
  for (auto& d : rows_->deleted) {
    d.Values().values = *d.Values().original;
    d.Values().original.reset();
    d.Values().status = UpdateStatus::Unmodified;
    // Goes before the first record with a higher id, which restores fetch order: id 3 returns
    // between 2 and 4.
    auto at = std::find_if(kept.begin(), kept.end(), [&](const detail::Record& k) { return k.id > d.id; });
    kept.insert(at, std::move(d));
  }
  rows_->deleted.clear();
  ForgetReadRow();
  rows_->records = std::move(kept);
  ResetPosition();
  DataChanged(nullptr);
}

// The filter text is parsed once, here; each record is then matched against
// its comparisons.
void Dataset::SetFilter(const std::string& text) {
  // Parsed into a local first, so a text that is refused leaves the old filter in force.
  auto parsed = detail::ParseFilter(text, MessagePrefix());
  // On an open dataset a field it lacks is refused now, and the filter in
  // force stays.
  if (parsed && Active()) ResolveFilterFields(*parsed);
  filter_ = text;
  filterExpression_ = std::move(parsed);
  // A filter that is switched off is only stored; it takes effect when SetFiltered turns it on.
  if (Active() && filtered_) {
    CheckBrowseMode();
    ResetPosition();
    DataChanged(nullptr);
  }
}

void Dataset::ResolveFilterFields(detail::FilterExpression& expression) {
  for (auto& group : expression.anyOf)
    for (auto& c : group) c.fieldIndex = FieldByName(c.field).Index();
  // The layout number marks which field table the indexes belong to, so they are looked up again
  // only after IndexFields has run.
  expression.layout = fieldLayout_;
}

// A record passes if all comparisons of at least one group hold: "A = 1 AND B = 2 OR C = 3" passes
// on C alone. It judges the record at current_, which IsVisible has set.
bool Dataset::MatchesFilterExpression() {
  auto& expression = *filterExpression_;
  if (expression.layout != fieldLayout_) ResolveFilterFields(expression);
  const detail::Record& r = rows_->records[current_];
  for (const auto& group : expression.anyOf) {
    bool all = true;
    for (const auto& c : group) {
      if (!c.Matches(ValueOf(r, static_cast<size_t>(c.fieldIndex)))) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

}  // namespace orvex::db

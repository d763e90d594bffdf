#pragma once
// Private to the dataset layer: how a dataset keeps its records. Fetched
// rows stay packed as the backend wrote them (a tag and 8 bytes per value,
// texts after the slots) until a record is edited or needed whole; only then
// does it hold its values as Variants.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/dataset.h"
#include "platform/db/driver.h"

namespace orvex::db::detail {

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
  // Appends `n` elements, each made by default and then given its value by
  // `fill(element, k)` for k from 0: a block at a time, without a check per
  // element. `fill` must not throw.
  template <class Fill>
  void AppendEach(size_t n, Fill fill) {
    for (size_t k = 0; k < n;) {
      if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(TakeBlock());
      T* slot = Slot(size_);
      size_t room = std::min(n - k, kPerBlock - size_ % kPerBlock);
      for (size_t j = 0; j < room; ++j) fill(*new (slot + j) T(), k + j);
      size_ += room;
      k += room;
    }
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
  // Gives the blocks back without running the destructors: only when no
  // element holds anything of its own (`owns` says whether one does, for
  // the check of a debug build).
  template <class Owns>
  void ReleaseTrivially([[maybe_unused]] Owns owns) {
#ifndef NDEBUG
    for (size_t i = 0; i < size_; ++i) assert(!owns((*this)[i]));
#endif
    for (char* b : blocks_) GiveBlock(b);
    blocks_.clear();
    size_ = 0;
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

// What a record holds once its values are taken out of the packed row
// (edited, inserted, or needed whole).
struct UnpackedRecord {
  std::vector<orvex::Variant> values;
  std::shared_ptr<std::vector<orvex::Variant>> original;  // as fetched, once changed
  std::shared_ptr<std::vector<bool>> blobModified;
  UpdateStatus status = UpdateStatus::Unmodified;
  uint64_t changeSeq = 0;
};

struct Record {
  uint64_t packedAt = 0;  // where the row is in the row store while packed
  Bookmark id = 0;
  std::unique_ptr<UnpackedRecord> unpacked;

  Record() = default;
  Record(Record&&) noexcept = default;
  Record& operator=(Record&&) noexcept = default;
  Record(const Record& o)
      : packedAt(o.packedAt), id(o.id), unpacked(o.unpacked ? std::make_unique<UnpackedRecord>(*o.unpacked) : nullptr) {}
  Record& operator=(const Record& o) {
    if (this != &o) {
      packedAt = o.packedAt;
      id = o.id;
      unpacked = o.unpacked ? std::make_unique<UnpackedRecord>(*o.unpacked) : nullptr;
    }
    return *this;
  }
  // Only for an unpacked record (see Dataset::Unpack) or a new one.
  UnpackedRecord& Values() {
    if (!unpacked) unpacked = std::make_unique<UnpackedRecord>();
    return *unpacked;
  }
  const UnpackedRecord& Values() const { return *unpacked; }
  UpdateStatus Status() const { return unpacked ? unpacked->status : UpdateStatus::Unmodified; }
};

// The packed rows of one dataset.
class RowStore : public RowWriter {
public:
  using RowWriter::Row;
  static uint32_t At32(const char* p) {
    uint32_t n;
    std::memcpy(&n, p, 4);
    return n;
  }
  // A value from its slot (tag, then the bytes at p); a text is handed out
  // as bytes of its row.
  static orvex::Variant CellValue(unsigned char tag, const char* p, const char* row, bool& isText,
                                  const char*& text, uint32_t& size) {
    using orvex::Variant;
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
  // Every value of the row at `at`.
  void Decode(uint64_t at, size_t columns, std::vector<orvex::Variant>& out) const;
};

// Everything a dataset keeps of its records.
struct DatasetRecords {
  BlockList<Record> records;
  // Whether a record of `records` may hold its values (Unpack, Insert): when
  // none does, letting the records go need not visit each one.
  bool anyUnpacked = false;
  void ClearRecords() {
    if (anyUnpacked) records.clear();
    else records.ReleaseTrivially([](const Record& r) { return r.unpacked != nullptr; });
    anyUnpacked = false;
  }
  std::vector<Record> deleted;  // cached deletions not yet committed
  RowStore store;
  // The last packed record read whole, decoded.
  std::vector<orvex::Variant> decoded;
  Bookmark decodedId = 0;
  std::optional<Record> editBackup;
};

}  // namespace orvex::db::detail

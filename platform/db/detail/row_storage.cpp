/*
 * Recycles fixed-size blocks through one mutex-guarded pool and keeps packed rows in them.
 * RowWriter draws blocks as rows grow and returns them on Clear; RowStore::Decode turns a packed
 * row back into Variants. A row lies whole within one block, so its inner offsets survive a move.
 */
#include "platform/db/detail/row_storage.h"

#include <mutex>

namespace orvex::db {

using orvex::Variant;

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
      // The block still holds its former bytes, so write before reading.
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

namespace detail {

void RowStore::Decode(uint64_t at, size_t columns, std::vector<Variant>& out) const {
  const char* row = Row(at);
  out.resize(columns);
  for (size_t i = 0; i < columns; ++i) {
    const char* slot = row + i * kSlot;
    bool isText = false;
    const char* text = nullptr;
    uint32_t size = 0;
    out[i] = CellValue(static_cast<unsigned char>(*slot), slot + 1, row, isText, text, size);
    // Copies the bytes, so the value does not depend on the block.
    if (isText) out[i] = Variant(std::string(text, size));
  }
}

}  // namespace detail

// The writer's blocks come from the same pool as the datasets' records.
void RowWriter::Clear() {
  // TakeBlock promises kBlockSize bytes, so only that size enters the pool; larger blocks are
  // freed by blocks_.clear().
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (sizes_[i] == detail::kBlockSize) detail::GiveBlock(blocks_[i].release());
  blocks_.clear();
  sizes_.clear();
  cur_ = nullptr;
  start_ = used_ = blockSize_ = 0;
}

void RowWriter::Grow(size_t n) {
  constexpr size_t kBlock = detail::kBlockSize;
  // Only the unfinished row moves; finished rows keep their positions. With 100 bytes written and
  // 20000 wanted, 20100 exceeds 16384, so the new block gets 40200.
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


}  // namespace orvex::db

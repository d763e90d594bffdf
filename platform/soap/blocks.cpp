#include "platform/soap/blocks.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/base/compiler.h"
#include "platform/base/per_thread.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_SOAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEX_SOAP_ASAN 1
#endif
#endif
#ifdef ORVEX_SOAP_ASAN
#include <sanitizer/asan_interface.h>
#define ORVEX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVEX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVEX_POISON(p, n) ((void)(p), (void)(n))
#define ORVEX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Reading a large answer makes thousands of records of one class and the XML
// library's tree in pages of 32 KB; releasing it frees them all again. From
// the allocator, each block over a kilobyte meant merging every small chunk
// freed since and a search of its sorted bins: most of what a read and its
// release cost beyond the parse. Freed blocks wait here, per thread, for the
// next of their size; a block freed on another thread than the one that
// made it joins that thread's cache. While cached, a block is poisoned for
// AddressSanitizer, so that a use after release still shows.
namespace orvex::soap::detail {

namespace {

// Sizes by 16 bytes up to a kilobyte, then by 256 up to 16 KB (a contract
// with a hundred elements is several kilobytes).
constexpr size_t kGrain = 16, kSmall = 1024, kCoarse = 256;
constexpr size_t kLargestCached = 16384;
constexpr size_t kSmallBuckets = kSmall / kGrain;
constexpr size_t kBuckets = kSmallBuckets + (kLargestCached - kSmall) / kCoarse;
constexpr size_t kMaxCachedBytes = size_t{8} << 20;  // per thread

struct CachedBlock {
  CachedBlock* next;
};

struct BlockCache {
  CachedBlock* heads[kBuckets] = {};
  size_t bytes = 0;
  ~BlockCache();
};
using Blocks = PerThread<BlockCache>;

size_t BucketOf(size_t size) {
  return size <= kSmall ? (size + kGrain - 1) / kGrain - 1 : kSmallBuckets + (size - kSmall + kCoarse - 1) / kCoarse - 1;
}
size_t BlockSize(size_t bucket) {
  return bucket < kSmallBuckets ? (bucket + 1) * kGrain : kSmall + (bucket - kSmallBuckets + 1) * kCoarse;
}

CachedBlock* Pop(CachedBlock*& head) {
  CachedBlock* b = head;
  ORVEX_UNPOISON(b, sizeof(CachedBlock));
  head = b->next;
  return b;
}

// At thread end the cached blocks go back to the allocator; records released
// by later thread or static destructors go straight to it.
BlockCache::~BlockCache() {
  for (size_t i = 0; i < kBuckets; ++i)
    while (heads[i]) {
      const size_t size = BlockSize(i);
      CachedBlock* b = Pop(heads[i]);
      ORVEX_UNPOISON(b, size);
      ::operator delete(b);
    }
}

}  // namespace

// A cached size is always asked of the allocator rounded to its bucket, so
// that once given back the block serves any size of the bucket.
void* TakeBlock(size_t size) {
  if (size > kLargestCached) return ::operator new(size);
  const size_t i = BucketOf(size), block = BlockSize(i);
  BlockCache* c = Blocks::Peek();
  if (!c || !c->heads[i]) return ::operator new(block);
  CachedBlock* b = Pop(c->heads[i]);
  ORVEX_UNPOISON(b, block);
  c->bytes -= block;
  // The next block of this size is most often asked for soon (the next item
  // of an array) and has long left the caches: its lines are fetched while
  // this one is filled.
  if (CachedBlock* next = c->heads[i])
    PrefetchRange(next, block, true);
  return b;
}

void GiveBlock(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargestCached) {
    ::operator delete(p);
    return;
  }
  const size_t i = BucketOf(size), block = BlockSize(i);
  BlockCache* c = Blocks::Get();
  if (!c || c->bytes + block > kMaxCachedBytes) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<CachedBlock*>(p);
  b->next = c->heads[i];
  c->heads[i] = b;
  c->bytes += block;
  ORVEX_POISON(b, block);
}

namespace {

// ---------------------------------------------------------------- XML memory

constexpr size_t kXmlGrain = 4096;
constexpr size_t kXmlEntries = 128;
constexpr size_t kMaxXmlBytes = size_t{16} << 20;  // per thread

// Before each piece the library gets: its size, 16 bytes to keep the
// alignment of what it is given.
struct alignas(16) XmlHeader {
  size_t size;
};

struct XmlCache {
  struct Entry {
    size_t size;
    XmlHeader* block;
  };
  Entry free[kXmlEntries];
  size_t count = 0, bytes = 0;
  ~XmlCache();
};
using XmlBlocks = PerThread<XmlCache>;

XmlCache::~XmlCache() {
  for (size_t i = 0; i < count; ++i) {
    ORVEX_UNPOISON(free[i].block, free[i].size);
    std::free(free[i].block);
  }
}

}  // namespace

void* TakeXmlMemory(size_t n) noexcept {
  if (n > SIZE_MAX / 2) return nullptr;
  const size_t size = (n + sizeof(XmlHeader) + kXmlGrain - 1) / kXmlGrain * kXmlGrain;
  XmlHeader* h = nullptr;
  if (XmlCache* cache = XmlBlocks::Peek()) {
    // The latest of a fitting size, up to twice what is asked: a document's
    // pages are of one size, and its text's copy near the last one's.
    XmlCache& c = *cache;
    for (size_t i = c.count; i-- > 0;) {
      const size_t s = c.free[i].size;
      if (s < size || s / 2 > size) continue;
      h = c.free[i].block;
      c.free[i] = c.free[--c.count];
      c.bytes -= s;
      ORVEX_UNPOISON(h, s);
      break;
    }
  }
  if (!h) {
    h = static_cast<XmlHeader*>(std::malloc(size));
    if (!h) return nullptr;
    h->size = size;
  }
  return h + 1;
}

void GiveXmlMemory(void* p) noexcept {
  if (!p) return;
  XmlHeader* h = static_cast<XmlHeader*>(p) - 1;
  const size_t size = h->size;
  if (XmlCache* cache = XmlBlocks::Get()) {
    XmlCache& c = *cache;
    if (c.count < kXmlEntries && c.bytes + size <= kMaxXmlBytes) {
      c.free[c.count++] = {size, h};
      c.bytes += size;
      ORVEX_POISON(h, size);
      return;
    }
  }
  std::free(h);
}

namespace {

// The library's copy lives inside the runtime alone, so this is the memory
// of the runtime's documents only; set before any of them is made.
[[maybe_unused]] const bool kXmlMemorySet =
    (pugi::set_memory_management_functions(TakeXmlMemory, GiveXmlMemory), true);

}  // namespace

}  // namespace orvex::soap::detail

#pragma once
// Inlining hints for the few hot paths that measured better with them; on a
// compiler that has neither form they are plain functions.
#if defined(_MSC_VER)
#define ORVEX_ALWAYS_INLINE __forceinline
#define ORVEX_NOINLINE __declspec(noinline)
#elif defined(__GNUC__) || defined(__clang__)
#define ORVEX_ALWAYS_INLINE inline __attribute__((always_inline))
#define ORVEX_NOINLINE __attribute__((noinline))
#else
#define ORVEX_ALWAYS_INLINE inline
#define ORVEX_NOINLINE
#endif

// A hint that the bytes at `p` are wanted soon (a large array walked item by
// item); nothing on a compiler without one.
#if defined(__GNUC__) || defined(__clang__)
#define ORVEX_PREFETCH(p) __builtin_prefetch(p)
#define ORVEX_PREFETCH_WRITE(p) __builtin_prefetch(p, 1)
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#define ORVEX_PREFETCH(p) _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0)
#define ORVEX_PREFETCH_WRITE(p) _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0)
#else
#define ORVEX_PREFETCH(p) ((void)(p))
#define ORVEX_PREFETCH_WRITE(p) ((void)(p))
#endif

#include <cstddef>

namespace orvex {

// Every cache line of the `n` bytes at `p`.
inline void PrefetchRange(const void* p, std::size_t n, bool forWrite) {
  const char* c = static_cast<const char*>(p);
  if (forWrite)
    for (std::size_t k = 0; k < n; k += 64) ORVEX_PREFETCH_WRITE(c + k);
  else
    for (std::size_t k = 0; k < n; k += 64) ORVEX_PREFETCH(c + k);
}

}  // namespace orvex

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

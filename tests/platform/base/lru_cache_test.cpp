#include "platform/base/lru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex {
namespace {

// A small cache traced through a script of uses: which key goes when it is
// full, and that every value leaving it is seen once by the drop hook.
TEST(LruCache, DropsTheLeastRecentlyUsedAndReportsEveryValueThatLeaves) {
  std::vector<std::string> dropped;
  LruCache<std::string, std::string> cache(3, [&](std::string& v) { dropped.push_back(v); });
  cache.Put("a", "A");
  cache.Put("b", "B");
  cache.Put("c", "C");
  ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent: b is the oldest
  cache.Put("d", "D");
  EXPECT_EQ(dropped, (std::vector<std::string>{"B"}));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_EQ(cache.Size(), 3u);

  cache.Put("c", "C2");  // a replaced value leaves too, and c becomes the most recent
  EXPECT_EQ(dropped.back(), "C");
  EXPECT_EQ(*cache.Find("c"), "C2");
  cache.Put("e", "E");  // oldest now: a (d, c and e were used after it)
  EXPECT_EQ(dropped.back(), "A");
  EXPECT_EQ(cache.Find("a"), nullptr);
  ASSERT_NE(cache.Find("d"), nullptr);

  cache.Erase("d");
  cache.Erase("nada");
  EXPECT_EQ(dropped.back(), "D");
  EXPECT_EQ(cache.Size(), 2u);
  dropped.clear();
  {
    LruCache<std::string, std::string> other(2, [&](std::string& v) { dropped.push_back(v); });
    other.Put("x", "X");
  }  // the destructor drops what is left
  EXPECT_EQ(dropped, (std::vector<std::string>{"X"}));
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(dropped.size(), 3u);  // X, then C2 and E
}

TEST(LruCache, StaysAtItsCapacityUnderManyKeys) {
  int live = 0;
  LruCache<int, int> cache(100, [&](int&) { --live; });
  for (int i = 0; i < 10000; ++i) {
    cache.Put(i, i);
    ++live;
    if (i % 3 == 0) cache.Find(i / 2);  // reuse keeps some old keys alive
  }
  EXPECT_EQ(cache.Size(), 100u);
  EXPECT_EQ(live, 100);
  ASSERT_NE(cache.Find(9999), nullptr);
  EXPECT_EQ(cache.Find(0), nullptr);
}

}  // namespace
}  // namespace orvex

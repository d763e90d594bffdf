#pragma once
// A map of bounded size that drops its least recently used entry when full:
// caches keyed by outside input (statement texts) must not grow without end.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace orvex {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
  // `onDrop` sees every value that leaves the cache (dropped, replaced,
  // erased or cleared), to free what it holds.
  explicit LruCache(std::size_t capacity, std::function<void(Value&)> onDrop = {})
      : capacity_(capacity ? capacity : 1), onDrop_(std::move(onDrop)) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;
  ~LruCache() { Clear(); }

  // The value for a key, now the most recently used; null when absent.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->second;
  }

  // Stores a value (replacing the key's old one) as the most recently used,
  // dropping the least recently used entry beyond the capacity.
  Value& Put(const Key& key, Value value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      Drop(it->second->second);
      it->second->second = std::move(value);
      entries_.splice(entries_.begin(), entries_, it->second);
      return it->second->second;
    }
    entries_.emplace_front(key, std::move(value));
    index_.emplace(key, entries_.begin());
    while (entries_.size() > capacity_) {
      auto& last = entries_.back();
      Drop(last.second);
      index_.erase(last.first);
      entries_.pop_back();
    }
    return entries_.front().second;
  }

  void Erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    Drop(it->second->second);
    entries_.erase(it->second);
    index_.erase(it);
  }

  void Clear() {
    for (auto& e : entries_) Drop(e.second);
    entries_.clear();
    index_.clear();
  }

  std::size_t Size() const { return entries_.size(); }
  std::size_t Capacity() const { return capacity_; }

private:
  void Drop(Value& v) {
    if (onDrop_) onDrop_(v);
  }

  using Entries = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  std::function<void(Value&)> onDrop_;
  Entries entries_;
  std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace orvex

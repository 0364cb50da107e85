#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKThreadSafeArray.h"

// A mutable key-to-object map that any thread may read and change: every
// operation holds the dictionary's one lock and is atomic; a sequence of them
// (a lookup, then a set) is not. Keys are kept in their `<` order, so every
// walk and every key or value list follows it. Results are new containers,
// independent of later changes.
//
// Callbacks (blocks, tests, comparators) never run under the lock: they run
// over a copy of the entries taken under it, so they may call this dictionary
// (or any other) freely; a change they make is not seen by the walk in
// progress. Enumerators and range-for (over the keys, as the platform's
// for-each loop) walk a copy too. Equality never holds two locks at once.
// A missing (null) key, or a key list and object list of unequal lengths, is a
// programming error reported once the lock is free; the operation then changes
// nothing.
template <class K, class V>
class QKMThreadSafeDictionary {
 public:
  using Map = std::map<K, V>;
  using EnumerationOptions = QKThreadSafeEnumerationOptions;
  using SortOptions = QKThreadSafeSortOptions;
  using EntryBlock = std::function<void(const K& key, const V& object, bool& stop)>;
  using EntryTest = std::function<bool(const K& key, const V& object, bool& stop)>;
  using Comparator = std::function<std::weak_ordering(const V& a, const V& b)>;

  QKMThreadSafeDictionary() = default;
  explicit QKMThreadSafeDictionary(Map entries) : QKMThreadSafeDictionary() {
    setDictionary(std::move(entries));
  }
  QKMThreadSafeDictionary(std::initializer_list<std::pair<const K, V>> entries)
      : QKMThreadSafeDictionary(Map(entries)) {}
  // The object at each position goes under the key at the same position.
  QKMThreadSafeDictionary(const std::vector<V>& objects, const std::vector<K>& keys) {
    Fault fault("QKMThreadSafeDictionary::QKMThreadSafeDictionary");
    if (!fault.require(objects.size() == keys.size(), "as many objects as keys")) return;
    Map entries;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!fault.present(keys[i]) || !fault.present(objects[i])) return;
      entries.insert_or_assign(keys[i], objects[i]);
    }
    dic_ = std::move(entries);
  }

  // Copies take the source's lock alone.
  QKMThreadSafeDictionary(const QKMThreadSafeDictionary& other) : dic_(other.snapshot()) {}
  QKMThreadSafeDictionary& operator=(const QKMThreadSafeDictionary& other) {
    if (this != &other) setDictionary(other.snapshot());
    return *this;
  }

  // Reading.

  size_t count() const {
    std::lock_guard lock(mutex_);
    return dic_.size();
  }

  std::optional<V> objectForKey(const K& key) const {
    Fault fault("QKMThreadSafeDictionary::objectForKey");
    if (!fault.present(key)) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto found = dic_.find(key);
    if (found == dic_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<V> operator[](const K& key) const { return objectForKey(key); }

  QKThreadSafeEnumerator<K> keyEnumerator() const { return QKThreadSafeEnumerator<K>(allKeys()); }

  std::vector<K> allKeys() const {
    std::lock_guard lock(mutex_);
    std::vector<K> keys;
    keys.reserve(dic_.size());
    for (const auto& entry : dic_) keys.push_back(entry.first);
    return keys;
  }

  std::vector<K> allKeysForObject(const V& object) const {
    std::lock_guard lock(mutex_);
    std::vector<K> keys;
    for (const auto& [key, value] : dic_) {
      if (value == object) keys.push_back(key);
    }
    return keys;
  }

  std::vector<V> allValues() const {
    std::lock_guard lock(mutex_);
    std::vector<V> values;
    values.reserve(dic_.size());
    for (const auto& entry : dic_) values.push_back(entry.second);
    return values;
  }

  // "{\n    key = value;\n}", as the platform prints dictionaries.
  std::string description() const requires qk_internal::TextConvertible<K> &&
      qk_internal::TextConvertible<V> {
    // Entries describe themselves outside the lock: a description may read
    // this dictionary.
    std::string out = "{\n";
    for (const auto& [key, value] : snapshot()) {
      out += "    " + qk_internal::text(key) + " = " + qk_internal::text(value) + ";\n";
    }
    return out + "}";
  }

  QKThreadSafeEnumerator<V> objectEnumerator() const {
    return QKThreadSafeEnumerator<V>(allValues());
  }

  // One object per key, in the keys' order; `notFoundMarker` for a key that
  // has none.
  std::vector<V> objectsForKeys(const std::vector<K>& keys, const V& notFoundMarker) const {
    Fault fault("QKMThreadSafeDictionary::objectsForKeys");
    std::vector<V> objects;
    if (!std::all_of(keys.begin(), keys.end(), [&](const K& key) { return fault.present(key); })) {
      return objects;
    }
    std::lock_guard lock(mutex_);
    objects.reserve(keys.size());
    for (const K& key : keys) {
      auto found = dic_.find(key);
      objects.push_back(found == dic_.end() ? notFoundMarker : found->second);
    }
    return objects;
  }

  // All objects and their keys, position for position.
  void getObjects(std::vector<V>& objects, std::vector<K>& keys) const {
    objects.clear();
    keys.clear();
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : dic_) {
      keys.push_back(key);
      objects.push_back(value);
    }
  }

  // Callbacks, over a copy taken under the lock.

  void enumerateKeysAndObjectsUsingBlock(const EntryBlock& block) const {
    enumerateKeysAndObjectsWithOptions(EnumerationOptions::kNone, block);
  }
  void enumerateKeysAndObjectsWithOptions(EnumerationOptions options,
                                          const EntryBlock& block) const {
    walk(options, [&](const K& key, const V& value, bool& stop) { block(key, value, stop); });
  }

  // The keys ordered by their objects; keys of equal objects keep their order.
  std::vector<K> keysSortedByValueUsingComparator(const Comparator& comparator) const {
    return keysSortedByValueWithOptions(SortOptions::kNone, comparator);
  }
  std::vector<K> keysSortedByValueWithOptions(SortOptions, const Comparator& comparator) const {
    Map entries = snapshot();
    std::vector<const std::pair<const K, V>*> order;
    order.reserve(entries.size());
    for (const auto& entry : entries) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [&](const auto* a, const auto* b) {
      return comparator(a->second, b->second) < 0;
    });
    std::vector<K> keys;
    keys.reserve(order.size());
    for (const auto* entry : order) keys.push_back(entry->first);
    return keys;
  }

  std::set<K> keysOfEntriesPassingTest(const EntryTest& test) const {
    return keysOfEntriesWithOptions(EnumerationOptions::kNone, test);
  }
  std::set<K> keysOfEntriesWithOptions(EnumerationOptions options, const EntryTest& test) const {
    std::set<K> keys;
    walk(options, [&](const K& key, const V& value, bool& stop) {
      if (test(key, value, stop)) keys.insert(key);
    });
    return keys;
  }

  // Changing.

  void removeObjectForKey(const K& key) {
    Fault fault("QKMThreadSafeDictionary::removeObjectForKey");
    if (!fault.present(key)) return;
    std::lock_guard lock(mutex_);
    dic_.erase(key);
  }

  // The subscript set: no object (or a null one) removes the key.
  void setObject(std::optional<V> object, const K& key) {
    Fault fault("QKMThreadSafeDictionary::setObject");
    if (!fault.present(key)) return;
    std::lock_guard lock(mutex_);
    if (object && qk_internal::isPresent(*object)) {
      dic_.insert_or_assign(key, std::move(*object));
    } else {
      dic_.erase(key);
    }
  }

  // The given entries replace those of the same keys.
  void addEntriesFromDictionary(const Map& entries) {
    Fault fault("QKMThreadSafeDictionary::addEntriesFromDictionary");
    if (!allPresent(fault, entries)) return;
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : entries) dic_.insert_or_assign(key, value);
  }

  void removeAllObjects() {
    std::lock_guard lock(mutex_);
    dic_.clear();
  }

  void removeObjectsForKeys(const std::vector<K>& keys) {
    Fault fault("QKMThreadSafeDictionary::removeObjectsForKeys");
    if (!std::all_of(keys.begin(), keys.end(), [&](const K& key) { return fault.present(key); })) {
      return;
    }
    std::lock_guard lock(mutex_);
    for (const K& key : keys) dic_.erase(key);
  }

  void setDictionary(Map entries) {
    Fault fault("QKMThreadSafeDictionary::setDictionary");
    if (!allPresent(fault, entries)) return;
    std::lock_guard lock(mutex_);
    dic_ = std::move(entries);
  }

  // Identity and copying.

  // Only thread-safe dictionaries compare: there is deliberately no
  // comparison with a plain map. The argument's entries are copied under its
  // lock, then compared under ours, so two threads comparing a pair in
  // opposite directions never wait on each other.
  bool isEqualToDictionary(const QKMThreadSafeDictionary& other) const {
    if (&other == this) return true;
    Map theirs = other.snapshot();
    std::lock_guard lock(mutex_);
    return dic_ == theirs;
  }
  bool isEqual(const QKMThreadSafeDictionary& other) const { return isEqualToDictionary(other); }
  bool operator==(const QKMThreadSafeDictionary& other) const { return isEqualToDictionary(other); }

  // The count, as the platform's dictionaries hash: equal ones hash alike.
  size_t hash() const { return count(); }

  // Both give a new, independent, mutable thread-safe dictionary.
  QKMThreadSafeDictionary copy() const { return QKMThreadSafeDictionary(snapshot()); }
  QKMThreadSafeDictionary mutableCopy() const { return copy(); }

  // Range-for yields the keys.
  QKThreadSafeIterator<K> begin() const {
    return QKThreadSafeIterator<K>(std::make_shared<const std::vector<K>>(allKeys()));
  }
  QKThreadSafeSentinel end() const { return {}; }

 private:
  using Fault = qk_internal::DeferredProgrammingError;

  Map snapshot() const {
    std::lock_guard lock(mutex_);
    return dic_;
  }

  // Entries with a null object are a programming error too: the dictionary
  // never holds one.
  static bool allPresent(Fault& fault, const Map& entries) {
    return std::all_of(entries.begin(), entries.end(), [&](const auto& entry) {
      return fault.present(entry.first) && fault.present(entry.second);
    });
  }

  // Calls `step` for each entry of a copy, in key order (reversed with
  // kReverse), until it sets its stop flag.
  template <class Step>
  void walk(EnumerationOptions options, Step step) const {
    const Map entries = snapshot();
    bool stop = false;
    auto visit = [&](auto first, auto last) {
      for (; first != last && !stop; ++first) step(first->first, first->second, stop);
    };
    if (qk_internal::has(options, EnumerationOptions::kReverse)) {
      visit(entries.rbegin(), entries.rend());
    } else {
      visit(entries.begin(), entries.end());
    }
  }

  mutable std::mutex mutex_;
  Map dic_;
};

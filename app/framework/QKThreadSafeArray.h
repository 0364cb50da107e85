#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSURL.h"

// A run of indexes: `length` elements from `location`.
struct QKThreadSafeRange {
  size_t location = 0;
  size_t length = 0;
};

using QKThreadSafeIndexSet = std::set<size_t>;

// kConcurrent is a hint the platform may ignore, and here it does: blocks run
// one after another on the caller's thread.
enum class QKThreadSafeEnumerationOptions : unsigned {
  kNone = 0,
  kConcurrent = 1u << 0,
  kReverse = 1u << 1,
};

// Sorting is always stable here, so kStable and kConcurrent change nothing.
enum class QKThreadSafeSortOptions : unsigned {
  kNone = 0,
  kConcurrent = 1u << 0,
  kStable = 1u << 4,
};

enum class QKThreadSafeSearchOptions : unsigned {
  kNone = 0,
  kFirstEqual = 1u << 8,
  kLastEqual = 1u << 9,
  kInsertionIndex = 1u << 10,
};

template <class E>
concept QKThreadSafeFlags = std::is_same_v<E, QKThreadSafeEnumerationOptions> ||
    std::is_same_v<E, QKThreadSafeSortOptions> || std::is_same_v<E, QKThreadSafeSearchOptions>;

template <QKThreadSafeFlags E>
constexpr E operator|(E a, E b) {
  return static_cast<E>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

namespace qk_internal {

template <QKThreadSafeFlags E>
constexpr bool has(E options, E flag) {
  return (static_cast<unsigned>(options) & static_cast<unsigned>(flag)) != 0;
}

template <class T>
struct IsSharedPointer : std::false_type {};
template <class U>
struct IsSharedPointer<std::shared_ptr<U>> : std::true_type {};

// Elements and keys that can be null stand for object references, which the
// containers never hold missing.
template <class T>
concept Nullable = std::is_pointer_v<T> || IsSharedPointer<T>::value;

template <class T>
bool isPresent(const T& value) {
  if constexpr (Nullable<T>) {
    return value != nullptr;
  } else {
    return true;
  }
}

template <class T>
concept HasDescription = requires(const T& value) {
  { value.description() } -> std::convertible_to<std::string>;
};

// A reference to an object that describes itself.
template <class T>
concept DescribedReference = Nullable<T> && requires(const T& value) {
  { value->description() } -> std::convertible_to<std::string>;
};

template <class T>
concept TextConvertible = std::convertible_to<const T&, std::string_view> || HasDescription<T> ||
                          DescribedReference<T> ||
                          requires(std::ostream& out, const T& value) { out << value; };

// The text the platform prints for an element: strings as they are, numbers
// in their shortest form, objects by their description.
template <TextConvertible T>
std::string text(const T& value) {
  if constexpr (std::convertible_to<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (HasDescription<T>) {
    return value.description();
  } else if constexpr (DescribedReference<T>) {
    return value ? value->description() : "(null)";
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

inline std::mt19937_64& randomSource() {
  thread_local std::mt19937_64 source{std::random_device{}()};
  return source;
}

// A draw in [0, bound), bound > 0.
inline size_t randomBelow(size_t bound) {
  return std::uniform_int_distribution<size_t>(0, bound - 1)(randomSource());
}

// A mistake of the caller found while a container's lock is held. Declare it
// before the lock guard: it reports when the scope ends, after the guard has
// freed the lock, so a release build (which carries on) finds the container
// usable, and nothing outside runs under the lock.
class DeferredProgrammingError {
 public:
  explicit DeferredProgrammingError(const char* where) : where_(where) {}
  DeferredProgrammingError(const DeferredProgrammingError&) = delete;
  DeferredProgrammingError& operator=(const DeferredProgrammingError&) = delete;
  ~DeferredProgrammingError() {
    if (!message_.empty()) platform::programmingError(std::string(where_) + ": " + message_);
  }

  // Each check answers whether the argument is good; the first failure is
  // the one reported.
  bool require(bool ok, const std::string& message) {
    if (!ok && message_.empty()) message_ = message;
    return ok;
  }
  // `limit` is the count, or the count + 1 where an index may append.
  bool index(size_t index, size_t limit) {
    return require(index < limit,
                   "index " + std::to_string(index) + " not below " + std::to_string(limit));
  }
  bool range(QKThreadSafeRange range, size_t count) {
    return require(range.location <= count && range.length <= count - range.location,
                   "range {" + std::to_string(range.location) + ", " +
                       std::to_string(range.length) + "} beyond count " + std::to_string(count));
  }
  bool indexes(const QKThreadSafeIndexSet& indexes, size_t limit) {
    return indexes.empty() || index(*indexes.rbegin(), limit);
  }
  template <class T>
  bool present(const T& value) {
    return require(isPresent(value), "missing object");
  }
  template <class T>
  bool allPresent(const std::vector<T>& values) {
    return require(std::all_of(values.begin(), values.end(), isPresent<T>), "missing object");
  }

 private:
  const char* where_;
  std::string message_;
};

}  // namespace qk_internal

// Walks the copy of a container's contents taken when the walk began.
template <class T>
class QKThreadSafeEnumerator {
 public:
  explicit QKThreadSafeEnumerator(std::vector<T> items) : items_(std::move(items)) {}

  std::optional<T> nextObject() {
    if (next_ >= items_.size()) return std::nullopt;
    return items_[next_++];
  }

  // The elements not handed out yet.
  std::vector<T> allObjects() {
    std::vector<T> rest(items_.begin() + static_cast<std::ptrdiff_t>(next_), items_.end());
    next_ = items_.size();
    return rest;
  }

 private:
  std::vector<T> items_;
  size_t next_ = 0;
};

struct QKThreadSafeSentinel {};

// The range-for iterator of the containers: begin() copies the contents under
// the lock and the iterator owns that copy, so writers never disturb a loop.
template <class T>
class QKThreadSafeIterator {
 public:
  using value_type = T;
  using difference_type = std::ptrdiff_t;

  QKThreadSafeIterator() = default;
  explicit QKThreadSafeIterator(std::shared_ptr<const std::vector<T>> items)
      : items_(std::move(items)) {}

  const T& operator*() const { return (*items_)[index_]; }
  const T* operator->() const { return &(*items_)[index_]; }
  QKThreadSafeIterator& operator++() {
    ++index_;
    return *this;
  }
  void operator++(int) { ++index_; }

  friend bool operator==(const QKThreadSafeIterator& it, QKThreadSafeSentinel) {
    return !it.items_ || it.index_ >= it.items_->size();
  }

 private:
  std::shared_ptr<const std::vector<T>> items_;
  size_t index_ = 0;
};

// An ordered, mutable array that any thread may read and change: every
// operation holds the array's one lock and is atomic; a sequence of them is
// not (use qk_popFirstObject, qk_objectOrNilAtIndex and the like for one step).
// Array results are new vectors, independent of later changes.
//
// Callbacks (blocks, tests, and the comparators of the sorted copies and the
// binary search) run over a copy of the contents taken under the lock, with
// the lock released, so they may call this array, or any other, freely; a
// change they make is not seen by the walk in progress. The one exception is
// the comparator of an in-place sort, which runs under the lock so that the
// sort stays atomic; the lock is recursive so that this comparator may still
// read the array, and a change it makes to the array is a programming error.
// Enumerators and range-for walk a copy too. Equality never holds two locks at
// once. Bad indexes and ranges, and missing (null) elements, are programming
// errors reported once the lock is free; the operation then changes nothing.
template <class T>
class QKThreadSafeArray {
 public:
  using Range = QKThreadSafeRange;
  using IndexSet = QKThreadSafeIndexSet;
  using EnumerationOptions = QKThreadSafeEnumerationOptions;
  using SortOptions = QKThreadSafeSortOptions;
  using SearchOptions = QKThreadSafeSearchOptions;
  using Block = std::function<void(const T& object, size_t index, bool& stop)>;
  using Test = std::function<bool(const T& object, size_t index, bool& stop)>;
  using Comparator = std::function<std::weak_ordering(const T& a, const T& b)>;

  QKThreadSafeArray() = default;
  explicit QKThreadSafeArray(std::vector<T> objects) {
    Fault fault("QKThreadSafeArray::QKThreadSafeArray");
    if (fault.allPresent(objects)) arr_ = std::move(objects);
  }
  QKThreadSafeArray(std::initializer_list<T> objects)
      : QKThreadSafeArray(std::vector<T>(objects)) {}
  static QKThreadSafeArray withCapacity(size_t capacity) {
    std::vector<T> storage;
    storage.reserve(capacity);
    return QKThreadSafeArray(std::move(storage));
  }

  // The elements of a property-list array file, or of a file URL; nothing
  // when the file cannot be read or holds no array.
  static std::optional<QKThreadSafeArray> withContentsOfFile(const std::string& path)
    requires std::is_same_v<T, Json>
  {
    auto data = platform::NSFileManager::defaultManager().contentsAtPath(path);
    if (!data) return std::nullopt;
    auto list = platform::NSPropertyListSerialization::propertyListWithData(*data);
    if (!list || !list->is_array()) return std::nullopt;
    return QKThreadSafeArray(list->template get<std::vector<Json>>());
  }
  static std::optional<QKThreadSafeArray> withContentsOfURL(const platform::NSURL& url)
    requires std::is_same_v<T, Json>
  {
    auto path = url.path();
    if (!url.isFileURL() || !path) return std::nullopt;
    return withContentsOfFile(*path);
  }

  // Copies take the source's lock alone.
  QKThreadSafeArray(const QKThreadSafeArray& other) : arr_(other.getObjects()) {}
  QKThreadSafeArray& operator=(const QKThreadSafeArray& other) {
    if (this != &other) setArray(other.getObjects());
    return *this;
  }

  // Reading.

  size_t count() const {
    std::lock_guard lock(mutex_);
    return arr_.size();
  }

  T objectAtIndex(size_t index) const {
    Fault fault("QKThreadSafeArray::objectAtIndex");
    std::lock_guard lock(mutex_);
    if (!fault.index(index, arr_.size())) return T{};
    return arr_[index];
  }
  T operator[](size_t index) const { return objectAtIndex(index); }

  std::vector<T> arrayByAddingObject(const T& object) const {
    Fault fault("QKThreadSafeArray::arrayByAddingObject");
    std::lock_guard lock(mutex_);
    std::vector<T> result = arr_;
    if (fault.present(object)) result.push_back(object);
    return result;
  }

  std::vector<T> arrayByAddingObjectsFromArray(const std::vector<T>& objects) const {
    Fault fault("QKThreadSafeArray::arrayByAddingObjectsFromArray");
    std::lock_guard lock(mutex_);
    std::vector<T> result = arr_;
    if (fault.allPresent(objects)) result.insert(result.end(), objects.begin(), objects.end());
    return result;
  }

  std::string componentsJoinedByString(std::string_view separator) const
    requires qk_internal::TextConvertible<T>
  {
    // Elements describe themselves outside the lock: a description may read
    // this array.
    std::string joined;
    bool first = true;
    for (const T& object : getObjects()) {
      if (!first) joined += separator;
      joined += qk_internal::text(object);
      first = false;
    }
    return joined;
  }

  bool containsObject(const T& object) const {
    std::lock_guard lock(mutex_);
    return std::find(arr_.begin(), arr_.end(), object) != arr_.end();
  }

  // "(\n    a,\n    b\n)", as the platform prints arrays.
  std::string description() const requires qk_internal::TextConvertible<T> {
    std::string out = "(";
    bool first = true;
    for (const T& object : getObjects()) {
      out += first ? "\n    " : ",\n    ";
      out += qk_internal::text(object);
      first = false;
    }
    return out + "\n)";
  }

  std::optional<T> firstObjectCommonWithArray(const std::vector<T>& objects) const {
    std::lock_guard lock(mutex_);
    for (const T& mine : arr_) {
      if (std::find(objects.begin(), objects.end(), mine) != objects.end()) return mine;
    }
    return std::nullopt;
  }

  std::vector<T> getObjects() const {
    std::lock_guard lock(mutex_);
    return arr_;
  }
  std::vector<T> getObjects(Range range) const {
    return slice("QKThreadSafeArray::getObjects", range);
  }

  std::optional<size_t> indexOfObject(const T& object) const {
    std::lock_guard lock(mutex_);
    return find(Range{0, arr_.size()}, [&](const T& mine) { return mine == object; });
  }
  std::optional<size_t> indexOfObject(const T& object, Range range) const {
    Fault fault("QKThreadSafeArray::indexOfObject");
    std::lock_guard lock(mutex_);
    if (!fault.range(range, arr_.size())) return std::nullopt;
    return find(range, [&](const T& mine) { return mine == object; });
  }

  // Identity has a meaning only for object references: the same object.
  std::optional<size_t> indexOfObjectIdenticalTo(const T& object) const
    requires qk_internal::Nullable<T>
  {
    return indexOfObject(object);
  }
  std::optional<size_t> indexOfObjectIdenticalTo(const T& object, Range range) const
    requires qk_internal::Nullable<T>
  {
    return indexOfObject(object, range);
  }

  std::optional<T> firstObject() const {
    std::lock_guard lock(mutex_);
    if (arr_.empty()) return std::nullopt;
    return arr_.front();
  }
  std::optional<T> lastObject() const {
    std::lock_guard lock(mutex_);
    if (arr_.empty()) return std::nullopt;
    return arr_.back();
  }

  QKThreadSafeEnumerator<T> objectEnumerator() const {
    return QKThreadSafeEnumerator<T>(getObjects());
  }
  QKThreadSafeEnumerator<T> reverseObjectEnumerator() const {
    std::vector<T> items = getObjects();
    std::reverse(items.begin(), items.end());
    return QKThreadSafeEnumerator<T>(std::move(items));
  }

  std::vector<T> subarrayWithRange(Range range) const {
    return slice("QKThreadSafeArray::subarrayWithRange", range);
  }

  std::vector<T> objectsAtIndexes(const IndexSet& indexes) const {
    Fault fault("QKThreadSafeArray::objectsAtIndexes");
    std::lock_guard lock(mutex_);
    std::vector<T> result;
    if (!fault.indexes(indexes, arr_.size())) return result;
    for (size_t index : indexes) result.push_back(arr_[index]);
    return result;
  }

  // Callbacks, over a copy taken under the lock.

  void enumerateObjectsUsingBlock(const Block& block) const {
    enumerateObjectsWithOptions(EnumerationOptions::kNone, block);
  }
  void enumerateObjectsWithOptions(EnumerationOptions options, const Block& block) const {
    std::vector<T> items = getObjects();
    visit(items, allIndexes(items.size()), options, block);
  }
  void enumerateObjectsAtIndexes(const IndexSet& indexes,
                                 EnumerationOptions options,
                                 const Block& block) const {
    std::vector<T> items = getObjects();
    Fault fault("QKThreadSafeArray::enumerateObjectsAtIndexes");
    if (!fault.indexes(indexes, items.size())) return;
    visit(items, {indexes.begin(), indexes.end()}, options, block);
  }

  std::optional<size_t> indexOfObjectPassingTest(const Test& test) const {
    return indexOfObjectWithOptions(EnumerationOptions::kNone, test);
  }
  std::optional<size_t> indexOfObjectWithOptions(EnumerationOptions options,
                                                 const Test& test) const {
    std::vector<T> items = getObjects();
    return firstPassing(items, allIndexes(items.size()), options, test);
  }
  std::optional<size_t> indexOfObjectAtIndexes(const IndexSet& indexes,
                                               EnumerationOptions options,
                                               const Test& test) const {
    std::vector<T> items = getObjects();
    Fault fault("QKThreadSafeArray::indexOfObjectAtIndexes");
    if (!fault.indexes(indexes, items.size())) return std::nullopt;
    return firstPassing(items, {indexes.begin(), indexes.end()}, options, test);
  }

  IndexSet indexesOfObjectsPassingTest(const Test& test) const {
    return indexesOfObjectsWithOptions(EnumerationOptions::kNone, test);
  }
  IndexSet indexesOfObjectsWithOptions(EnumerationOptions options, const Test& test) const {
    std::vector<T> items = getObjects();
    return allPassing(items, allIndexes(items.size()), options, test);
  }
  IndexSet indexesOfObjectsAtIndexes(const IndexSet& indexes,
                                     EnumerationOptions options,
                                     const Test& test) const {
    std::vector<T> items = getObjects();
    Fault fault("QKThreadSafeArray::indexesOfObjectsAtIndexes");
    if (!fault.indexes(indexes, items.size())) return {};
    return allPassing(items, {indexes.begin(), indexes.end()}, options, test);
  }

  std::vector<T> sortedArrayUsingComparator(const Comparator& comparator) const {
    return sortedArrayWithOptions(SortOptions::kNone, comparator);
  }
  std::vector<T> sortedArrayWithOptions(SortOptions, const Comparator& comparator) const {
    std::vector<T> items = getObjects();
    sortItems(items, comparator);
    return items;
  }

  // Binary search of `object` in the sorted `range`. With kInsertionIndex the
  // answer is where to insert it (after the equal ones with kLastEqual), else
  // the index of an equal element (the first or last with those options).
  std::optional<size_t> indexOfObject(const T& object,
                                      Range range,
                                      SearchOptions options,
                                      const Comparator& comparator) const {
    const bool firstEqual = qk_internal::has(options, SearchOptions::kFirstEqual);
    const bool lastEqual = qk_internal::has(options, SearchOptions::kLastEqual);
    Fault fault("QKThreadSafeArray::indexOfObject");
    if (!fault.require(!(firstEqual && lastEqual), "kFirstEqual and kLastEqual together")) {
      return std::nullopt;
    }
    std::vector<T> items = slice("QKThreadSafeArray::indexOfObject", range);
    if (items.size() != range.length) return std::nullopt;  // bad range, reported
    auto before = [&](const T& a, const T& b) { return comparator(a, b) < 0; };
    auto lower = std::lower_bound(items.begin(), items.end(), object, before);
    auto upper = lastEqual ? std::upper_bound(lower, items.end(), object, before) : lower;
    auto at = [&](auto it) { return range.location + static_cast<size_t>(it - items.begin()); };
    if (qk_internal::has(options, SearchOptions::kInsertionIndex)) return at(upper);
    if (lastEqual) {
      if (upper == lower) return std::nullopt;
      return at(upper - 1);
    }
    if (lower == items.end() || comparator(*lower, object) != 0) return std::nullopt;
    return at(lower);
  }

  // Changing.

  void addObject(const T& object) {
    Fault fault("QKThreadSafeArray::addObject");
    auto lock = lockForWriting();
    if (fault.present(object)) arr_.push_back(object);
  }

  void insertObject(const T& object, size_t index) {
    Fault fault("QKThreadSafeArray::insertObject");
    auto lock = lockForWriting();
    if (fault.present(object) && fault.index(index, arr_.size() + 1))
      arr_.insert(at(index), object);
  }

  // An empty array stays as it is.
  void removeLastObject() {
    auto lock = lockForWriting();
    if (!arr_.empty()) arr_.pop_back();
  }

  void removeObjectAtIndex(size_t index) {
    Fault fault("QKThreadSafeArray::removeObjectAtIndex");
    auto lock = lockForWriting();
    if (fault.index(index, arr_.size())) arr_.erase(at(index));
  }

  void replaceObjectAtIndex(size_t index, const T& object) {
    Fault fault("QKThreadSafeArray::replaceObjectAtIndex");
    auto lock = lockForWriting();
    if (fault.index(index, arr_.size()) && fault.present(object)) arr_[index] = object;
  }

  void addObjectsFromArray(const std::vector<T>& objects) {
    Fault fault("QKThreadSafeArray::addObjectsFromArray");
    auto lock = lockForWriting();
    if (fault.allPresent(objects)) arr_.insert(arr_.end(), objects.begin(), objects.end());
  }

  void exchangeObjectAtIndex(size_t index, size_t otherIndex) {
    Fault fault("QKThreadSafeArray::exchangeObjectAtIndex");
    auto lock = lockForWriting();
    if (fault.index(index, arr_.size()) && fault.index(otherIndex, arr_.size())) {
      std::swap(arr_[index], arr_[otherIndex]);
    }
  }

  void removeAllObjects() {
    auto lock = lockForWriting();
    arr_.clear();
  }

  // Removes every element equal to `object` (within `range`).
  void removeObject(const T& object) {
    auto lock = lockForWriting();
    eraseIf(Range{0, arr_.size()}, [&](const T& mine) { return mine == object; });
  }
  void removeObject(const T& object, Range range) {
    Fault fault("QKThreadSafeArray::removeObject");
    auto lock = lockForWriting();
    if (fault.range(range, arr_.size())) {
      eraseIf(range, [&](const T& mine) { return mine == object; });
    }
  }

  void removeObjectIdenticalTo(const T& object) requires qk_internal::Nullable<T> {
    removeObject(object);
  }
  void removeObjectIdenticalTo(const T& object, Range range) requires qk_internal::Nullable<T> {
    removeObject(object, range);
  }

  void removeObjectsInArray(const std::vector<T>& objects) {
    auto lock = lockForWriting();
    eraseIf(Range{0, arr_.size()}, [&](const T& mine) {
      return std::find(objects.begin(), objects.end(), mine) != objects.end();
    });
  }

  void removeObjectsInRange(Range range) {
    Fault fault("QKThreadSafeArray::removeObjectsInRange");
    auto lock = lockForWriting();
    if (fault.range(range, arr_.size())) arr_.erase(at(range.location), end(range));
  }

  // Replaces the elements in `range` with those of `otherRange` of `objects`.
  void replaceObjectsInRange(Range range, const std::vector<T>& objects, Range otherRange) {
    Fault fault("QKThreadSafeArray::replaceObjectsInRange");
    auto lock = lockForWriting();
    if (!fault.range(range, arr_.size()) || !fault.range(otherRange, objects.size()) ||
        !fault.allPresent(objects)) {
      return;
    }
    auto from = objects.begin() + static_cast<std::ptrdiff_t>(otherRange.location);
    std::vector<T> replacement(from, from + static_cast<std::ptrdiff_t>(otherRange.length));
    arr_.erase(at(range.location), end(range));
    arr_.insert(at(range.location), replacement.begin(), replacement.end());
  }
  void replaceObjectsInRange(Range range, const std::vector<T>& objects) {
    replaceObjectsInRange(range, objects, Range{0, objects.size()});
  }

  void setArray(std::vector<T> objects) {
    Fault fault("QKThreadSafeArray::setArray");
    auto lock = lockForWriting();
    if (fault.allPresent(objects)) arr_ = std::move(objects);
  }

  // Each object goes to its index in the array that results, in ascending
  // order of the indexes.
  void insertObjects(const std::vector<T>& objects, const IndexSet& indexes) {
    Fault fault("QKThreadSafeArray::insertObjects");
    auto lock = lockForWriting();
    if (!fault.require(objects.size() == indexes.size(), "as many objects as indexes") ||
        !fault.allPresent(objects) || !fault.indexes(indexes, arr_.size() + indexes.size())) {
      return;
    }
    auto object = objects.begin();
    for (size_t index : indexes) arr_.insert(at(index), *object++);
  }

  void removeObjectsAtIndexes(const IndexSet& indexes) {
    Fault fault("QKThreadSafeArray::removeObjectsAtIndexes");
    auto lock = lockForWriting();
    if (!fault.indexes(indexes, arr_.size())) return;
    for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) arr_.erase(at(*index));
  }

  void replaceObjectsAtIndexes(const IndexSet& indexes, const std::vector<T>& objects) {
    Fault fault("QKThreadSafeArray::replaceObjectsAtIndexes");
    auto lock = lockForWriting();
    if (!fault.require(objects.size() == indexes.size(), "as many objects as indexes") ||
        !fault.allPresent(objects) || !fault.indexes(indexes, arr_.size())) {
      return;
    }
    auto object = objects.begin();
    for (size_t index : indexes) arr_[index] = *object++;
  }

  // The subscript set: an index equal to the count appends.
  void setObject(const T& object, size_t index) {
    Fault fault("QKThreadSafeArray::setObject");
    auto lock = lockForWriting();
    if (!fault.present(object) || !fault.index(index, arr_.size() + 1)) return;
    if (index == arr_.size()) {
      arr_.push_back(object);
    } else {
      arr_[index] = object;
    }
  }

  void sortUsingComparator(const Comparator& comparator) {
    sortWithOptions(SortOptions::kNone, comparator);
  }
  void sortWithOptions(SortOptions, const Comparator& comparator) {
    Fault fault("QKThreadSafeArray::sortWithOptions");
    auto lock = lockForWriting();
    // Sorts a copy, so that a comparator reading this array sees it whole.
    std::vector<T> sorted = arr_;
    const uint64_t writes = writes_;
    sortItems(sorted, comparator);
    if (fault.require(writes == writes_, "the comparator changed the array it sorts")) {
      arr_ = std::move(sorted);
    }
  }

  // Helpers, each in one hold of the lock.

  std::optional<T> qk_randomObject() const {
    std::lock_guard lock(mutex_);
    if (arr_.empty()) return std::nullopt;
    return arr_[qk_internal::randomBelow(arr_.size())];
  }

  std::optional<T> qk_objectOrNilAtIndex(size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= arr_.size()) return std::nullopt;
    return arr_[index];
  }

  void qk_removeFirstObject() {
    auto lock = lockForWriting();
    if (!arr_.empty()) arr_.erase(arr_.begin());
  }

  std::optional<T> qk_popFirstObject() {
    auto lock = lockForWriting();
    if (arr_.empty()) return std::nullopt;
    T first = std::move(arr_.front());
    arr_.erase(arr_.begin());
    return first;
  }

  std::optional<T> qk_popLastObject() {
    auto lock = lockForWriting();
    if (arr_.empty()) return std::nullopt;
    T last = std::move(arr_.back());
    arr_.pop_back();
    return last;
  }

  // These three answer the count afterwards; no array given changes nothing.
  size_t qk_appendObjects(const std::optional<std::vector<T>>& objects) {
    return insertAt("QKThreadSafeArray::qk_appendObjects", std::nullopt, objects);
  }
  size_t qk_preappendObjects(const std::optional<std::vector<T>>& objects) {
    return insertAt("QKThreadSafeArray::qk_preappendObjects", 0, objects);
  }
  // The index must be at most the count.
  size_t qk_insertObjects(const std::optional<std::vector<T>>& objects, size_t index) {
    return insertAt("QKThreadSafeArray::qk_insertObjects", index, objects);
  }

  void qk_reverse() {
    auto lock = lockForWriting();
    std::reverse(arr_.begin(), arr_.end());
  }

  // Fisher-Yates from the top.
  void qk_shuffle() {
    auto lock = lockForWriting();
    for (size_t n = arr_.size(); n >= 2; --n) {
      std::swap(arr_[n - 1], arr_[qk_internal::randomBelow(n)]);
    }
  }

  // Identity and copying.

  // Only thread-safe arrays compare: there is deliberately no comparison with
  // a plain vector. The argument's contents are copied under its lock, then
  // compared under ours, so two threads comparing a pair in opposite
  // directions never wait on each other.
  bool isEqualToArray(const QKThreadSafeArray& other) const {
    if (&other == this) return true;
    std::vector<T> theirs = other.getObjects();
    std::lock_guard lock(mutex_);
    return arr_ == theirs;
  }
  bool isEqual(const QKThreadSafeArray& other) const { return isEqualToArray(other); }
  bool operator==(const QKThreadSafeArray& other) const { return isEqualToArray(other); }

  // The count, as the platform's arrays hash: equal arrays hash alike.
  size_t hash() const { return count(); }

  // Both give a new, independent, mutable thread-safe array.
  QKThreadSafeArray copy() const { return QKThreadSafeArray(getObjects()); }
  QKThreadSafeArray mutableCopy() const { return copy(); }

  QKThreadSafeIterator<T> begin() const {
    return QKThreadSafeIterator<T>(std::make_shared<const std::vector<T>>(getObjects()));
  }
  QKThreadSafeSentinel end() const { return {}; }

 private:
  using Fault = qk_internal::DeferredProgrammingError;
  using Iterator = typename std::vector<T>::iterator;

  std::unique_lock<std::recursive_mutex> lockForWriting() {
    std::unique_lock lock(mutex_);
    ++writes_;
    return lock;
  }

  Iterator at(size_t index) { return arr_.begin() + static_cast<std::ptrdiff_t>(index); }
  Iterator end(Range range) { return at(range.location + range.length); }

  std::vector<T> slice(const char* operation, Range range) const {
    Fault fault(operation);
    std::lock_guard lock(mutex_);
    if (!fault.range(range, arr_.size())) return {};
    auto from = arr_.begin() + static_cast<std::ptrdiff_t>(range.location);
    return std::vector<T>(from, from + static_cast<std::ptrdiff_t>(range.length));
  }

  template <class Predicate>
  std::optional<size_t> find(Range range, Predicate matches) const {
    for (size_t i = range.location; i < range.location + range.length; ++i) {
      if (matches(arr_[i])) return i;
    }
    return std::nullopt;
  }

  template <class Predicate>
  void eraseIf(Range range, Predicate matches) {
    arr_.erase(std::remove_if(at(range.location), end(range), matches), end(range));
  }

  // Inserts at `index`, or appends without one; answers the count afterwards.
  size_t insertAt(const char* where,
                  std::optional<size_t> index,
                  const std::optional<std::vector<T>>& objects) {
    Fault fault(where);
    auto lock = lockForWriting();
    const size_t to = index.value_or(arr_.size());
    if (objects && fault.index(to, arr_.size() + 1) && fault.allPresent(*objects)) {
      arr_.insert(at(to), objects->begin(), objects->end());
    }
    return arr_.size();
  }

  static std::vector<size_t> allIndexes(size_t count) {
    std::vector<size_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), size_t{0});
    return indexes;
  }

  // Calls `step` for the indexes in order (reversed with kReverse) until it
  // sets its stop flag.
  template <class Step>
  static void walk(std::vector<size_t> order, EnumerationOptions options, Step step) {
    if (qk_internal::has(options, EnumerationOptions::kReverse)) {
      std::reverse(order.begin(), order.end());
    }
    bool stop = false;
    for (size_t index : order) {
      step(index, stop);
      if (stop) return;
    }
  }
  static void visit(const std::vector<T>& items,
                    std::vector<size_t> order,
                    EnumerationOptions options,
                    const Block& block) {
    walk(std::move(order), options,
         [&](size_t index, bool& stop) { block(items[index], index, stop); });
  }

  static std::optional<size_t> firstPassing(const std::vector<T>& items,
                                            std::vector<size_t> order,
                                            EnumerationOptions options,
                                            const Test& test) {
    std::optional<size_t> found;
    walk(std::move(order), options, [&](size_t index, bool& stop) {
      if (test(items[index], index, stop)) {
        found = index;
        stop = true;
      }
    });
    return found;
  }

  static IndexSet allPassing(const std::vector<T>& items,
                             std::vector<size_t> order,
                             EnumerationOptions options,
                             const Test& test) {
    IndexSet passing;
    walk(std::move(order), options, [&](size_t index, bool& stop) {
      if (test(items[index], index, stop)) passing.insert(index);
    });
    return passing;
  }

  static void sortItems(std::vector<T>& items, const Comparator& comparator) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return comparator(a, b) < 0; });
  }

  mutable std::recursive_mutex mutex_;
  std::vector<T> arr_;
  uint64_t writes_ = 0;  // changes so far; tells an in-place sort it was disturbed
};

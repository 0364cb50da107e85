#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/JsonFwd.h"

// Array helpers that tolerate bad indexes and missing elements, for Json
// arrays and for std::vector. Not synchronised: one thread at a time uses an
// array (QKThreadSafeArray offers the same under its lock). Callbacks run on
// the calling thread, once per element, in order.
//
// A missing element is a null pointer (for vectors of pointers), nullopt, or
// for Json a null pointer or nullopt; the JSON null is the null marker, an
// element like any other. The mutating Json forms turn a null Json into an
// array on the first insertion and leave a Json that is neither alone; the
// count of a Json that is not an array is 0.
//
// Property lists of arrays are written by qk_plistData / qk_plistString
// (QKDictionaryHelper.h), which take any Json.

struct QKRange {
  size_t location = 0;
  size_t length = 0;
  bool operator==(const QKRange&) const = default;
};

namespace qk_array_detail {

template <class T>
struct IsSharedPointer : std::false_type {};
template <class U>
struct IsSharedPointer<std::shared_ptr<U>> : std::true_type {};

template <class T>
bool isPresent(const T& value) {
  if constexpr (std::is_pointer_v<T> || IsSharedPointer<T>::value) {
    return value != nullptr;
  } else {
    return true;
  }
}

// A uniform draw in [0, bound), bound > 0, from the system's random source.
size_t randomBelow(size_t bound);

// The range cut to [0, count); none when nothing is left.
std::optional<QKRange> clamp(QKRange range, size_t count);

// The [from, to] span removed by the index-pair removals, when it is valid.
bool validSpan(int64_t from, int64_t to, size_t count);

// One URL parameter of an element; none for an unknown format.
std::optional<std::string> param(std::string_view key,
                                 size_t index,
                                 const std::string& value,
                                 uint64_t format);

}  // namespace qk_array_detail

// Property lists -----------------------------------------------------------------------

// The array a property list of either format holds; none for anything else.
std::optional<Json> qk_arrayWithPlistData(const std::vector<uint8_t>& data);
std::optional<Json> qk_arrayWithPlistString(std::optional<std::string_view> text);

// Reading ----------------------------------------------------------------------------

template <class T>
std::optional<T> qk_randomObject(const std::vector<T>& array) {
  if (array.empty()) return std::nullopt;
  return array[qk_array_detail::randomBelow(array.size())];
}
std::optional<Json> qk_randomObject(const Json& array);

// The element, or none when the index is at or beyond the count.
template <class T>
std::optional<T> qk_objectOrNilAtIndex(const std::vector<T>& array, size_t index) {
  if (index >= array.size()) return std::nullopt;
  return array[index];
}
std::optional<Json> qk_objectOrNilAtIndex(const Json& array, size_t index);

// The elements for which the percolator (element, index) says yes; all of
// them when no percolator is given.
template <class T, class F>
std::vector<T> qk_filterdArrayUsingPercolator(const std::vector<T>& array, const F& percolator) {
  if constexpr (std::is_constructible_v<bool, const F&>) {
    if (!static_cast<bool>(percolator)) return array;
  }
  std::vector<T> kept;
  for (size_t i = 0; i < array.size(); ++i) {
    if (percolator(array[i], i)) kept.push_back(array[i]);
  }
  return kept;
}
Json qk_filterdArrayUsingPercolator(const Json& array,
                                    const std::function<bool(const Json&, size_t)>& percolator);

// The block's results (element, index) in order; a copy when no block is
// given (where the results have the elements' type).
template <class T, class F>
auto qk_mapedArrayUsingBlock(const std::vector<T>& array, const F& block) {
  using R = std::decay_t<std::invoke_result_t<const F&, const T&, size_t>>;
  std::vector<R> results;
  if constexpr (std::is_constructible_v<bool, const F&> && std::is_convertible_v<const T&, R>) {
    if (!static_cast<bool>(block)) return std::vector<R>(array.begin(), array.end());
  }
  results.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) results.push_back(block(array[i], i));
  return results;
}
Json qk_mapedArrayUsingBlock(const Json& array,
                             const std::function<Json(const Json&, size_t)>& block);

template <class T>
QKRange qk_rangeOfAll(const std::vector<T>& array) {
  return {0, array.size()};
}
QKRange qk_rangeOfAll(const Json& array);

// The elements in the range cut to the array's bounds; none when nothing is
// left.
template <class T>
std::optional<std::vector<T>> qk_subArrayWithRange(const std::vector<T>& array, QKRange range) {
  auto cut = qk_array_detail::clamp(range, array.size());
  if (!cut) return std::nullopt;
  auto first = array.begin() + static_cast<std::ptrdiff_t>(cut->location);
  return std::vector<T>(first, first + static_cast<std::ptrdiff_t>(cut->length));
}
std::optional<Json> qk_subArrayWithRange(const Json& array, QKRange range);

template <class T>
std::optional<std::vector<T>> qk_subArrayStartWithIndex(const std::vector<T>& array,
                                                        size_t index,
                                                        size_t length) {
  return qk_subArrayWithRange(array, QKRange{index, length});
}
std::optional<Json> qk_subArrayStartWithIndex(const Json& array, size_t index, size_t length);

// URL parameters, one per element, with the element's safe text unencoded:
// format 0 "ids[0]=7", 1 "ids[]=7", 2 "ids=7". None for an empty array, no
// key, or another format.
template <class T>
std::optional<std::vector<std::string>> qk_URLParamsArrayWithKey(
    const std::vector<T>& array,
    std::optional<std::string_view> key,
    uint64_t arrayFormat) {
  if (array.empty() || !key) return std::nullopt;
  std::vector<std::string> params;
  params.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    auto p = qk_array_detail::param(*key, i, qk_safeStringWithAnyValue(array[i]), arrayFormat);
    if (!p) return std::nullopt;
    params.push_back(std::move(*p));
  }
  return params;
}
std::optional<std::vector<std::string>> qk_URLParamsArrayWithKey(
    const Json& array,
    std::optional<std::string_view> key,
    uint64_t arrayFormat);

// Those parameters joined by "&".
std::optional<std::string> qk_stringifyWithkey(const Json& array,
                                               std::optional<std::string_view> key,
                                               uint64_t arrayFormat);
template <class T>
std::optional<std::string> qk_stringifyWithkey(const std::vector<T>& array,
                                               std::optional<std::string_view> key,
                                               uint64_t arrayFormat) {
  auto params = qk_URLParamsArrayWithKey(array, key, arrayFormat);
  if (!params) return std::nullopt;
  std::string joined;
  for (const auto& p : *params) {
    if (!joined.empty()) joined.push_back('&');
    joined += p;
  }
  return joined;
}
// The same for an array that may be absent.
std::optional<std::string> qk_stringifyWithArray(const Json* array,
                                                 std::optional<std::string_view> key,
                                                 uint64_t arrayFormat);
template <class T>
std::optional<std::string> qk_stringifyWithArray(const std::vector<T>* array,
                                                 std::optional<std::string_view> key,
                                                 uint64_t arrayFormat) {
  if (!array) return std::nullopt;
  return qk_stringifyWithkey(*array, key, arrayFormat);
}

// Changing ---------------------------------------------------------------------------

// Replaces the element when it is present and the index below the count.
template <class T>
void qk_replaceObjectAtIndex(std::vector<T>& array,
                             size_t index,
                             const std::type_identity_t<T>& element) {
  if (index < array.size() && qk_array_detail::isPresent(element)) array[index] = element;
}
template <class T, class U, std::enable_if_t<std::is_convertible_v<const U&, T>, int> = 0>
void qk_replaceObjectAtIndex(std::vector<T>& array, size_t index, const std::optional<U>& element) {
  if (element) qk_replaceObjectAtIndex(array, index, static_cast<T>(*element));
}
void qk_replaceObjectAtIndex(Json& array, size_t index, const std::optional<Json>& element);
void qk_replaceObjectAtIndex(Json& array, size_t index, const Json* element);
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
void qk_replaceObjectAtIndex(Json& array, size_t index, T element) {
  qk_replaceObjectAtIndex(array, index, std::optional<Json>(element));
}

// An empty array stays as it is.
template <class T>
void qk_removeFirstObject(std::vector<T>& array) {
  if (!array.empty()) array.erase(array.begin());
}
template <class T>
void qk_removeLastObject(std::vector<T>& array) {
  if (!array.empty()) array.pop_back();
}
void qk_removeFirstObject(Json& array);
void qk_removeLastObject(Json& array);

// Removes the elements from..to (both included) when 0 <= from <= to < count;
// otherwise nothing changes.
template <class T>
void qk_removeObjectsFromIndex(std::vector<T>& array, int64_t from, int64_t to) {
  if (!qk_array_detail::validSpan(from, to, array.size())) return;
  array.erase(array.begin() + from, array.begin() + to + 1);
}
// From the index to the end.
template <class T>
void qk_removeObjectsFromIndex(std::vector<T>& array, int64_t from) {
  qk_removeObjectsFromIndex(array, from, static_cast<int64_t>(array.size()) - 1);
}
// From the start to the index.
template <class T>
void qk_removeObjectsToIndex(std::vector<T>& array, int64_t to) {
  qk_removeObjectsFromIndex(array, 0, to);
}
void qk_removeObjectsFromIndex(Json& array, int64_t from, int64_t to);
void qk_removeObjectsFromIndex(Json& array, int64_t from);
void qk_removeObjectsToIndex(Json& array, int64_t to);

// Removes and answers the first (last) element; none and no change when empty.
template <class T>
std::optional<T> qk_popFirstObject(std::vector<T>& array) {
  if (array.empty()) return std::nullopt;
  T first = std::move(array.front());
  array.erase(array.begin());
  return first;
}
template <class T>
std::optional<T> qk_popLastObject(std::vector<T>& array) {
  if (array.empty()) return std::nullopt;
  T last = std::move(array.back());
  array.pop_back();
  return last;
}
std::optional<Json> qk_popFirstObject(Json& array);
std::optional<Json> qk_popLastObject(Json& array);

// Append (insert at 0) a present element; answer the count afterwards.
template <class T>
size_t qk_appendObject(std::vector<T>& array, const std::type_identity_t<T>& element) {
  if (qk_array_detail::isPresent(element)) array.push_back(element);
  return array.size();
}
template <class T, class U, std::enable_if_t<std::is_convertible_v<const U&, T>, int> = 0>
size_t qk_appendObject(std::vector<T>& array, const std::optional<U>& element) {
  return element ? qk_appendObject(array, static_cast<T>(*element)) : array.size();
}
template <class T>
size_t qk_appendObject(std::vector<T>& array, std::nullopt_t) {
  return array.size();
}
template <class T>
size_t qk_preappendObject(std::vector<T>& array, const std::type_identity_t<T>& element) {
  if (qk_array_detail::isPresent(element)) array.insert(array.begin(), element);
  return array.size();
}
template <class T, class U, std::enable_if_t<std::is_convertible_v<const U&, T>, int> = 0>
size_t qk_preappendObject(std::vector<T>& array, const std::optional<U>& element) {
  return element ? qk_preappendObject(array, static_cast<T>(*element)) : array.size();
}
template <class T>
size_t qk_preappendObject(std::vector<T>& array, std::nullopt_t) {
  return array.size();
}
size_t qk_appendObject(Json& array, const std::optional<Json>& element);
size_t qk_appendObject(Json& array, const Json* element);
size_t qk_preappendObject(Json& array, const std::optional<Json>& element);
size_t qk_preappendObject(Json& array, const Json* element);
// Plain numbers, so that a literal 0 is the number and not a null pointer.
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
size_t qk_appendObject(Json& array, T element) {
  return qk_appendObject(array, std::optional<Json>(element));
}
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
size_t qk_preappendObject(Json& array, T element) {
  return qk_preappendObject(array, std::optional<Json>(element));
}

// Insert the present elements of the given array in their order at the
// index (which must be at most the count: a larger one is a programming
// error and changes nothing), at the end, or at the start; answer the count
// afterwards. No array given changes nothing.
template <class T>
size_t qk_insertObjects(std::vector<T>& array,
                        const std::optional<std::vector<std::type_identity_t<T>>>& objects,
                        size_t index) {
  if (!objects) return array.size();
  if (index > array.size()) {
    platform::programmingError("qk_insertObjects: index " + std::to_string(index) +
                               " beyond count " + std::to_string(array.size()));
    return array.size();
  }
  std::vector<T> present;
  present.reserve(objects->size());
  for (const auto& object : *objects) {
    if (qk_array_detail::isPresent(object)) present.push_back(object);
  }
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), present.begin(), present.end());
  return array.size();
}
template <class T>
size_t qk_appendObjects(std::vector<T>& array,
                        const std::optional<std::vector<std::type_identity_t<T>>>& objects) {
  return qk_insertObjects(array, objects, array.size());
}
template <class T>
size_t qk_preappendObjects(std::vector<T>& array,
                           const std::optional<std::vector<std::type_identity_t<T>>>& objects) {
  return qk_insertObjects(array, objects, 0);
}
// For Json, a given value that is not an array changes nothing.
size_t qk_insertObjects(Json& array, const Json* objects, size_t index);
size_t qk_insertObjects(Json& array, const Json& objects, size_t index);
size_t qk_appendObjects(Json& array, const Json* objects);
size_t qk_appendObjects(Json& array, const Json& objects);
size_t qk_preappendObjects(Json& array, const Json* objects);
size_t qk_preappendObjects(Json& array, const Json& objects);

// In place.
template <class T>
void qk_reverse(std::vector<T>& array) {
  const size_t n = array.size();
  for (size_t i = 0; i < n / 2; ++i) std::swap(array[i], array[n - 1 - i]);
}
// Fisher-Yates from the top.
template <class T>
void qk_shuffle(std::vector<T>& array) {
  for (size_t m = array.size(); m >= 2; --m) {
    std::swap(array[m - 1], array[qk_array_detail::randomBelow(m)]);
  }
}
void qk_reverse(Json& array);
void qk_shuffle(Json& array);

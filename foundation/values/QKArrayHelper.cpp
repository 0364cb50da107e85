/*
 * Gives Json values the same array operations that the header's templates give std::vector. A
 * typical call unwraps the Json to the vector it holds and hands that to the template of the same
 * name, which wins overload resolution because the vector matches it exactly while the Json form
 * would need a conversion. Reading calls treat a Json of another kind as an empty array; changing
 * calls skip it, and only insertions may turn a null Json into an array. The functions in
 * qk_array_detail hold the index, random and URL text rules that both families share.
 */
#include "foundation/values/QKArrayHelper.h"

#include "platform/foundation/NSPropertyListSerialization.h"

namespace qk_array_detail {

// The bound must be above 0, since bound - 1 would wrap to the largest size_t; qk_randomObject
// returns early on an empty array and qk_shuffle stops at 2. The generator is seeded once per
// thread, so concurrent callers share no state and need no lock.
size_t randomBelow(size_t bound) {
  thread_local std::mt19937_64 source{std::random_device{}()};
  // The distribution includes both ends, hence bound - 1: a bound of 4 draws 0 to 3.
  return std::uniform_int_distribution<size_t>(0, bound - 1)(source);
}

// Testing the location first keeps count - location from wrapping. The length is compared with
// what remains instead of being added to the location, which could overflow: {1, SIZE_MAX} with
// count 4 becomes {1, 3}.
std::optional<QKRange> clamp(QKRange range, size_t count) {
  if (range.location >= count || range.length == 0) return std::nullopt;
  return QKRange{range.location, std::min(range.length, count - range.location)};
}

// The first two tests prove that `to` is not negative, so the cast keeps its value. With count 0
// no span is valid.
bool validSpan(int64_t from, int64_t to, size_t count) {
  return from >= 0 && from <= to && static_cast<uint64_t>(to) < count;
}

// Only format 0 uses the index. An unknown format makes qk_URLParamsArrayWithKey drop the whole
// list, not just this element.
std::optional<std::string> param(std::string_view key,
                                 size_t index,
                                 const std::string& value,
                                 uint64_t format) {
  switch (format) {
    case 0:
      return std::string(key) + "[" + std::to_string(index) + "]=" + value;
    case 1:
      return std::string(key) + "[]=" + value;
    case 2:
      return std::string(key) + "=" + value;
    default:
      return std::nullopt;
  }
}

}  // namespace qk_array_detail

namespace {

// get_ptr answers null for a Json of another kind instead of throwing. The pointer leads into the
// Json's own storage, so it must not outlive the Json or a change of its kind.
const Json::array_t* elements(const Json& array) {
  return array.get_ptr<const Json::array_t*>();
}

// The elements to change: a null Json becomes an empty array first when
// `create` is set; a Json of another kind gives none.
Json::array_t* mutableElements(Json& array, bool create) {
  // This comes before get_ptr, which would find no array in a null Json.
  if (create && array.is_null()) array = Json::array();
  return array.get_ptr<Json::array_t*>();
}

size_t countOf(const Json& array) {
  const auto* items = elements(array);
  return items ? items->size() : 0;
}

// Lives at namespace scope so that the reference elementsOrEmpty returns stays valid after the
// call.
const Json::array_t kNoElements;

const Json::array_t& elementsOrEmpty(const Json& array) {
  const auto* items = elements(array);
  return items ? *items : kNoElements;
}

}  // namespace

std::optional<Json> qk_arrayWithPlistData(const std::vector<uint8_t>& data) {
  auto plist = platform::NSPropertyListSerialization::propertyListWithData(data);
  if (!plist || !plist->is_array()) return std::nullopt;
  return plist;
}

std::optional<Json> qk_arrayWithPlistString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return qk_arrayWithPlistData(std::vector<uint8_t>(text->begin(), text->end()));
}

std::optional<Json> qk_randomObject(const Json& array) {
  return qk_randomObject(elementsOrEmpty(array));
}

std::optional<Json> qk_objectOrNilAtIndex(const Json& array, size_t index) {
  return qk_objectOrNilAtIndex(elementsOrEmpty(array), index);
}

Json qk_filterdArrayUsingPercolator(const Json& array,
                                    const std::function<bool(const Json&, size_t)>& percolator) {
  // Wrapping the vector gives a JSON array even when it is empty, so a non-array input yields []
  // and not null.
  return Json(qk_filterdArrayUsingPercolator(elementsOrEmpty(array), percolator));
}

Json qk_mapedArrayUsingBlock(const Json& array,
                             const std::function<Json(const Json&, size_t)>& block) {
  return Json(qk_mapedArrayUsingBlock(elementsOrEmpty(array), block));
}

QKRange qk_rangeOfAll(const Json& array) {
  return {0, countOf(array)};
}

// Answers none, not an empty array, when the cut range holds nothing.
std::optional<Json> qk_subArrayWithRange(const Json& array, QKRange range) {
  auto sub = qk_subArrayWithRange(elementsOrEmpty(array), range);
  if (!sub) return std::nullopt;
  return Json(std::move(*sub));
}

std::optional<Json> qk_subArrayStartWithIndex(const Json& array, size_t index, size_t length) {
  return qk_subArrayWithRange(array, QKRange{index, length});
}

std::optional<std::vector<std::string>> qk_URLParamsArrayWithKey(
    const Json& array,
    std::optional<std::string_view> key,
    uint64_t arrayFormat) {
  return qk_URLParamsArrayWithKey(elementsOrEmpty(array), key, arrayFormat);
}

std::optional<std::string> qk_stringifyWithkey(const Json& array,
                                               std::optional<std::string_view> key,
                                               uint64_t arrayFormat) {
  return qk_stringifyWithkey(elementsOrEmpty(array), key, arrayFormat);
}

std::optional<std::string> qk_stringifyWithArray(const Json* array,
                                                 std::optional<std::string_view> key,
                                                 uint64_t arrayFormat) {
  if (!array) return std::nullopt;
  return qk_stringifyWithkey(*array, key, arrayFormat);
}

// A JSON null inside the optional counts as present and is stored; only nullopt leaves the array
// alone.
void qk_replaceObjectAtIndex(Json& array, size_t index, const std::optional<Json>& element) {
  if (!element) return;
  if (auto* items = mutableElements(array, false)) qk_replaceObjectAtIndex(*items, index, *element);
}

void qk_replaceObjectAtIndex(Json& array, size_t index, const Json* element) {
  if (!element) return;
  if (auto* items = mutableElements(array, false)) qk_replaceObjectAtIndex(*items, index, *element);
}

void qk_removeFirstObject(Json& array) {
  if (auto* items = mutableElements(array, false)) qk_removeFirstObject(*items);
}

void qk_removeLastObject(Json& array) {
  if (auto* items = mutableElements(array, false)) qk_removeLastObject(*items);
}

void qk_removeObjectsFromIndex(Json& array, int64_t from, int64_t to) {
  if (auto* items = mutableElements(array, false)) qk_removeObjectsFromIndex(*items, from, to);
}

void qk_removeObjectsFromIndex(Json& array, int64_t from) {
  if (auto* items = mutableElements(array, false)) qk_removeObjectsFromIndex(*items, from);
}

void qk_removeObjectsToIndex(Json& array, int64_t to) {
  if (auto* items = mutableElements(array, false)) qk_removeObjectsToIndex(*items, to);
}

// A popped JSON null comes back as a filled optional, so nullopt means that nothing was removed.
std::optional<Json> qk_popFirstObject(Json& array) {
  auto* items = mutableElements(array, false);
  return items ? qk_popFirstObject(*items) : std::nullopt;
}

std::optional<Json> qk_popLastObject(Json& array) {
  auto* items = mutableElements(array, false);
  return items ? qk_popLastObject(*items) : std::nullopt;
}

size_t qk_appendObject(Json& array, const std::optional<Json>& element) {
  return qk_appendObject(array, element ? &*element : nullptr);
}

size_t qk_appendObject(Json& array, const Json* element) {
  // Returning before mutableElements keeps a null Json null when there is no element to add.
  if (!element) return countOf(array);
  auto* items = mutableElements(array, true);
  return items ? qk_appendObject(*items, *element) : 0;
}

size_t qk_preappendObject(Json& array, const std::optional<Json>& element) {
  return qk_preappendObject(array, element ? &*element : nullptr);
}

size_t qk_preappendObject(Json& array, const Json* element) {
  if (!element) return countOf(array);
  auto* items = mutableElements(array, true);
  return items ? qk_preappendObject(*items, *element) : 0;
}

// The given value is checked before the target is touched, so a null target stays null when there
// is no array to insert. A null target counts as empty, so only index 0 fits it.
size_t qk_insertObjects(Json& array, const Json* objects, size_t index) {
  const auto* given = objects ? elements(*objects) : nullptr;
  if (!given) return countOf(array);
  // Copied first: the objects may be this very array.
  std::optional<Json::array_t> copy(*given);
  auto* items = mutableElements(array, true);
  return items ? qk_insertObjects(*items, copy, index) : 0;
}

size_t qk_insertObjects(Json& array, const Json& objects, size_t index) {
  return qk_insertObjects(array, &objects, index);
}

size_t qk_appendObjects(Json& array, const Json* objects) {
  // The count is taken before anything grows; for a null Json it is 0, which fits the empty array
  // made on insertion.
  return qk_insertObjects(array, objects, countOf(array));
}

size_t qk_appendObjects(Json& array, const Json& objects) {
  return qk_appendObjects(array, &objects);
}

size_t qk_preappendObjects(Json& array, const Json* objects) {
  // Index 0 fits any count, and the given order is kept: "a", "b" before "x" gives "a", "b", "x".
  return qk_insertObjects(array, objects, 0);
}

size_t qk_preappendObjects(Json& array, const Json& objects) {
  return qk_preappendObjects(array, &objects);
}

void qk_reverse(Json& array) {
  if (auto* items = mutableElements(array, false)) qk_reverse(*items);
}

void qk_shuffle(Json& array) {
  if (auto* items = mutableElements(array, false)) qk_shuffle(*items);
}

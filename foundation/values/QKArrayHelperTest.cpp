/*
 * Checks the array helpers in both their Json and std::vector forms, mostly by comparing whole
 * results with literal arrays. Tables of cases cover indexes and spans at, below and beyond the
 * bounds, and one test runs many helpers over Json kinds that are not arrays. Other tests pin down
 * which overload a literal such as 0 or nullptr reaches, since that decides between an element and
 * a missing one. The random helpers are judged by how often outcomes occur over many runs, because
 * their generator has no fixed seed.
 */
#include "foundation/values/QKArrayHelper.h"
#include "testing/ProgrammingErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Shared by several tests and const, so a test that changes elements works on its own copy.
const Json kABCD = Json::array({"a", "b", "c", "d"});

// Runs each index through the vector form and the Json form, which must agree on whether there is
// an element. The index made from -1 is the largest size_t, which is what a negative index turns
// into; the comparison with the count rejects it like any other.
TEST(QKArrayHelperTest, ObjectOrNilAtIndex) {
  const Texts texts = {"a", "b"};
  struct Case {
    size_t index;
    std::optional<std::string> element;
  } cases[] = {{0, "a"}, {1, "b"}, {2, std::nullopt}, {static_cast<size_t>(-1), std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(qk_objectOrNilAtIndex(texts, c.index), c.element) << c.index;
    auto json = qk_objectOrNilAtIndex(Json(texts), c.index);
    EXPECT_EQ(json.has_value(), c.element.has_value()) << c.index;
    // Both sides are tested before either is dereferenced, so a mismatch is reported by the
    // expectation above and does not read an empty optional.
    if (json && c.element) {
      EXPECT_EQ(*json, *c.element);
    }
  }
  // A value that is not an array has no elements.
  EXPECT_EQ(qk_objectOrNilAtIndex(Json("ab"), 0), std::nullopt);
  // A key that looks like an index does not make an object readable by position.
  EXPECT_EQ(qk_objectOrNilAtIndex(Json::object({{"0", 1}}), 0), std::nullopt);
  EXPECT_EQ(qk_objectOrNilAtIndex(Json(nullptr), 0), std::nullopt);
}

// Feeds the helpers values they cannot treat as arrays. Readers must answer none or an empty
// result, and changers must leave the value exactly as it was, the null Json included, because
// nothing here inserts an actual element.
TEST(QKArrayHelperTest, NoJsonKindCrashesAHelper) {
  const Json kinds[] = {Json::object({{"a", 1}}),
                        Json(12),
                        Json(true),
                        Json(nullptr),
                        Json("text"),
                        Json(1.5),
                        Json::binary(std::vector<uint8_t>{1})};
  for (const Json& kind : kinds) {
    SCOPED_TRACE(kind.type_name());
    EXPECT_EQ(qk_randomObject(kind), std::nullopt);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(qk_rangeOfAll(kind), (QKRange{0, 0}));
    EXPECT_EQ(qk_subArrayStartWithIndex(kind, 0, 1), std::nullopt);
    EXPECT_EQ(qk_stringifyWithkey(kind, "k", 0), std::nullopt);
    // Even without a percolator the result is an empty array, not a copy of the value.
    EXPECT_EQ(qk_filterdArrayUsingPercolator(kind, nullptr), Json::array());
    EXPECT_EQ(qk_mapedArrayUsingBlock(kind, nullptr), Json::array());
    Json changed = kind;
    qk_reverse(changed);
    qk_shuffle(changed);
    qk_removeFirstObject(changed);
    qk_removeLastObject(changed);
    qk_removeObjectsFromIndex(changed, 0, 0);
    qk_replaceObjectAtIndex(changed, 0, Json(1));
    EXPECT_EQ(qk_popFirstObject(changed), std::nullopt);
    EXPECT_EQ(qk_popLastObject(changed), std::nullopt);
    // The given value is no array, so the call returns before a null target could become one; the
    // comparison below relies on that.
    EXPECT_EQ(qk_appendObjects(changed, kind), 0u);
    EXPECT_EQ(changed, kind);
  }
}

// Both ends of a span are removed, and a span that does not fit is refused whole. With four
// elements, "from 4" asks for 4 to 3 and "to -1" for 0 to -1, so both fail the from <= to test and
// change nothing.
TEST(QKArrayHelperTest, RemovingSpans) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    Json result;
  } cases[] = {
      {"from 2 to 1", [](Json& a) { qk_removeObjectsFromIndex(a, 2, 1); }, kABCD},
      {"from -1", [](Json& a) { qk_removeObjectsFromIndex(a, -1, 2); }, kABCD},
      {"to the count", [](Json& a) { qk_removeObjectsFromIndex(a, 1, 4); }, kABCD},
      {"from 1 to 2", [](Json& a) { qk_removeObjectsFromIndex(a, 1, 2); }, Json::array({"a", "d"})},
      {"from 2", [](Json& a) { qk_removeObjectsFromIndex(a, 2); }, Json::array({"a", "b"})},
      {"from 4", [](Json& a) { qk_removeObjectsFromIndex(a, 4); }, kABCD},
      {"to 1", [](Json& a) { qk_removeObjectsToIndex(a, 1); }, Json::array({"c", "d"})},
      {"to -1", [](Json& a) { qk_removeObjectsToIndex(a, -1); }, kABCD},
      {"first", [](Json& a) { qk_removeFirstObject(a); }, Json::array({"b", "c", "d"})},
      {"last", [](Json& a) { qk_removeLastObject(a); }, Json::array({"a", "b", "c"})},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that one removal cannot affect the next.
    Json array = kABCD;
    c.change(array);
    EXPECT_EQ(array, c.result) << c.name;
  }
  Json empty = Json::array();
  qk_removeFirstObject(empty);
  qk_removeLastObject(empty);
  // On an empty array the end works out as -1, which makes the span invalid, so nothing is erased.
  qk_removeObjectsFromIndex(empty, 0);
  EXPECT_EQ(empty, Json::array());

  Texts texts = {"a", "b", "c", "d"};
  qk_removeObjectsFromIndex(texts, 1, 2);
  EXPECT_EQ(texts, (Texts{"a", "d"}));
  // The end 5 lies beyond the two elements left. Unlike qk_subArrayWithRange, the removal does not
  // cut the span to the bounds, so "a" and "d" both stay.
  qk_removeObjectsFromIndex(texts, 0, 5);
  EXPECT_EQ(texts, (Texts{"a", "d"}));
}

TEST(QKArrayHelperTest, AppendingAndInserting) {
  Json array = Json::array({"x"});
  EXPECT_EQ(qk_appendObject(array, std::nullopt), 1u);
  // A bare nullptr converts directly to the pointer form, which beats building an optional Json,
  // so it means no element. Storing the null marker takes an explicit Json(nullptr), as below.
  EXPECT_EQ(qk_appendObject(array, nullptr), 1u);
  EXPECT_EQ(qk_preappendObject(array, nullptr), 1u);
  EXPECT_EQ(qk_appendObject(array, Json(nullptr)), 2u);  // the null marker is an element
  EXPECT_EQ(qk_appendObject(array, 0), 3u);              // the number 0, not a null pointer
  EXPECT_EQ(qk_preappendObject(array, "first"), 4u);
  EXPECT_EQ(array, Json::array({"first", "x", nullptr, 0}));

  Json target = Json::array({"x"});
  EXPECT_EQ(qk_preappendObjects(target, Json::array({"a", "b"})), 3u);
  EXPECT_EQ(target, Json::array({"a", "b", "x"}));
  EXPECT_EQ(qk_appendObjects(target, Json::array({"y"})), 4u);
  // Index 1 of "a", "b", "x", "y" puts both numbers after "a" and moves the rest back by two.
  EXPECT_EQ(qk_insertObjects(target, Json::array({1, 2}), 1), 6u);
  EXPECT_EQ(target, Json::array({"a", 1, 2, "b", "x", "y"}));
  const Json* none = nullptr;
  EXPECT_EQ(qk_appendObjects(target, none), 6u);
  EXPECT_EQ(qk_appendObjects(target, Json("not an array")), 6u);
  // The six elements are copied before the insertion at index 6, so the array doubles once to 12.
  EXPECT_EQ(qk_appendObjects(target, target), 12u);  // itself, read before it grows

  Json fresh;  // a null Json becomes an array
  EXPECT_EQ(qk_appendObject(fresh, 1), 1u);
  EXPECT_EQ(fresh, Json::array({1}));
  Json object = Json::object();
  // An object is neither null nor an array, so the append reports 0 and must not replace the
  // object's content.
  EXPECT_EQ(qk_appendObject(object, 1), 0u);
  EXPECT_EQ(object, Json::object());
}

// For vectors of shared pointers a null pointer counts as missing, so the insertions and the
// replacement skip it. For strings, which have no null value, only an empty optional or nullopt is
// missing.
TEST(QKArrayHelperTest, VectorsOfObjectsNeverHoldMissingOnes) {
  using Things = std::vector<std::shared_ptr<int>>;
  Things things;
  EXPECT_EQ(qk_appendObject(things, nullptr), 0u);
  EXPECT_EQ(qk_appendObject(things, std::make_shared<int>(1)), 1u);
  EXPECT_EQ(qk_preappendObject(things, std::shared_ptr<int>()), 1u);
  // One of the two given pointers is null and is dropped, so the count goes from 1 to 2, not 3.
  EXPECT_EQ(qk_appendObjects(things, Things{std::make_shared<int>(2), nullptr}), 2u);
  qk_replaceObjectAtIndex(things, 0, nullptr);
  // Asserted, not just expected, so that a null stops the test before the next line dereferences
  // it.
  ASSERT_NE(things[0], nullptr);
  EXPECT_EQ(*things[0], 1);

  Texts texts = {"x"};
  EXPECT_EQ(qk_appendObject(texts, std::optional<std::string>()), 1u);
  // std::nullopt gives the optional template no element type to deduce, so this call reaches the
  // separate nullopt_t overload.
  EXPECT_EQ(qk_appendObject(texts, std::nullopt), 1u);
  EXPECT_EQ(qk_appendObject(texts, "y"), 2u);
  EXPECT_EQ(qk_preappendObjects(texts, Texts{"a", "b"}), 4u);
  EXPECT_EQ(qk_appendObjects(texts, std::nullopt), 4u);
  EXPECT_EQ(texts, (Texts{"a", "b", "x", "y"}));
}

// With one element, index 1 would still append; 2 is the first index refused. The Json form
// reports the same text because its check is the one in the vector template.
TEST(QKArrayHelperTest, InsertingBeyondTheCountIsAProgrammingError) {
  Texts texts = {"a"};
  QK_EXPECT_PROGRAMMING_ERROR(qk_insertObjects(texts, Texts{"b"}, 2), "beyond count");
  Json array = Json::array({"a"});
  QK_EXPECT_PROGRAMMING_ERROR(qk_insertObjects(array, Json::array({"b"}), 2), "beyond count");
}

TEST(QKArrayHelperTest, ReplacingAndPopping) {
  Json array = Json::array({"a", "b"});
  qk_replaceObjectAtIndex(array, 1, Json("B"));
  qk_replaceObjectAtIndex(array, 2, Json("C"));  // beyond the count
  // nullopt and nullptr reach different overloads, and both mean that there is no replacement.
  qk_replaceObjectAtIndex(array, 0, std::nullopt);
  qk_replaceObjectAtIndex(array, 0, nullptr);
  EXPECT_EQ(array, Json::array({"a", "B"}));
  // The first 0 is the index and the second the new element: the overload for plain numbers takes
  // it, so it is stored as a number and not read as a null pointer.
  qk_replaceObjectAtIndex(array, 0, 0);
  EXPECT_EQ(array, Json::array({0, "B"}));

  EXPECT_EQ(qk_popFirstObject(array), Json(0));
  EXPECT_EQ(qk_popLastObject(array), Json("B"));
  EXPECT_EQ(qk_popLastObject(array), std::nullopt);
  EXPECT_EQ(qk_popFirstObject(array), std::nullopt);
  // Once emptied by popping, the value is still an array and does not fall back to null.
  EXPECT_EQ(array, Json::array());

  Texts texts = {"a", "b"};
  EXPECT_EQ(qk_popFirstObject(texts), "a");
  EXPECT_EQ(qk_popLastObject(texts), "b");
  EXPECT_EQ(qk_popLastObject(texts), std::nullopt);
}

// The lengths 3, 2, 1 and 0 cover the halving in qk_reverse: with three elements it swaps one pair
// and leaves the middle in place, and with one or none it does not loop.
TEST(QKArrayHelperTest, ReversingAndShuffling) {
  struct Case {
    Json array;
    Json reversed;
  } cases[] = {
      {Json::array({"a", "b", "c"}), Json::array({"c", "b", "a"})},
      {Json::array({"a", "b"}), Json::array({"b", "a"})},
      {Json::array({"a"}), Json::array({"a"})},
      {Json::array(), Json::array()},
  };
  for (auto& c : cases) {
    qk_reverse(c.array);
    EXPECT_EQ(c.array, c.reversed);
  }

  // Every one of the six orders of three elements comes up.
  std::map<Texts, int> orders;
  // Six equally likely orders over 600 runs give about 100 each, so the lower limit of 30 checked
  // below leaves wide room for chance while still catching an order that is strongly disfavoured.
  for (int i = 0; i < 600; ++i) {
    Texts texts = {"a", "b", "c"};
    qk_shuffle(texts);
    ++orders[texts];
  }
  EXPECT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) EXPECT_GT(count, 30);

  Json array = kABCD;
  qk_shuffle(array);
  // The shuffled order cannot be predicted, so sorting it back shows only that no element was lost
  // or doubled.
  std::vector<std::string> sorted = array.get<std::vector<std::string>>();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (Texts{"a", "b", "c", "d"}));
}

TEST(QKArrayHelperTest, RandomObject) {
  EXPECT_EQ(qk_randomObject(Texts{}), std::nullopt);
  EXPECT_EQ(qk_randomObject(Json::array()), std::nullopt);
  std::map<std::string, int> seen;
  // With 400 draws from four elements each is expected about 100 times, so missing one is
  // practically impossible. The dereference is fine because the array is never empty.
  for (int i = 0; i < 400; ++i) ++seen[*qk_randomObject(Texts{"a", "b", "c", "d"})];
  EXPECT_EQ(seen.size(), 4u);
  // A single element leaves 0 as the only index to draw, which makes this result certain.
  EXPECT_EQ(qk_randomObject(Json::array({7})), Json(7));
}

TEST(QKArrayHelperTest, SubArrays) {
  // Only two elements follow from index 2, so the length 10 is cut to 2.
  EXPECT_EQ(qk_subArrayStartWithIndex(kABCD, 2, 10), Json::array({"c", "d"}));
  EXPECT_EQ(qk_subArrayStartWithIndex(kABCD, 5, 1), std::nullopt);
  // An index equal to the count is already outside, and so gives none and not an empty array.
  EXPECT_EQ(qk_subArrayStartWithIndex(kABCD, 4, 1), std::nullopt);
  EXPECT_EQ(qk_subArrayStartWithIndex(kABCD, 1, 0), std::nullopt);
  // Adding 1 to SIZE_MAX would wrap to 0; the length must instead be cut to the three elements
  // that remain.
  EXPECT_EQ(qk_subArrayWithRange(kABCD, QKRange{1, SIZE_MAX}), Json::array({"b", "c", "d"}));
  EXPECT_EQ(qk_subArrayWithRange(kABCD, qk_rangeOfAll(kABCD)), kABCD);
  EXPECT_EQ(qk_rangeOfAll(kABCD), (QKRange{0, 4}));
  EXPECT_EQ(qk_rangeOfAll(Json("x")), (QKRange{0, 0}));
  EXPECT_EQ(qk_subArrayWithRange(Texts{"a", "b", "c"}, QKRange{1, 1}), (Texts{"b"}));
}

TEST(QKArrayHelperTest, FilteringAndMappingWithTheIndex) {
  // The lambda returns the remainder as a number, which std::function<bool> converts: indexes 1
  // and 3 give true and keep "b" and "d".
  auto odd = qk_filterdArrayUsingPercolator(kABCD, [](const Json&, size_t i) { return i % 2; });
  EXPECT_EQ(odd, Json::array({"b", "d"}));
  EXPECT_EQ(qk_filterdArrayUsingPercolator(kABCD, nullptr), kABCD);

  auto indexed = qk_mapedArrayUsingBlock(kABCD, [](const Json& e, size_t i) {
    return Json(e.get<std::string>() + std::to_string(i));
  });
  EXPECT_EQ(indexed, Json::array({"a0", "b1", "c2", "d3"}));
  EXPECT_EQ(qk_mapedArrayUsingBlock(kABCD, nullptr), kABCD);  // no block: a copy

  const std::vector<int> numbers = {3, 4, 5};
  // The block's return type sets the element type of the result, so a vector of int becomes one of
  // strings.
  auto texts = qk_mapedArrayUsingBlock(numbers, [](int n, size_t) { return std::to_string(n); });
  EXPECT_EQ(texts, (Texts{"3", "4", "5"}));
  auto big = qk_filterdArrayUsingPercolator(numbers, [](int n, size_t) { return n > 3; });
  EXPECT_EQ(big, (std::vector<int>{4, 5}));
  // An empty std::function would throw if called. Its result type equals the element type, so the
  // helper can answer with a copy instead.
  std::function<int(const int&, size_t)> noBlock;
  EXPECT_EQ(qk_mapedArrayUsingBlock(numbers, noBlock), numbers);
}

// The same two ids go through each known format, then through the three cases that give none:
// format 3, no key, and an empty array.
TEST(QKArrayHelperTest, URLParameters) {
  const Json ids = Json::array({7, 9});
  EXPECT_EQ(qk_stringifyWithkey(ids, "ids", 0), "ids[0]=7&ids[1]=9");
  EXPECT_EQ(qk_stringifyWithkey(ids, "ids", 1), "ids[]=7&ids[]=9");
  EXPECT_EQ(qk_stringifyWithkey(ids, "ids", 2), "ids=7&ids=9");
  EXPECT_EQ(qk_stringifyWithkey(ids, "ids", 3), std::nullopt);
  EXPECT_EQ(qk_stringifyWithkey(ids, std::nullopt, 0), std::nullopt);
  EXPECT_EQ(qk_stringifyWithkey(Json::array(), "ids", 0), std::nullopt);
  EXPECT_EQ(qk_URLParamsArrayWithKey(ids, "ids", 1), (Texts{"ids[]=7", "ids[]=9"}));
  EXPECT_EQ(qk_stringifyWithArray(&ids, "ids", 2), "ids=7&ids=9");
  const Json* none = nullptr;
  EXPECT_EQ(qk_stringifyWithArray(none, "ids", 2), std::nullopt);

  // Safe texts, not percent-encoded: null markers and containers are empty.
  const Json mixed = Json::array({"a b&c", true, nullptr, 1.5, Json::array({1})});
  // Taken in order, true reads as 1, while the null marker and the nested array give empty values
  // but keep their "k=", so there is still one parameter per element.
  EXPECT_EQ(qk_stringifyWithkey(mixed, "k", 2), "k=a b&c&k=1&k=&k=1.5&k=");
  EXPECT_EQ(qk_stringifyWithkey(Texts{"x", "y"}, "t", 0), "t[0]=x&t[1]=y");
  const std::vector<int64_t> numbers = {1, 2};
  EXPECT_EQ(qk_stringifyWithArray(&numbers, "n", 1), "n[]=1&n[]=2");
}

TEST(QKArrayHelperTest, PropertyLists) {
  const Json array = Json::array({1, "a"});
  auto xml = qk_plistString(array);
  // Stops the test here if writing failed, as the next line dereferences the text.
  ASSERT_TRUE(xml.has_value());
  EXPECT_EQ(qk_arrayWithPlistString(*xml), array);
  // Writing and reading back must restore both the number and the string, through the data form as
  // well as the text form.
  EXPECT_EQ(qk_arrayWithPlistData(*qk_plistData(array)), array);

  // A dictionary's property list is no array.
  EXPECT_EQ(qk_arrayWithPlistData(*qk_plistData(Json{{"a", 1}})), std::nullopt);
  EXPECT_EQ(qk_arrayWithPlistData({}), std::nullopt);
  EXPECT_EQ(qk_arrayWithPlistData({0x00, 0x01, 0x02}), std::nullopt);
  EXPECT_EQ(qk_arrayWithPlistString(std::nullopt), std::nullopt);
  // The null marker cannot be written to a property list, so the whole array gives none instead of
  // losing an element.
  EXPECT_EQ(qk_plistData(Json::array({nullptr})), std::nullopt);
}

}  // namespace

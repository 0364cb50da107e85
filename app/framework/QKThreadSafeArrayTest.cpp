/*
 * Checks the array through its public calls, many of them from tables whose rows pair an input or
 * an action with the expected result. The first tests settle the rules for indexes, ranges, index
 * sets, searching and copying on one thread; later ones add misuse, competing threads, callbacks
 * that re-enter the array, and property list files. Misuse tests split on NDEBUG: a debug build
 * has to die with a given message, a release build has to carry on. Threaded tests put a time
 * limit on their waits and share their arrays through shared pointers, so a stuck lock shows up as
 * a failure instead of a hang.
 */
#include "app/framework/QKThreadSafeArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <concepts>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "testing/Threads.h"

namespace {

using Ints = QKThreadSafeArray<int>;
using Strings = QKThreadSafeArray<std::string>;
using Texts = std::vector<std::string>;
using Options = QKThreadSafeEnumerationOptions;
using Search = QKThreadSafeSearchOptions;

// Upper bound for threaded work, not an expected duration: tasks that finish normally never wait
// this long, while a deadlock is reported after it.
constexpr auto kRaceTimeout = std::chrono::seconds(30);

// An element type held by shared pointer. Its text comes from the name alone, so two separate
// objects can read the same, which the identity test relies on.
class ArrayThing : public platform::Object {
  QK_OBJECT(ArrayThing)
 public:
  explicit ArrayThing(std::string name) : name_(std::move(name)) {}
  std::string description() const override { return "<" + name_ + ">"; }

 private:
  std::string name_;
};

using qktest::finishWithin;

// Gives 0 to count - 1 in ascending order, so range(3) is 0, 1, 2. Threaded tests sort what they
// collected and compare it with this, which exposes both lost and doubled values. The count must
// not be negative, as the cast to size_t would turn it into a huge size.
std::vector<int> range(int count) {
  std::vector<int> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = i;
  return values;
}

// Reading or popping from an empty array answers nullopt, and removing from either end does
// nothing. None of these count as misuse, so they run in debug builds too.
TEST(QKThreadSafeArrayTest, EmptyArrayHasNoObjects) {
  Strings array;
  EXPECT_EQ(array.count(), 0u);
  EXPECT_EQ(array.firstObject(), std::nullopt);
  EXPECT_EQ(array.lastObject(), std::nullopt);
  EXPECT_EQ(array.qk_randomObject(), std::nullopt);
  EXPECT_EQ(array.qk_popFirstObject(), std::nullopt);
  EXPECT_EQ(array.qk_popLastObject(), std::nullopt);
  array.qk_removeFirstObject();
  array.removeLastObject();
  EXPECT_EQ(array.count(), 0u);
  // Capacity reserves room only; the count still starts at zero.
  EXPECT_EQ(Strings::withCapacity(16).count(), 0u);
}

// The index is unsigned, so -1 arrives as the largest size_t and has to be refused by the same
// upper bound that refuses 3.
TEST(QKThreadSafeArrayTest, ObjectOrNilAtIndexToleratesBadIndexes) {
  const Strings array{"a", "b", "c"};
  const struct {
    size_t index;
    std::optional<std::string> expected;
  } cases[] = {
      {0, "a"},
      {2, "c"},
      {3, std::nullopt},                        // the count
      {static_cast<size_t>(-1), std::nullopt},  // a caller's -1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(array.qk_objectOrNilAtIndex(c.index), c.expected) << c.index;
  }
}

// The helpers return the whole count after the change, not the number of objects added: appending
// nothing to two elements answers 2. A nullopt list is accepted as nothing to insert.
TEST(QKThreadSafeArrayTest, InsertingHelpersAnswerTheCountAfterwards) {
  const struct {
    const char* name;
    Texts start;
    std::function<size_t(Strings&)> insert;
    Texts expected;
  } cases[] = {
      {"insert at 1",
       {"x", "y"},
       [](Strings& a) {
         // The new objects go in front of the element now at index 1 and keep their own order, so
         // y moves from index 1 to 3.
         return a.qk_insertObjects(Texts{"a", "b"}, 1);
       },
       {"x", "a", "b", "y"}},
      {"insert at the end",
       {"x"},
       [](Strings& a) { return a.qk_insertObjects(Texts{"a"}, 1); },
       {"x", "a"}},
      {"insert nothing",
       {"x"},
       [](Strings& a) { return a.qk_insertObjects(std::nullopt, 0); },
       {"x"}},
      {"preappend",
       {"x"},
       [](Strings& a) {
         return a.qk_preappendObjects(Texts{"a", "b"});
       },
       {"a", "b", "x"}},
      {"preappend nothing",
       {"x"},
       [](Strings& a) { return a.qk_preappendObjects(std::nullopt); },
       {"x"}},
      {"append",
       {"x"},
       [](Strings& a) {
         return a.qk_appendObjects(Texts{"a", "b"});
       },
       {"x", "a", "b"}},
      {"append nothing",
       {"x", "y"},
       [](Strings& a) { return a.qk_appendObjects(std::nullopt); },
       {"x", "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Strings array(c.start);
    // The expected contents also supply the expected return value, so a row can't state a count
    // that disagrees with its elements.
    EXPECT_EQ(c.insert(array), c.expected.size());
    EXPECT_EQ(array.getObjects(), c.expected);
  }
}

TEST(QKThreadSafeArrayTest, PopsTakeFromEitherEnd) {
  // Popping a and d leaves b and c; removing the first then drops b, so only c remains.
  Strings array{"a", "b", "c", "d"};
  EXPECT_EQ(array.qk_popFirstObject(), "a");
  EXPECT_EQ(array.qk_popLastObject(), "d");
  array.qk_removeFirstObject();
  EXPECT_EQ(array.getObjects(), Texts{"c"});
}

// With five elements, index 0 trades with 4 and 1 with 3, while 2 is its own mirror. Even, odd,
// single and empty lengths are covered because the halfway point differs for them.
TEST(QKThreadSafeArrayTest, ReverseExchangesMirroredPositions) {
  const struct {
    Texts start;
    Texts expected;
  } cases[] = {
      {{}, {}},
      {{"a"}, {"a"}},
      {{"a", "b"}, {"b", "a"}},
      {{"a", "b", "c", "d", "e"}, {"e", "d", "c", "b", "a"}},  // the middle stays
  };
  for (const auto& c : cases) {
    Strings array(c.start);
    array.qk_reverse();
    EXPECT_EQ(array.getObjects(), c.expected) << c.start.size() << " elements";
  }
}

TEST(QKThreadSafeArrayTest, ShuffleReordersTheSameElements) {
  Strings one{"a"};
  one.qk_shuffle();
  EXPECT_EQ(one.getObjects(), Texts{"a"});

  // Fifty elements make the next check dependable: a uniform shuffle returns the starting order
  // once in 50! tries. Sorting afterwards shows that nothing was lost, doubled or altered.
  Ints many(range(50));
  many.qk_shuffle();
  std::vector<int> after = many.getObjects();
  EXPECT_NE(after, range(50));  // every order but one is a change
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, range(50));
}

// Ranges are written as location and length, not as start and end: {1, 2} covers indexes 1 and 2.
// Index sets name single positions.
TEST(QKThreadSafeArrayTest, ChangesByIndexRangeAndIndexSet) {
  const Texts abcd{"a", "b", "c", "d"};
  const struct {
    const char* name;
    Texts start;
    std::function<void(Strings&)> change;
    Texts expected;
  } cases[] = {
      {"insert at the count appends",
       abcd,
       [](Strings& a) { a.insertObject("x", 4); },
       {"a", "b", "c", "d", "x"}},
      {"exchange", abcd, [](Strings& a) { a.exchangeObjectAtIndex(0, 3); }, {"d", "b", "c", "a"}},
      {"remove every equal one", {"a", "b", "a"}, [](Strings& a) { a.removeObject("a"); }, {"b"}},
      {"remove equal ones in a range",
       {"a", "b", "a", "a"},
       [](Strings& a) {
         // Only indexes 1 and 2 are examined. The equal elements at 0 and 3 lie outside the range
         // and stay.
         a.removeObject("a", {1, 2});
       },
       {"a", "b", "a"}},
      {"remove those in an array",
       {"a", "b", "c", "a"},
       [](Strings& a) {
         a.removeObjectsInArray({"a", "c"});
       },
       {"b"}},
      {"remove a range",
       abcd,
       [](Strings& a) {
         a.removeObjectsInRange({1, 2});
       },
       {"a", "d"}},
      {"replace a range with part of another",
       abcd,
       [](Strings& a) {
         // The first range selects b and c in the array, the second selects y and z in the
         // replacement list, so x is never used.
         a.replaceObjectsInRange({1, 2}, {"x", "y", "z"}, {1, 2});
       },
       {"a", "y", "z", "d"}},
      {"replace a range with more",
       abcd,
       [](Strings& a) {
         // The replacement may differ in length from the range: one element gives way to two, and
         // c and d move up by one.
         a.replaceObjectsInRange({1, 1}, {"x", "y"});
       },
       {"a", "x", "y", "c", "d"}},
      {"insert at indexes of the result",
       {"a", "b", "c"},
       [](Strings& a) {
         // The indexes are positions in the finished array. Placing x at 1 gives a, x, b, c, and
         // placing y at 3 then gives a, x, b, y, c. Read as positions in the old array, 3 would
         // have put y after c.
         a.insertObjects({"x", "y"}, {1, 3});
       },
       {"a", "x", "b", "y", "c"}},
      {"insert at indexes past the old end",
       {"a", "b", "c"},
       [](Strings& a) {
         // Index 4 is beyond the old count of 3, yet valid, because x at 3 has already raised the
         // count to 4 when y is placed.
         a.insertObjects({"x", "y"}, {3, 4});
       },
       {"a", "b", "c", "x", "y"}},
      {"remove at indexes",
       abcd,
       [](Strings& a) {
         // Both indexes refer to the array before the call, so a and c go. Removing 0 and then 2
         // one after the other without adjustment would take a and d.
         a.removeObjectsAtIndexes({0, 2});
       },
       {"b", "d"}},
      {"replace at indexes",
       abcd,
       [](Strings& a) {
         // Objects are matched to indexes in ascending order: x goes to 0 and y to 3.
         a.replaceObjectsAtIndexes({0, 3}, {"x", "y"});
       },
       {"x", "b", "c", "y"}},
      {"subscript set at the count appends",
       {"a"},
       [](Strings& a) { a.setObject("x", 1); },
       {"a", "x"}},
      {"subscript set replaces", {"a"}, [](Strings& a) { a.setObject("x", 0); }, {"x"}},
      {"sort in place",
       {"b", "c", "a"},
       [](Strings& a) { a.sortUsingComparator([](auto& x, auto& y) { return y <=> x; }); },
       {"c", "b", "a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Strings array(c.start);
    c.change(array);
    EXPECT_EQ(array.getObjects(), c.expected);
  }
}

TEST(QKThreadSafeArrayTest, ReadsByRangeAndIndexSet) {
  const Strings array{"a", "b", "c", "a"};
  EXPECT_EQ(array.subarrayWithRange({1, 2}), (Texts{"b", "c"}));
  // A range of length zero may start at the count; it is empty, not out of bounds.
  EXPECT_EQ(array.subarrayWithRange({4, 0}), Texts{});
  EXPECT_EQ(array.getObjects({3, 1}), Texts{"a"});
  EXPECT_EQ(array.objectsAtIndexes({0, 2}), (Texts{"a", "c"}));
  EXPECT_EQ(array.indexOfObject("a"), 0u);
  // The answer is counted from the start of the array, not of the range: the match is the third
  // element of the range but has index 3.
  EXPECT_EQ(array.indexOfObject("a", {1, 3}), 3u);
  EXPECT_EQ(array.indexOfObject("a", {1, 2}), std::nullopt);
  // The array's own order decides, not the argument's: c comes before b in the argument, but b
  // comes first in the array.
  EXPECT_EQ(array.firstObjectCommonWithArray({"z", "c", "b"}), "b");
  EXPECT_EQ(array.firstObjectCommonWithArray({"z"}), std::nullopt);
  // The result is a separate list with x at its end. The count check below confirms that the array
  // still has four elements.
  EXPECT_EQ(array.arrayByAddingObject("x"), (Texts{"a", "b", "c", "a", "x"}));
  EXPECT_EQ(array.count(), 4u);
}

// Joining uses each element's text: a whole double loses its decimal part, and an object reference
// gives its description. The array's own description puts each element on an indented line, with a
// comma after all but the last.
TEST(QKThreadSafeArrayTest, TextsOfElements) {
  EXPECT_EQ(QKThreadSafeArray<double>({1.5, 2}).componentsJoinedByString(", "), "1.5, 2");
  EXPECT_EQ(Strings().componentsJoinedByString(","), "");
  QKThreadSafeArray<std::shared_ptr<ArrayThing>> things{std::make_shared<ArrayThing>("a"),
                                                   std::make_shared<ArrayThing>("b")};
  EXPECT_EQ(things.componentsJoinedByString("-"), "<a>-<b>");
  EXPECT_EQ(things.description(), "(\n    <a>,\n    <b>\n)");
  EXPECT_EQ(Strings().description(), "(\n)");
}

// Both objects have the same description, so only comparing the references can tell them apart.
// Removing by identity drops both references to the first object and keeps its lookalike.
TEST(QKThreadSafeArrayTest, IdentityOfObjectReferences) {
  auto first = std::make_shared<ArrayThing>("same");
  auto second = std::make_shared<ArrayThing>("same");
  QKThreadSafeArray<std::shared_ptr<ArrayThing>> things{first, second, first};
  EXPECT_EQ(things.indexOfObjectIdenticalTo(second), 1u);
  EXPECT_EQ(things.indexOfObjectIdenticalTo(first, {1, 2}), 2u);
  things.removeObjectIdenticalTo(first);
  EXPECT_EQ(things.getObjects(), std::vector<std::shared_ptr<ArrayThing>>{second});
}

// An absent object gives nullopt unless an insertion index is asked for. With equal elements at 1
// to 3, inserting 3 answers 1, in front of them, and adding kLastEqual answers 4, behind them. A
// search from index 2 answers 2 although index 1 is equal too, since nothing outside the range
// counts.
TEST(QKThreadSafeArrayTest, BinarySearchInSortedRange) {
  const Ints sorted{1, 3, 3, 3, 5};
  auto compare = [](const int& a, const int& b) { return a <=> b; };
  const struct {
    int object;
    QKThreadSafeRange range;
    Search options;
    std::optional<size_t> expected;
  } cases[] = {
      {3, {0, 5}, Search::kFirstEqual, 1},
      {3, {0, 5}, Search::kLastEqual, 3},
      {3, {2, 3}, Search::kFirstEqual, 2},
      {4, {0, 5}, Search::kNone, std::nullopt},
      {4, {0, 5}, Search::kLastEqual, std::nullopt},
      {3, {0, 5}, Search::kInsertionIndex, 1},
      {3, {0, 5}, Search::kInsertionIndex | Search::kLastEqual, 4},
      {0, {0, 5}, Search::kInsertionIndex, 0},
      {9, {0, 5}, Search::kInsertionIndex, 5},
      {9, {0, 2}, Search::kInsertionIndex, 2},  // the end of the range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sorted.indexOfObject(c.object, c.range, c.options, compare), c.expected)
        << c.object << " in {" << c.range.location << ", " << c.range.length << "} options "
        << static_cast<unsigned>(c.options);
  }
  // Without options any equal one will do.
  auto any = sorted.indexOfObject(3, {0, 5}, Search::kNone, compare);
  // Has to stop the test here when nothing was found, because the next line dereferences the
  // optional.
  ASSERT_TRUE(any);
  EXPECT_EQ(sorted.objectAtIndex(*any), 3);
}

TEST(QKThreadSafeArrayTest, CallbacksVisitInOrderAndStop) {
  const Strings array{"a", "b", "c", "d"};
  Texts visited;
  array.enumerateObjectsWithOptions(Options::kReverse, [&](auto& object, size_t index, bool& stop) {
    visited.push_back(object + std::to_string(index));
    // The element at which stop is set has already been visited, so c2 is recorded and b and a are
    // not.
    stop = index == 2;
  });
  EXPECT_EQ(visited, (Texts{"d3", "c2"}));

  visited.clear();
  // The callback appends to a plain vector without a lock and the result is compared in order, so
  // even with kConcurrent the visits must come one at a time and by ascending index.
  array.enumerateObjectsAtIndexes({1, 3}, Options::kConcurrent,
                                  [&](auto& object, size_t, bool&) { visited.push_back(object); });
  EXPECT_EQ(visited, (Texts{"b", "d"}));

  auto notA = [](auto& object, size_t, bool&) { return object != "a"; };
  EXPECT_EQ(array.indexOfObjectPassingTest(notA), 1u);
  // Searching in reverse changes which match is found first, not how it is numbered: d is still
  // index 3.
  EXPECT_EQ(array.indexOfObjectWithOptions(Options::kReverse, notA), 3u);
  EXPECT_EQ(array.indexOfObjectAtIndexes({0}, Options::kNone, notA), std::nullopt);
  EXPECT_EQ(array.indexesOfObjectsPassingTest(notA), (QKThreadSafeIndexSet{1, 2, 3}));
  EXPECT_EQ(array.indexesOfObjectsAtIndexes({0, 1, 2}, Options::kNone, notA),
            (QKThreadSafeIndexSet{1, 2}));
  // Sets stop and returns true for the same element. Index 2 is in the result, so the answer given
  // together with stop still counts, while d is never tested.
  auto untilC = [](auto& object, size_t, bool& stop) {
    stop = object == "c";
    return true;
  };
  EXPECT_EQ(array.indexesOfObjectsPassingTest(untilC), (QKThreadSafeIndexSet{0, 1, 2}));
}

// Elements of equal length keep their relative order: a before d, and bb before cc. The sorted
// elements come back as a separate list, so this works on a const array.
TEST(QKThreadSafeArrayTest, SortedArrayIsStableAndLeavesTheArray) {
  const Strings array{"bb", "a", "cc", "d"};
  auto byLength = [](const std::string& x, const std::string& y) { return x.size() <=> y.size(); };
  EXPECT_EQ(array.sortedArrayUsingComparator(byLength), (Texts{"a", "d", "bb", "cc"}));
  EXPECT_EQ(array.getObjects(), (Texts{"bb", "a", "cc", "d"}));
}

// True if at least one of the four ways to compare compiles. Both operand orders of == are tried,
// since either type could supply the operator.
template <class A, class B>
concept ArrayComparesWith = requires(const A& a, const B& b) {
  a == b;
}
|| requires(const A& a, const B& b) {
  b == a;
}
|| requires(const A& a, const B& b) {
  a.isEqual(b);
}
|| requires(const A& a, const B& b) {
  a.isEqualToArray(b);
};

TEST(QKThreadSafeArrayTest, EqualOnlyToThreadSafeArraysWithEqualElements) {
  // A plain vector with the same elements is never equal: it does not compare.
  static_assert(!ArrayComparesWith<Ints, std::vector<int>>);
  // The counterpart to the check above: it shows that the concept can be satisfied, so the
  // negative result means something.
  static_assert(ArrayComparesWith<Ints, Ints>);

  const Ints array{1, 2, 3};
  // Both sides are the same array and so share one lock; the comparison has to cope with that.
  EXPECT_TRUE(array.isEqual(array));
  EXPECT_TRUE(array == Ints({1, 2, 3}));
  EXPECT_TRUE(Ints({1, 2, 3}).isEqualToArray(array));
  EXPECT_EQ(array.hash(), Ints({1, 2, 3}).hash());
  EXPECT_FALSE(array == Ints({1, 2}));
  EXPECT_FALSE(array == Ints({1, 2, 4}));
}

// Each copy is changed in a different way, and the original last, so storage shared between any
// two of them would show up in at least one of the final checks.
TEST(QKThreadSafeArrayTest, CopiesAreIndependentThreadSafeArrays) {
  Ints array{1, 2};
  Ints copy = array.copy();
  Ints mutableCopy = array.mutableCopy();
  Ints constructed(array);
  copy.addObject(3);
  mutableCopy.removeAllObjects();
  constructed.qk_reverse();
  array.addObject(4);
  EXPECT_EQ(array.getObjects(), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(copy.getObjects(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(mutableCopy.count(), 0u);
  EXPECT_EQ(constructed.getObjects(), (std::vector<int>{2, 1}));
}

// A mistake stops a debug build; a release build carries on with the array
// unchanged and its lock free for every thread.
TEST(QKThreadSafeArrayTest, BadIndexesAndRangesAreProgrammingErrors) {
  auto same = [](int a, int b) { return a <=> b; };
  const struct {
    const char* error;  // what the report says
    std::function<void(Ints&)> misuse;
    // The default fits the rows in which the misuse must change nothing; a row names its own
    // contents only when they differ.
    std::vector<int> after = {2, 1};
  } cases[] = {
      {"objectAtIndex: index 2 not below 2", [](Ints& a) { a.objectAtIndex(2); }},
      {"insertObject: index 3 not below 3", [](Ints& a) { a.insertObject(9, 3); }},
      {"removeObjectAtIndex: index 2", [](Ints& a) { a.removeObjectAtIndex(2); }},
      {"replaceObjectAtIndex: index 2", [](Ints& a) { a.replaceObjectAtIndex(2, 9); }},
      {"exchangeObjectAtIndex: index 2", [](Ints& a) { a.exchangeObjectAtIndex(0, 2); }},
      {"setObject: index 3", [](Ints& a) { a.setObject(9, 3); }},
      {"subarrayWithRange: range",
       [](Ints& a) {
         a.subarrayWithRange({1, 2});
       }},
      {"subarrayWithRange: range",
       [](Ints& a) {
         // Location plus length wraps round to 0 here, so a check that merely adds the two and
         // compares with the count would let this range through.
         a.subarrayWithRange({1, SIZE_MAX});
       }},
      {"removeObjectsInRange: range",
       [](Ints& a) {
         // Starting at the count is allowed only with length zero; here one element is asked for.
         a.removeObjectsInRange({2, 1});
       }},
      {"removeObject: range",
       [](Ints& a) {
         a.removeObject(2, {0, 3});
       }},
      {"replaceObjectsInRange: range",
       [](Ints& a) {
         // The range in the array is valid. It is the second one that fails, as the replacement
         // list has only index 0.
         a.replaceObjectsInRange({0, 1}, {9}, {1, 1});
       }},
      {"objectsAtIndexes: index 2",
       [](Ints& a) {
         a.objectsAtIndexes({0, 2});
       }},
      {"removeObjectsAtIndexes: index 2",
       [](Ints& a) {
         // Index 0 is valid and 2 is not. The array must stay whole, so the indexes have to be
         // checked before the first removal.
         a.removeObjectsAtIndexes({0, 2});
       }},
      {"insertObjects: index 3 not below 3", [](Ints& a) { a.insertObjects({9}, {3}); }},
      {"insertObjects: as many objects as indexes",
       [](Ints& a) {
         a.insertObjects({9, 8}, {0});
       }},
      {"replaceObjectsAtIndexes: as many",
       [](Ints& a) {
         a.replaceObjectsAtIndexes({0, 1}, {9});
       }},
      {"enumerateObjectsAtIndexes: index 2",
       [](Ints& a) {
         a.enumerateObjectsAtIndexes({2}, Options::kNone, [](int, size_t, bool&) {});
       }},
      {"indexOfObject: range",
       [&](Ints& a) {
         a.indexOfObject(1, {1, 2}, Search::kNone, same);
       }},
      {"indexOfObject: kFirstEqual and kLastEqual",
       [&](Ints& a) {
         a.indexOfObject(1, {0, 2}, Search::kFirstEqual | Search::kLastEqual, same);
       }},
      {"qk_insertObjects: index 3 not below 3",
       [](Ints& a) { a.qk_insertObjects(std::vector<int>{9}, 3); }},
      // The comparator's change stays; the sort is dropped.
      {"the comparator changed the array it sorts",
       [](Ints& a) {
         // The flag makes the comparator add an element on its first call only. That 0 stays at
         // the end, and 2 and 1 keep their old order because the sorted result is not stored.
         a.sortUsingComparator([&a, changed = false](int x, int y) mutable {
           if (!std::exchange(changed, true)) a.addObject(0);
           return x <=> y;
         });
       },
       {2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Starting in descending order makes a sort visible: had it been applied, 1 would come before
    // 2.
    auto array = std::make_shared<Ints>(std::vector<int>{2, 1});
#ifdef NDEBUG
    c.misuse(*array);
    auto after = std::make_shared<std::vector<int>>();
    // Reads the array through finishWithin, so a lock left held by the misuse is reported as a
    // timeout. The task owns the array and the result through shared pointers, which keeps both
    // alive for as long as it runs.
    EXPECT_TRUE(finishWithin(kRaceTimeout, {[array, after] { *after = array->getObjects(); }}));
    EXPECT_EQ(*after, c.after);
#else
    // The misuse runs in a child process, so its death does not end the test run. The row's text
    // is matched as a pattern against what the child writes to stderr.
    EXPECT_DEATH(c.misuse(*array), c.error);
#endif
  }
}

// An empty shared pointer is refused as an element by single and bulk calls alike.
TEST(QKThreadSafeArrayTest, MissingObjectsAreProgrammingErrors) {
  using Things = QKThreadSafeArray<std::shared_ptr<ArrayThing>>;
  const std::shared_ptr<ArrayThing> none;
  const std::function<void(Things&)> cases[] = {
      [&](Things& a) { a.addObject(none); },
      [&](Things& a) { a.insertObject(none, 0); },
      [&](Things& a) { a.setObject(none, 0); },
      [&](Things& a) {
        // One good object and one missing: the call is refused as a whole, so in a release build
        // the good one isn't added either.
        a.addObjectsFromArray({std::make_shared<ArrayThing>("a"), none});
      },
      [&](Things& a) { a.qk_appendObjects(std::vector{none}); },
  };
  for (const auto& misuse : cases) {
    // One element is present from the start, so index 0 is valid for inserting and for setting,
    // and the missing object is the only mistake.
    Things things{std::make_shared<ArrayThing>("x")};
#ifdef NDEBUG
    misuse(things);
    EXPECT_EQ(things.count(), 1u);
#else
    EXPECT_DEATH(misuse(things), "missing object");
#endif
  }
}

TEST(QKThreadSafeArrayTest, ManyThreadsAddingAtOnceLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  auto array = std::make_shared<Ints>();
  std::vector<std::function<void()>> tasks;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread adds its own block of numbers: thread 0 adds 0 to 1999, thread 1 adds 2000 to
    // 3999. With no overlap, the sorted total must be exactly 0 to 15999.
    tasks.push_back([array, t] {
      for (int i = 0; i < kPerThread; ++i) array->addObject(t * kPerThread + i);
    });
  }
  // A reader walks meanwhile: each walk sees a whole state, never fewer
  // elements than the walk before.
  tasks.push_back([array] {
    size_t last = 0;
    for (int i = 0; i < 200; ++i) {
      size_t seen = 0;
      // The added numbers are all zero or above, so this counts the elements of one walk. As the
      // other tasks only add, the count may not fall between walks.
      for (int value : *array) seen += value >= 0 ? 1 : 0;
      EXPECT_GE(seen, last);
      last = seen;
    }
  });
  ASSERT_TRUE(finishWithin(kRaceTimeout, std::move(tasks)));
  EXPECT_EQ(array->count(), size_t{kThreads * kPerThread});
  std::vector<int> all = array->getObjects();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, range(kThreads * kPerThread));
}

TEST(QKThreadSafeArrayTest, ConcurrentPopsHandOutEachElementOnce) {
  constexpr int kCount = 8000;
  auto array = std::make_shared<Ints>(range(kCount));
  auto popped = std::make_shared<std::vector<std::vector<int>>>(4);
  std::vector<std::function<void()>> tasks;
  for (size_t t = 0; t < popped->size(); ++t) {
    // Even threads pop from the front and odd ones from the back, so the two kinds meet as the
    // array runs out. Each thread writes only to its own list, and the outer vector is sized
    // beforehand, so the results need no lock.
    tasks.push_back([array, popped, t] {
      // The loop tests whether a value is present, not what it is, so popping 0 does not end it.
      // An empty array answers nullopt and does.
      while (auto value = t % 2 ? array->qk_popLastObject() : array->qk_popFirstObject()) {
        (*popped)[t].push_back(*value);
      }
    });
  }
  ASSERT_TRUE(finishWithin(kRaceTimeout, std::move(tasks)));
  std::vector<int> all;
  for (const auto& mine : *popped) all.insert(all.end(), mine.begin(), mine.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, range(kCount));
  EXPECT_EQ(array->count(), 0u);
}

// One thread compares first with second while the other compares second with first. If each held
// its own side's lock while waiting for the other's, both could wait for ever. The many
// repetitions make such an overlap likely, and the equal contents give no early mismatch.
TEST(QKThreadSafeArrayTest, ComparingAPairInOppositeDirectionsFinishes) {
  auto first = std::make_shared<Ints>(range(64));
  auto second = std::make_shared<Ints>(range(64));
  auto compare = [](std::shared_ptr<Ints> a, std::shared_ptr<Ints> b) {
    return [a, b] {
      for (int i = 0; i < 20000; ++i) EXPECT_TRUE(a->isEqualToArray(*b));
    };
  };
  EXPECT_TRUE(finishWithin(kRaceTimeout, {compare(first, second), compare(second, first)}));
}

TEST(QKThreadSafeArrayTest, CallbacksMayCallBackIntoTheArray) {
  const struct {
    const char* name;
    std::function<void(const std::shared_ptr<Ints>&)> run;
    std::vector<int> after;
  } cases[] = {
      {"enumerate",
       [](const std::shared_ptr<Ints>& a) {
         int visits = 0;
         // Each visit adds the value plus the current count: 3 + 3 = 6, 1 + 4 = 5 and 2 + 5 = 7.
         // The count grows during the walk, yet only the original three elements are visited.
         a->enumerateObjectsUsingBlock([&](int value, size_t, bool&) {
           ++visits;
           a->addObject(value + static_cast<int>(a->count()));
         });
         EXPECT_EQ(visits, 3);  // the walk is over the elements it began with
       },
       {3, 1, 2, 6, 5, 7}},
      {"test",
       [](const std::shared_ptr<Ints>& a) {
         EXPECT_EQ(a->indexOfObjectPassingTest(
                       [&](int value, size_t i, bool&) { return a->objectAtIndex(i) == value; }),
                   0u);
       },
       {3, 1, 2}},
      {"sorted copy",
       [](const std::shared_ptr<Ints>& a) {
         // The first comparison removes the last element from the array. The sorted copy still has
         // all three, since it works on the elements present when the call began, while the array
         // itself is left with 3, 1.
         auto sorted = a->sortedArrayUsingComparator([&, once = true](int x, int y) mutable {
           if (std::exchange(once, false)) a->removeLastObject();
           return x <=> y;
         });
         EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
       },
       {3, 1}},
      {"binary search",
       [](const std::shared_ptr<Ints>& a) {
         // The elements are not in sorted order, so the returned position means nothing and isn't
         // checked. What matters is that the comparator can remove an element mid-search and the
         // call still finishes.
         a->indexOfObject(2, {0, 3}, Search::kInsertionIndex,
                          [&, once = true](int x, int y) mutable {
                            if (std::exchange(once, false)) a->qk_removeFirstObject();
                            return x <=> y;
                          });
       },
       {1, 2}},
      {"sort in place",
       [](const std::shared_ptr<Ints>& a) {
         // The comparator may read the array while it is being sorted and sees all three elements.
         // Changing it here would be an error, unlike in the sorted copy above.
         a->sortUsingComparator([&](int x, int y) {
           EXPECT_EQ(a->count(), 3u);
           return x <=> y;
         });
       },
       {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto array = std::make_shared<Ints>(std::vector<int>{3, 1, 2});
    auto run = c.run;
    ASSERT_TRUE(finishWithin(kRaceTimeout, {[array, run] { run(array); }}));
    EXPECT_EQ(array->getObjects(), c.after);
  }
}

// The writer runs on its own thread, one round between any two steps of the
// walk; each round replaces every element and grows the storage.
TEST(QKThreadSafeArrayTest, WalksAreNotDisturbedByAWriter) {
  using Visit = std::function<void(int)>;
  const struct {
    const char* name;
    std::function<void(const Ints&, const Visit&)> walk;
    bool reversed;
  } cases[] = {
      {"range-for",
       [](const Ints& a, const Visit& visit) {
         for (int value : a) visit(value);
       },
       false},
      {"objectEnumerator",
       [](const Ints& a, const Visit& visit) {
         auto enumerator = a.objectEnumerator();
         while (auto value = enumerator.nextObject()) visit(*value);
       },
       false},
      {"reverseObjectEnumerator",
       [](const Ints& a, const Visit& visit) {
         // Takes the first value by itself and the rest through allObjects, which must leave out
         // what was already handed out; otherwise 9 would be seen twice.
         auto enumerator = a.reverseObjectEnumerator();
         visit(*enumerator.nextObject());
         for (int value : enumerator.allObjects()) visit(value);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto array = std::make_shared<Ints>(range(10));
    auto step = std::make_shared<platform::Semaphore>(0);
    auto wrote = std::make_shared<platform::Semaphore>(0);
    std::thread writer([array, step, wrote] {
      // Ten visits allow ten rounds. The extra signal after the walk satisfies the wait once more,
      // round is then 11, and the loop ends without another write.
      for (int round = 1; step->wait(kRaceTimeout) && round <= 10; ++round) {
        array->removeAllObjects();
        // The written values are negative and the walked ones are 0 to 9, so a single element
        // leaking into the walk would be recognised. Sizes go from 100 to 1000, each round larger
        // than the last.
        array->addObjectsFromArray(std::vector<int>(static_cast<size_t>(100 * round), -round));
        wrote->signal();
      }
    });
    std::vector<int> seen;
    c.walk(*array, [&](int value) {
      seen.push_back(value);
      // Hands the turn to the writer and waits until its round is done, so a whole replacement
      // falls between two steps of the walk. A walk that kept the array locked would block the
      // writer, and the wait below would time out.
      step->signal();
      EXPECT_TRUE(wrote->wait(kRaceTimeout));
    });
    // Has to come before the join; otherwise the writer would sit in its wait until the time
    // limit.
    step->signal();  // lets the writer end
    writer.join();
    std::vector<int> expected = range(10);
    if (c.reversed) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
  }
}

TEST(QKThreadSafeArrayTest, ContentsOfAPropertyListFile) {
  auto folder = platform::AppDirectories::tmp() / "thread-safe-array";
  // Succeeds when the folder already exists, so the test can run again over its old files.
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& name, const Json& list) {
    auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
        list, platform::NSPropertyListSerialization::Format::XML);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data->data()),
               static_cast<std::streamsize>(data->size()));
    return (folder / name).string();
  };

  auto array = QKThreadSafeArray<Json>::withContentsOfFile(write("list.plist", Json{"a", 1, true}));
  // Loading answers an empty result on failure, so the test must stop here before the array is
  // dereferenced.
  ASSERT_TRUE(array);
  EXPECT_EQ(array->getObjects(), (std::vector<Json>{"a", 1, true}));
  auto viaURL = QKThreadSafeArray<Json>::withContentsOfURL(
      *platform::NSURL::fileURLWithPath(write("again.plist", Json{"b"})));
  ASSERT_TRUE(viaURL);
  EXPECT_EQ(viaURL->count(), 1u);

  // No array in the file, not a property list, or no file: no array.
  EXPECT_FALSE(QKThreadSafeArray<Json>::withContentsOfFile(write("map.plist", Json{{"k", 1}})));
  std::ofstream(folder / "junk") << "not a property list";
  EXPECT_FALSE(QKThreadSafeArray<Json>::withContentsOfFile((folder / "junk").string()));
  EXPECT_FALSE(QKThreadSafeArray<Json>::withContentsOfFile((folder / "missing").string()));
  // An https URL gives no array either.
  EXPECT_FALSE(
      QKThreadSafeArray<Json>::withContentsOfURL(*platform::NSURL::URLWithString("https://h/x")));
}

}  // namespace

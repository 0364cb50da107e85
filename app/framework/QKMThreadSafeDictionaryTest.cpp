/*
 * Tests the thread-safe dictionary from simple reads and changes up to concurrent use. The
 * single-threaded tests build small dictionaries and compare exact lists, relying on key order to
 * make the results predictable. The later ones hand tasks to finishWithin, so a deadlock shows up
 * as a failed expectation instead of a hung run. State that such tasks touch is held by shared
 * pointers captured in them, which keeps it alive as long as a task still needs it. Most checks
 * with several inputs loop over a case table and build a fresh dictionary per case, so the cases
 * can't affect one another.
 */
#include "app/framework/QKMThreadSafeDictionary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "testing/Threads.h"

namespace {

using SafeDictionary = QKMThreadSafeDictionary<std::string, int>;
using Texts = std::vector<std::string>;
using Options = QKThreadSafeEnumerationOptions;

// An upper bound for waits that should end quickly. It is reached only when something is stuck, so
// a generous value costs a passing run nothing.
constexpr auto kTimeout = std::chrono::seconds(30);

// An object type for dictionaries whose keys or values are references, and so can be null, which
// the int and text ones can't show.
class Thing : public platform::Object {
  QK_OBJECT(Thing)
 public:
  std::string description() const override { return "<thing>"; }
};

using qktest::finishWithin;

// "k12": appended, since a literal + a temporary text makes GCC 12 warn
// wrongly (-Wrestrict) at -O2.
std::string key(char letter, int i) {
  std::string text(1, letter);
  text += std::to_string(i);
  return text;
}

// Gives k0 up to k(count-1), each mapped to its number. Keys sort as text, so k10 comes before k2;
// a test that expects numeric order must stay at ten entries or fewer.
std::map<std::string, int> entries(int count) {
  std::map<std::string, int> all;
  for (int i = 0; i < count; ++i) all[key('k', i)] = i;
  return all;
}

TEST(QKMThreadSafeDictionaryTest, EmptyDictionaryHasNoEntries) {
  SafeDictionary dictionary;
  EXPECT_EQ(dictionary.count(), 0u);
  EXPECT_EQ(dictionary.objectForKey("a"), std::nullopt);
  // Unlike std::map, the subscript only looks up: a missing key gives nullopt and no entry is
  // inserted.
  EXPECT_EQ(dictionary["a"], std::nullopt);
  EXPECT_EQ(dictionary.keyEnumerator().nextObject(), std::nullopt);
  EXPECT_EQ(dictionary.description(), "{\n}");
}

TEST(QKMThreadSafeDictionaryTest, SettingNoObjectRemovesTheKey) {
  const struct {
    const char* name;
    std::optional<int> object;
    std::string key;
    size_t count;
  } cases[] = {
      {"remove a present key", std::nullopt, "a", 1},
      {"remove an absent key", std::nullopt, "z", 2},
      {"replace", 3, "a", 2},
      {"add", 3, "c", 3},
  };
  // The object passed in is also the expected lookup result: nullopt after a removal, 3 after a
  // set. Removing the absent "z" must leave both entries, hence its count of 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SafeDictionary dictionary{{"a", 1}, {"b", 2}};
    dictionary.setObject(c.object, c.key);
    EXPECT_EQ(dictionary.count(), c.count);
    EXPECT_EQ(dictionary.objectForKey(c.key), c.object);
  }

  // A null object reference is no object either.
  QKMThreadSafeDictionary<std::string, platform::ObjectPtr> objects{
      {"a", std::make_shared<Thing>()}};
  // The optional passed here does hold a value, a null pointer, so this reaches the null check
  // inside setObject rather than the empty-optional case above.
  objects.setObject(platform::ObjectPtr(), "a");
  EXPECT_EQ(objects.count(), 0u);
}

TEST(QKMThreadSafeDictionaryTest, ReadsAndChanges) {
  // Objects come first, then keys, paired by position: 9 goes under "c", 1 under "a" and 2 under
  // "b". The lists below come back in key order, not in the order given.
  SafeDictionary dictionary({9, 1, 2}, {"c", "a", "b"});
  EXPECT_EQ(dictionary.allKeys(), (Texts{"a", "b", "c"}));
  EXPECT_EQ(dictionary.allValues(), (std::vector<int>{1, 2, 9}));
  // "c" changes from 9 to 1, so the object 1 now sits under two keys and allKeysForObject has to
  // return both.
  dictionary.addEntriesFromDictionary({{"c", 1}, {"d", 4}});
  EXPECT_EQ(dictionary.allKeysForObject(1), (Texts{"a", "c"}));
  EXPECT_EQ(dictionary.objectsForKeys({"d", "x", "a"}, -1), (std::vector<int>{4, -1, 1}));

  std::vector<int> objects;
  Texts keys;
  dictionary.getObjects(objects, keys);
  EXPECT_EQ(keys, (Texts{"a", "b", "c", "d"}));
  EXPECT_EQ(objects, (std::vector<int>{1, 2, 1, 4}));

  // "x" has no entry; removing it is no error and doesn't keep "a" and "d" from being removed.
  dictionary.removeObjectsForKeys({"a", "x", "d"});
  EXPECT_EQ(dictionary.allKeys(), (Texts{"b", "c"}));
  EXPECT_EQ(dictionary.description(), "{\n    b = 2;\n    c = 1;\n}");
  dictionary.setDictionary({{"z", 0}});
  EXPECT_EQ(dictionary.allKeys(), Texts{"z"});
}

TEST(QKMThreadSafeDictionaryTest, CallbacksVisitInKeyOrderAndStop) {
  const SafeDictionary dictionary{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 0}};
  Texts visited;
  // Stop is tested before the next step, so the entry that sets it is still visited: d, then c,
  // and never b or a.
  dictionary.enumerateKeysAndObjectsWithOptions(
      Options::kReverse, [&](const std::string& key, int object, bool& stop) {
        visited.push_back(key + std::to_string(object));
        stop = key == "c";
      });
  EXPECT_EQ(visited, (Texts{"d0", "c2"}));

  // Keys of equal objects keep their order.
  EXPECT_EQ(dictionary.keysSortedByValueUsingComparator([](int x, int y) { return x <=> y; }),
            (Texts{"d", "b", "a", "c"}));
  // The object itself is the test's answer, so only "d", whose object is 0, is left out.
  EXPECT_EQ(dictionary.keysOfEntriesPassingTest([](auto&, int object, bool&) { return object; }),
            (std::set<std::string>{"a", "b", "c"}));
  // "b" sets stop and passes in the same call. It must still be in the result, while "c" is never
  // tested.
  EXPECT_EQ(dictionary.keysOfEntriesPassingTest([](auto& key, int, bool& stop) {
    stop = key == "b";
    return true;
  }),
            (std::set<std::string>{"a", "b"}));
}

// True if at least one form of comparison compiles, in either operand order. Its negation
// therefore proves that none of the four does, including one offered through an implicit
// conversion.
template <class A, class B>
concept ComparesWith = requires(const A& a, const B& b) {
  a == b;
}
|| requires(const A& a, const B& b) {
  b == a;
}
|| requires(const A& a, const B& b) {
  a.isEqual(b);
}
|| requires(const A& a, const B& b) {
  a.isEqualToDictionary(b);
};

TEST(QKMThreadSafeDictionaryTest, EqualOnlyToThreadSafeDictionariesWithEqualEntries) {
  // A plain map with the same entries is never equal: it does not compare.
  static_assert(!ComparesWith<SafeDictionary, std::map<std::string, int>>);
  // Guards the assertion above: a concept that was false for all types would make that one pass
  // without proving anything.
  static_assert(ComparesWith<SafeDictionary, SafeDictionary>);

  const SafeDictionary dictionary{{"a", 1}, {"b", 2}};
  EXPECT_TRUE(dictionary.isEqual(dictionary));
  EXPECT_TRUE(dictionary == SafeDictionary({{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(SafeDictionary({{"b", 2}, {"a", 1}}).isEqualToDictionary(dictionary));
  // The hash is the count, 2 for both. Equal dictionaries must agree on it, but unequal ones may
  // too, so no test expects different hashes.
  EXPECT_EQ(dictionary.hash(), SafeDictionary({{"a", 1}, {"b", 2}}).hash());
  // The three unequal cases differ in one thing each: an object, a key, and the number of entries.
  EXPECT_FALSE(dictionary == SafeDictionary({{"a", 1}, {"b", 3}}));
  EXPECT_FALSE(dictionary == SafeDictionary({{"a", 1}, {"c", 2}}));
  EXPECT_FALSE(dictionary == SafeDictionary({{"a", 1}}));
}

TEST(QKMThreadSafeDictionaryTest, CopiesAreIndependentThreadSafeDictionaries) {
  SafeDictionary dictionary{{"a", 1}};
  SafeDictionary copy = dictionary.copy();
  SafeDictionary mutableCopy = dictionary.mutableCopy();
  // Each of the three dictionaries is changed in its own way before any is checked, so storage
  // shared between two of them would show up in the results.
  copy.setObject(2, "b");
  mutableCopy.removeAllObjects();
  dictionary.setObject(3, "a");
  EXPECT_EQ(dictionary.allValues(), std::vector<int>{3});
  EXPECT_EQ(copy.allKeys(), (Texts{"a", "b"}));
  EXPECT_EQ(copy.objectForKey("a"), 1);
  EXPECT_EQ(mutableCopy.count(), 0u);
}

// A mistake stops a debug build; a release build carries on with the
// dictionary unchanged and its lock free for every thread.
TEST(QKMThreadSafeDictionaryTest, MissingKeysAndUnequalListsAreProgrammingErrors) {
  using Things = QKMThreadSafeDictionary<std::shared_ptr<Thing>, int>;
  // A null reference used as the key in the cases below; the objects there are plain ints and
  // can't be null.
  const std::shared_ptr<Thing> none;
  const struct {
    const char* error;
    std::function<void(Things&)> misuse;
  } cases[] = {
      {"as many objects as keys",
       [](Things&) {
         // Two objects for one key. This builds a separate temporary, so the dictionary under test
         // isn't involved in this case.
         Things({1, 2}, {std::make_shared<Thing>()});
       }},
      {"setObject: missing object", [&](Things& d) { d.setObject(1, none); }},
      {"objectForKey: missing object", [&](Things& d) { d.objectForKey(none); }},
      {"removeObjectForKey: missing object", [&](Things& d) { d.removeObjectForKey(none); }},
      {"addEntriesFromDictionary: missing object",
       [&](Things& d) {
         d.addEntriesFromDictionary({{none, 1}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    auto things = std::make_shared<Things>(Things::Map{{std::make_shared<Thing>(), 7}});
#ifdef NDEBUG
    // Where the mistake doesn't end the process, a second thread then reads the dictionary. Had
    // the misuse left the lock held, that read would block and finishWithin would fail; the value
    // 7 shows that the entry survived.
    c.misuse(*things);
    auto values = std::make_shared<std::vector<int>>();
    EXPECT_TRUE(finishWithin(kTimeout, {[things, values] { *values = things->allValues(); }}));
    EXPECT_EQ(*values, std::vector<int>{7});
#else
    // The misuse runs in a child process, which must die with output matching the text. The text
    // is used as a regular expression, so special characters in a new case need escaping.
    EXPECT_DEATH(c.misuse(*things), c.error);
#endif
  }
}

TEST(QKMThreadSafeDictionaryTest, ManyThreadsSettingAtOnceLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1000;
  auto dictionary = std::make_shared<SafeDictionary>();
  std::vector<std::function<void()>> tasks;
  for (int t = 0; t < kThreads; ++t) {
    tasks.push_back([dictionary, t] {
      // Each thread writes its own range, thread 1 for example 1000 to 1999. No key is written
      // twice, so an entry missing from the final 8000 can only be a lost update.
      for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) {
        dictionary->setObject(i, key('k', i));
      }
    });
  }
  ASSERT_TRUE(finishWithin(kTimeout, std::move(tasks)));
  EXPECT_TRUE(*dictionary == SafeDictionary(entries(kThreads * kPerThread)));
}

TEST(QKMThreadSafeDictionaryTest, ComparingAPairInOppositeDirectionsFinishes) {
  auto first = std::make_shared<SafeDictionary>(entries(64));
  auto second = std::make_shared<SafeDictionary>(entries(64));
  auto compare = [](std::shared_ptr<SafeDictionary> a, std::shared_ptr<SafeDictionary> b) {
    return [a, b] {
      // Many rounds make it likely that the two threads overlap. If a comparison held both locks,
      // each thread could hold one and wait for the other's.
      for (int i = 0; i < 10000; ++i) EXPECT_TRUE(a->isEqualToDictionary(*b));
    };
  };
  EXPECT_TRUE(finishWithin(kTimeout, {compare(first, second), compare(second, first)}));
}

TEST(QKMThreadSafeDictionaryTest, CallbacksMayCallBackIntoTheDictionary) {
  const struct {
    const char* name;
    std::function<void(const std::shared_ptr<SafeDictionary>&)> run;
    Texts keysAfter;
  } cases[] = {
      {"enumerate",
       [](const std::shared_ptr<SafeDictionary>& d) {
         int visits = 0;
         d->enumerateKeysAndObjectsUsingBlock([&](const std::string& key, int object, bool&) {
           ++visits;
           // Adds "aa" = 2 and "bb" = 4. "aa" sorts between "a" and "b", so a walk over the live
           // map would reach it and the visit count would exceed 2.
           d->setObject(*d->objectForKey(key) + object, key + key);
         });
         EXPECT_EQ(visits, 2);  // the walk is over the entries it began with
         EXPECT_EQ(d->objectForKey("bb"), 4);
       },
       {"a", "aa", "b", "bb"}},
      {"test",
       [](const std::shared_ptr<SafeDictionary>& d) {
         d->keysOfEntriesPassingTest([&](const std::string& key, int, bool&) {
           // Removes the entry being visited. The key reference stays valid because it points into
           // the walk's copy, not into the dictionary.
           d->removeObjectForKey(key);
           return true;
         });
       },
       {}},
      {"sort by value",
       [](const std::shared_ptr<SafeDictionary>& d) {
         d->keysSortedByValueUsingComparator([&](int x, int y) {
           // count() takes the lock, which isn't recursive, so this would block if sorting still
           // held it.
           EXPECT_EQ(d->count(), 2u);
           return x <=> y;
         });
       },
       {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dictionary = std::make_shared<SafeDictionary>(SafeDictionary::Map{{"a", 1}, {"b", 2}});
    auto run = c.run;
    // Runs on another thread so that a callback blocking on its own dictionary fails the test at
    // the timeout.
    ASSERT_TRUE(finishWithin(kTimeout, {[dictionary, run] { run(dictionary); }}));
    EXPECT_EQ(dictionary->allKeys(), c.keysAfter);
  }
}

// The writer runs on its own thread, one round between any two steps of the
// walk; each round replaces every entry.
TEST(QKMThreadSafeDictionaryTest, WalksAreNotDisturbedByAWriter) {
  using Visit = std::function<void(const std::string&)>;
  const struct {
    const char* name;
    std::function<void(const SafeDictionary&, const Visit&)> walk;
    Texts expected;
  } cases[] = {
      {"range-for over the keys",
       [](const SafeDictionary& d, const Visit& visit) {
         for (const std::string& key : d) visit(key);
       },
       {"k0", "k1", "k2", "k3"}},
      {"keyEnumerator",
       [](const SafeDictionary& d, const Visit& visit) {
         auto keys = d.keyEnumerator();
         while (auto key = keys.nextObject()) visit(*key);
       },
       {"k0", "k1", "k2", "k3"}},
      {"objectEnumerator",
       [](const SafeDictionary& d, const Visit& visit) {
         auto objects = d.objectEnumerator();
         while (auto object = objects.nextObject()) visit(std::to_string(*object));
       },
       {"0", "1", "2", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dictionary = std::make_shared<SafeDictionary>(entries(4));
    auto step = std::make_shared<platform::Semaphore>(0);
    auto wrote = std::make_shared<platform::Semaphore>(0);
    std::thread writer([dictionary, step, wrote] {
      // Each step signal allows one round. Four visits use up rounds 1 to 4; the extra signal
      // after the walk wakes the writer with round at 5, which ends the loop. A wait that times
      // out ends it too.
      for (int round = 1; step->wait(kTimeout) && round <= 4; ++round) {
        SafeDictionary::Map next;
        // Round 1 writes 50 entries and round 4 writes 200, under keys starting with "w" and with
        // negative objects, so anything leaking into the walk is easy to recognize in seen.
        for (int i = 0; i < 50 * round; ++i) next[key('w', i)] = -round;
        dictionary->setDictionary(std::move(next));
        wrote->signal();
      }
    });
    Texts seen;
    c.walk(*dictionary, [&](const std::string& item) {
      seen.push_back(item);
      // Wakes the writer and then waits for it, so a full replacement is complete before the walk
      // takes its next step. This makes the interleaving certain rather than a matter of timing.
      step->signal();
      EXPECT_TRUE(wrote->wait(kTimeout));
    });
    step->signal();  // lets the writer end
    // Destroying a thread that is still joinable ends the process, so the join must come before
    // the scope closes.
    writer.join();
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace

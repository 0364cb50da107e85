/*
 * Drives a small observable object and writes down what its observers hear, to pin which change
 * records are delivered, in what form and to whom. Each test registers KVRecorder objects on a
 * KVDocument, then changes it through its setters or hands a ready record to notifyObservers(),
 * and compares the stored lines. A registration does not keep its observer alive, so a test holds
 * the recorder in a shared_ptr for as long as it expects records.
 */
#include "platform/runtime/KeyValueObserving.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/NSNull.h"

namespace {

using platform::KeyValueObservingOptions;

class KVDocument : public platform::Object {
  QK_OBJECT(KVDocument)
 public:
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) {
    // title_ is an optional, so observedValue() boxes an empty one as nil, and observers that
    // asked for the value get the null placeholder.
    platform::setObservedValue(*this, "title", title_, std::move(title));
  }
  void setProgress(double progress) {
    platform::setObservedValue(*this, "progress", progress_, progress);
  }

 private:
  std::optional<std::string> title_;
  double progress_ = 0;
};

// Records each record it gets as "key kind old new [prior]".
class KVRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string& keyPath,
                              platform::Object& /*object*/,
                              const platform::KeyValueChange& change,
                              void* context) override {
    auto text = [](const platform::Value& v) {
      // Keeps a property that was nil ("<null>") apart from a value the observer did not ask for,
      // which prints as "-".
      if (platform::NSNull::isNull(v)) return std::string("<null>");
      return v.isNil() ? std::string("-") : v.description();
    };
    // The kind is printed as its number: a setting from "a" to "b", heard with both values, reads
    // "title 1 a b".
    std::string line = keyPath + " " + std::to_string(static_cast<int>(change.kind)) + " " +
                       text(change.oldValue) + " " + text(change.newValue);
    if (change.isPrior) line += " prior";
    for (size_t index : change.indexes) line += " @" + std::to_string(index);
    records.push_back(line);
    contexts.push_back(context);
    // Runs after the record is stored, so a callback that removes this very observer still leaves
    // its record to be counted.
    if (onChange) onChange();
  }

  std::vector<std::string> records;
  std::vector<void*> contexts;
  std::function<void()> onChange;
};

// One row of the parameterized test: the options to register with, and the lines expected when the
// title goes from "a" to "b".
struct OptionsCase {
  KeyValueObservingOptions options;
  std::vector<std::string> records;
};

class KeyValueObservingOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(KeyValueObservingOptionsTest, ObserversGetTheValuesTheyAskedFor) {
  KVDocument document;
  // Set before the observer is registered: "a" becomes the old value of the observed change and
  // gives no record of its own.
  document.setTitle("a");
  auto recorder = std::make_shared<KVRecorder>();
  platform::addObserver(document, recorder, "title", GetParam().options);
  document.setTitle("b");
  EXPECT_EQ(recorder->records, GetParam().records);
}

// With Prior one change gives two lines, and the first shows "-" for the new value although New
// was asked for as well.
INSTANTIATE_TEST_SUITE_P(
    Options,
    KeyValueObservingOptionsTest,
    ::testing::Values(OptionsCase{KeyValueObservingOptions::None, {"title 1 - -"}},
                      OptionsCase{KeyValueObservingOptions::New, {"title 1 - b"}},
                      OptionsCase{KeyValueObservingOptions::Old, {"title 1 a -"}},
                      OptionsCase{KeyValueObservingOptions::New | KeyValueObservingOptions::Old,
                                  {"title 1 a b"}},
                      OptionsCase{KeyValueObservingOptions::New | KeyValueObservingOptions::Old |
                                      KeyValueObservingOptions::Prior,
                                  {"title 1 a - prior", "title 1 a b"}}));

TEST(KeyValueObservingTest, NilValuesArriveAsTheNullPlaceholder) {
  KVDocument document;
  auto recorder = std::make_shared<KVRecorder>();
  platform::addObserver(document, recorder, "title",
                        KeyValueObservingOptions::New | KeyValueObservingOptions::Old);
  // The title starts as an empty optional, so the first change covers nil as the old value and the
  // second covers it as the new one.
  document.setTitle("a");
  document.setTitle(std::nullopt);
  EXPECT_EQ(recorder->records, (std::vector<std::string>{"title 1 <null> a", "title 1 a <null>"}));
}

TEST(KeyValueObservingTest, OnlyObserversOfTheKeyHearAndOnlyWhileRegistered) {
  KVDocument document;
  auto recorder = std::make_shared<KVRecorder>();
  // Only the addresses of these two matter: they tell apart two registrations of the same observer
  // for the same key.
  int contextA = 0;
  int contextB = 0;
  platform::addObserver(document, recorder, "progress", KeyValueObservingOptions::New, &contextA);
  platform::addObserver(document, recorder, "progress", KeyValueObservingOptions::New, &contextB);
  document.setTitle("not observed");
  EXPECT_EQ(document.title(), "not observed");

  document.setProgress(0.5);
  // One change gives two records, one for each registration and in the order of registering.
  EXPECT_EQ(recorder->contexts, (std::vector<void*>{&contextA, &contextB}));

  // By context, then the latest left.
  EXPECT_TRUE(platform::removeObserver(document, *recorder, "progress", &contextA));
  document.setProgress(0.75);
  EXPECT_EQ(recorder->contexts.back(), &contextB);
  EXPECT_TRUE(platform::removeObserver(document, *recorder, "progress"));
  EXPECT_FALSE(platform::removeObserver(document, *recorder, "progress"));
  EXPECT_FALSE(platform::isObserved(document, "progress"));
  document.setProgress(1);
  // Two records came from 0.5, one from 0.75 and none from 1, which was set after the last
  // registration had gone.
  EXPECT_EQ(recorder->records.size(), 3u);
}

TEST(KeyValueObservingTest, AnObserverMayRemoveItselfAndAnotherWhileHearing) {
  KVDocument document;
  auto first = std::make_shared<KVRecorder>();
  auto second = std::make_shared<KVRecorder>();
  platform::addObserver(document, first, "title", KeyValueObservingOptions::New);
  platform::addObserver(document, second, "title", KeyValueObservingOptions::New);
  // Runs in the middle of delivering the first change. The first recorder was registered first and
  // so hears first; taking the second one out here must count for the delivery already under way.
  first->onChange = [&] {
    platform::removeObserver(document, *first, "title");
    platform::removeObserver(document, *second, "title");
  };
  document.setTitle("a");
  document.setTitle("b");
  EXPECT_EQ(first->records.size(), 1u);
  EXPECT_TRUE(second->records.empty());  // removed before its turn
}

TEST(KeyValueObservingTest, ObserversThatAreGoneAreSkipped) {
  KVDocument document;
  auto recorder = std::make_shared<KVRecorder>();
  platform::addObserver(document, recorder, "title", KeyValueObservingOptions::New);
  // Drops the only owning pointer while the registration is still in place.
  recorder.reset();
  document.setTitle("a");  // must not reach freed memory
  EXPECT_EQ(document.title(), "a");
}

TEST(KeyValueObservingTest, ToManyChangesKeepTheirKindAndIndexes) {
  KVDocument document;
  auto recorder = std::make_shared<KVRecorder>();
  // KVDocument has no such property: for notifyObservers() the key is just text that has to match
  // the registration.
  platform::addObserver(document, recorder, "items", KeyValueObservingOptions::New);
  platform::KeyValueChange change;
  change.kind = platform::KeyValueChangeKind::Insertion;
  change.newValue = platform::Array{platform::Value(7)};
  change.indexes = {2};
  platform::notifyObservers(document, "items", change);
  ASSERT_EQ(recorder->records.size(), 1u);
  // How an array describes itself is left open, so only the key, the kind, the missing old value
  // and the index are compared.
  EXPECT_EQ(recorder->records[0].substr(0, 10), "items 2 - ");
  EXPECT_NE(recorder->records[0].find("@2"), std::string::npos);
}

}  // namespace

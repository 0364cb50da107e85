/*
 * Checks when attached values are released and what a key reads afterwards. Tracked objects write
 * to a shared log as they are destroyed, so the log's order shows which went first, the owner or
 * its values.
 */
#include "platform/runtime/AssociatedObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Logs its destruction.
class AOTracked : public platform::Object {
  QK_OBJECT(AOTracked)
 public:
  AOTracked(std::string name, Log log) : name_(std::move(name)), log_(std::move(log)) {}
  // The log is shared, so it outlives the objects that write to it and can be read after they are
  // gone.
  ~AOTracked() override { log_->push_back(name_ + " gone"); }

 private:
  std::string name_;
  Log log_;
};

// The addresses of these two serve as keys; the letters are never read.
const char kFirst = 'a';
const char kSecond = 'b';

TEST(AssociatedObjectsTest, StrongValuesGoWithTheObjectAfterItsOwnDestructor) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto owner = std::make_shared<AOTracked>("owner", log);
  platform::setAssociatedObject(*owner, &kFirst, std::make_shared<AOTracked>("value", log));
  platform::setAssociatedObject(*owner, &kSecond, std::string("text"));
  EXPECT_EQ(platform::getAssociatedObject(*owner, &kSecond).as<std::string>(), "text");
  // The test kept no pointer to the tracked value, so an empty log means the owner is keeping it
  // alive.
  EXPECT_TRUE(log->empty());

  owner.reset();
  EXPECT_EQ(*log, (std::vector<std::string>{"owner gone", "value gone"}));
}

TEST(AssociatedObjectsTest, ReplacingOrRemovingReleasesTheOldValue) {
  auto log = std::make_shared<std::vector<std::string>>();
  platform::Object owner;
  platform::setAssociatedObject(owner, &kFirst, std::make_shared<AOTracked>("one", log));
  platform::setAssociatedObject(owner, &kFirst, std::make_shared<AOTracked>("two", log));
  // The first value is gone by the time the second call returns, not merely when the owner goes.
  EXPECT_EQ(*log, (std::vector<std::string>{"one gone"}));

  platform::setAssociatedObject(owner, &kFirst, nullptr);
  EXPECT_EQ(*log, (std::vector<std::string>{"one gone", "two gone"}));
  EXPECT_TRUE(platform::getAssociatedObject(owner, &kFirst).isNil());

  platform::setAssociatedObject(owner, &kFirst, std::make_shared<AOTracked>("three", log));
  platform::setAssociatedObject(owner, &kSecond, std::make_shared<AOTracked>("four", log));
  platform::removeAssociatedObjects(owner);
  // Two earlier entries plus "three" and "four" make 4. Only the count is checked, since the order
  // of release would follow the order of the key addresses.
  EXPECT_EQ(log->size(), 4u);
  EXPECT_TRUE(platform::getAssociatedObject(owner, &kSecond).isNil());
}

TEST(AssociatedObjectsTest, WeakValuesReadNilOnceTheirObjectIsGone) {
  platform::Object owner;
  auto value = std::make_shared<platform::Object>();
  platform::setAssociatedObject(owner, &kFirst, value, platform::AssociationPolicy::Weak);
  EXPECT_EQ(platform::getAssociatedObject(owner, &kFirst).object(), value);
  // The pointer returned by the read above was a temporary and is gone, so the one count left is
  // the test's own.
  EXPECT_EQ(value.use_count(), 1);  // not owned

  value.reset();
  EXPECT_TRUE(platform::getAssociatedObject(owner, &kFirst).isNil());
}

// Attaches a value to its owner while that owner's values are released.
class AOReattaching : public platform::Object {
  QK_OBJECT(AOReattaching)
 public:
  // The owner is a plain pointer because it is used while the owner is being destroyed, when a
  // weak pointer would already be empty; a shared one would make a cycle and keep both alive.
  AOReattaching(const platform::Object* owner, Log log) : owner_(owner), log_(std::move(log)) {}
  ~AOReattaching() override {
    log_->push_back("reattaching gone");
    platform::setAssociatedObject(*owner_, &kSecond, std::make_shared<AOTracked>("late", log_));
  }

 private:
  const platform::Object* owner_;
  Log log_;
};

TEST(AssociatedObjectsTest, AValueAttachedWhileTheOwnerGoesIsReleasedToo) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto owner = std::make_shared<AOTracked>("owner", log);
  platform::setAssociatedObject(*owner, &kFirst, std::make_shared<AOReattaching>(owner.get(), log));
  owner.reset();
  // "late" is attached only after the owner's own destructor has logged, during the release of its
  // values, and must still be released with them.
  EXPECT_EQ(*log, (std::vector<std::string>{"owner gone", "reattaching gone", "late gone"}));
}

}  // namespace

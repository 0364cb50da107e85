/*
 * Checks who is called, how often and in what order by way of a shared log: observers made by the
 * fixture append a tag and the notification's name, and a test compares the whole vector. The
 * tests cover filtering by name and sender, removal, changes made by a block while a post is under
 * way, and delivery on a queue. googletest builds a new fixture for each test, so registrations
 * and log entries do not carry over.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "testing/RunLoop.h"

namespace {

using platform::DispatchQueue;
using platform::NSNotification;
using platform::NSNotificationCenter;
using platform::ObjectPtr;

class NSNotificationCenterTest : public testing::Test {
 protected:
  // Work still waiting on the main queue may refer to this fixture or to locals of its test, and
  // would run in a later test if it were kept.
  void TearDown() override { platform::MainQueue::shared().discardPending(); }

  // Observes `name` as `observer`, logging "<tag>:<name>".
  void observe(const void* observer,
               const std::string& name,
               const std::string& tag,
               const ObjectPtr& sender = nullptr) {
    // No queue is passed, so the block runs within the post and the log is complete once the post
    // returns.
    center_.addObserver(
        observer, name,
        [this, tag](const NSNotification& n) { log_.push_back(tag + ":" + n.name); }, sender);
  }

  NSNotificationCenter center_;
  // Written without a lock, so the observers made by observe() are posted to from the test's own
  // thread only.
  std::vector<std::string> log_;
  // Distinct observer keys.
  int a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(NSNotificationCenterTest, DeliversToObserversOfTheNameAndOfAllNamesInOrder) {
  observe(&a_, "Ping", "a");
  // Registered between the two "Ping" observers, so its entry must land between theirs; it is also
  // the only one to hear "Nobody".
  observe(&b_, "", "all");
  observe(&c_, "Ping", "c");
  observe(&c_, "Pong", "c");

  center_.postNotificationName("Ping");
  center_.postNotificationName("Pong");
  center_.postNotificationName("Nobody");
  EXPECT_EQ(log_, (std::vector<std::string>{"a:Ping", "all:Ping", "c:Ping", "all:Pong", "c:Pong",
                                            "all:Nobody"}));
}

TEST_F(NSNotificationCenterTest, FiltersBySender) {
  auto sender = std::make_shared<platform::Object>();
  auto stranger = std::make_shared<platform::Object>();
  observe(&a_, "Ping", "from sender", sender);
  observe(&b_, "Ping", "from anyone");

  struct Case {
    const char* what;
    ObjectPtr object;
    std::vector<std::string> delivered;
  };
  // A post without a sender must not reach the observer bound to one, while the unbound observer
  // hears all three.
  const Case cases[] = {
      {"the sender", sender, {"from sender:Ping", "from anyone:Ping"}},
      {"another sender", stranger, {"from anyone:Ping"}},
      {"no sender", nullptr, {"from anyone:Ping"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    center_.postNotificationName("Ping", c.object);
    EXPECT_EQ(log_, c.delivered);
  }
}

TEST_F(NSNotificationCenterTest, ObserverOfASenderThatIsGoneGetsNothing) {
  auto sender = std::make_shared<platform::Object>();
  observe(&a_, "Ping", "from sender", sender);
  // Drops the last strong reference. An expired weak pointer locks to null, just like the object
  // of a post without a sender, and the first post below checks that the two are not taken for a
  // match.
  sender.reset();
  center_.postNotificationName("Ping");
  center_.postNotificationName("Ping", std::make_shared<platform::Object>());
  EXPECT_TRUE(log_.empty());
}

TEST_F(NSNotificationCenterTest, PassesObjectAndUserInfoThrough) {
  auto sender = std::make_shared<platform::Object>();
  // Stays empty unless the block runs, which tells a missed delivery from one with empty contents.
  std::optional<NSNotification> received;
  center_.addObserver(&a_, "Ping", [&](const NSNotification& n) { received = n; });
  center_.postNotificationName("Ping", sender, {{"count", 3}, {"name", "three"}});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->name, "Ping");
  EXPECT_EQ(received->object, sender);
  EXPECT_EQ(received->userInfo.size(), 2u);
  EXPECT_EQ(received->userInfo.at("count").get<int>(), 3);
  EXPECT_EQ(received->userInfo.at("name").get<std::string>(), "three");
}

TEST_F(NSNotificationCenterTest, RemovesByObserverAndByObserverAndName) {
  observe(&a_, "Ping", "a");
  observe(&a_, "Pong", "a");
  observe(&a_, "", "a-all");
  observe(&b_, "Ping", "b");
  observe(&b_, "Pong", "b");

  // Takes only the "Ping" of b and leaves its "Pong"; the call without a name then takes all three
  // registrations of a, the one for all names included.
  center_.removeObserver(&b_, "Ping");
  center_.removeObserver(&a_);
  center_.postNotificationName("Ping");
  center_.postNotificationName("Pong");
  EXPECT_EQ(log_, (std::vector<std::string>{"b:Pong"}));

  // Removing what is not there changes nothing.
  center_.removeObserver(&c_);
  center_.removeObserver(&b_, "Nothing");
  center_.postNotificationName("Pong");
  EXPECT_EQ(log_, (std::vector<std::string>{"b:Pong", "b:Pong"}));
}

TEST_F(NSNotificationCenterTest, ChangesDuringAPostApplyFromTheNextPost) {
  bool added = false;
  center_.addObserver(&a_, "Ping", [&](const NSNotification&) {
    log_.push_back("a");
    // These calls re-enter the center from inside its own post, so the post must not hold a lock
    // that they need.
    center_.removeObserver(&a_);  // itself
    center_.removeObserver(&b_);  // one still to be notified
    if (!added) {
      added = true;
      observe(&c_, "Ping", "c");
    }
  });
  observe(&b_, "Ping", "b");

  center_.postNotificationName("Ping");
  // The post keeps the observers it began with: b is notified although it was removed before its
  // turn, and c, added meanwhile, waits for the next post.
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b:Ping"}));
  log_.clear();
  center_.postNotificationName("Ping");
  EXPECT_EQ(log_, (std::vector<std::string>{"c:Ping"}));
}

TEST_F(NSNotificationCenterTest, DeliversOnTheMainQueueOnlyWhenPumped) {
  std::vector<std::string> received;
  bool onMain = false;
  center_.addObserver(
      &a_, "Ping",
      [&](const NSNotification& n) {
        onMain = platform::isMainThread();
        received.push_back(n.userInfo.at("from").as<std::string>());
      },
      nullptr, &DispatchQueue::main());

  std::thread poster([&] { center_.postNotificationName("Ping", nullptr, {{"from", "thread"}}); });
  poster.join();
  // The post has returned by now, as its thread is joined, yet the block has not run: it waits
  // until this thread pumps the main queue.
  EXPECT_TRUE(received.empty());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !received.empty(); }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(received, (std::vector<std::string>{"thread"}));

  // Posted on the main thread, it is already on its queue.
  center_.postNotificationName("Ping", nullptr, {{"from", "main"}});
  EXPECT_EQ(received, (std::vector<std::string>{"thread", "main"}));
}

TEST_F(NSNotificationCenterTest, DeliversOnTheQueueTheObserverNamed) {
  auto queue = DispatchQueue::serial("observer");
  std::atomic<bool> onQueue = false;
  platform::Semaphore delivered(0);
  center_.addObserver(
      &a_, "Ping",
      [&](const NSNotification&) {
        onQueue = queue->isCurrent();
        delivered.signal();
      },
      nullptr, queue.get());
  center_.postNotificationName("Ping");
  // The block sets `onQueue` before it signals, so the flag is ready once the wait succeeds. The
  // ten seconds only bound a failing run.
  ASSERT_TRUE(delivered.wait(std::chrono::seconds(10)));
  EXPECT_TRUE(onQueue);
  // The center outlives this function, while the observation holds the queue as a raw pointer and
  // the block refers to locals, so the registration goes first.
  center_.removeObserver(&a_);
}

}  // namespace

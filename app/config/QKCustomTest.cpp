/*
 * Checks how a change of the shared customisation reaches registered observers and views bound to
 * it through pickers. Every case acts on the one QKCustomManager::manager(), either through
 * reloadData or by replacing its configuration, so the fixture removes the saved configuration
 * after each case. The expectations follow a change directly, without running the loop, and so
 * also require that observers and pickers are called before the change returns.
 */
#include "app/config/QKCustom.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/util/QKUserDefaults.h"
#include "platform/graphics/CGImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"
#include "testing/RunLoop.h"

namespace {

// An object of our own that follows the customisation.
class Follower : public platform::Object, public QKCustomTypeObserver {
  QK_OBJECT(Follower)

 public:
  // The counter is shared with the test, which can still read it once the follower is gone.
  explicit Follower(std::shared_ptr<int> calls) : calls_(std::move(calls)) {}
  void customTypeChanged() override { ++*calls_; }

 private:
  std::shared_ptr<int> calls_;
};

std::shared_ptr<QKCustomConfig> configWithSloganHidden(bool hidden) {
  auto config = std::make_shared<QKCustomConfig>();
  config->setSloganAtLoginPageHidden(hidden);
  return config;
}

// The images are one pixel high and are compared by pointer, so a test recognises the very object
// its picker returned.
std::shared_ptr<platform::UIImage> imageOfWidth(int width) {
  return platform::UIImage::imageWithCGImage(platform::CGImage::imageWithSize(width, 1));
}

class QKCustomTest : public testing::Test {
 protected:
  void TearDown() override {
    // Replacements are saved; later tests must not find them.
    QKUserDefaults::qk_removeObjectForKey(QKCustomManager::kCustomConfigDefaultsKey);
    // Work still queued on the run loop gets its turn here, not in the middle of the next test.
    qktest::pumpUntilIdle();
  }

  static void replaceCustomisation(std::shared_ptr<QKCustomConfig> config) {
    QKCustomManager::manager().setCustomConfig(std::move(config));
  }
};

TEST_F(QKCustomTest, RegisteringTwiceObservesOnce) {
  auto calls = std::make_shared<int>(0);
  auto follower = std::make_shared<Follower>(calls);
  qk_registCustomNotification(*follower);
  // If this added a second observer, the single reload below would raise the count to 2.
  qk_registCustomNotification(*follower);
  QKCustomManager::manager().reloadData();
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(&qk_manager(*follower), &QKCustomManager::manager());
}

TEST_F(QKCustomTest, ADestroyedObjectHearsNothingMore) {
  auto calls = std::make_shared<int>(0);
  auto follower = std::make_shared<Follower>(calls);
  qk_registCustomNotification(*follower);
  // The follower goes away without unregistering itself. A manager that kept it alive would count
  // the next reload, and one that kept a stale entry would call into freed memory.
  follower.reset();
  QKCustomManager::manager().reloadData();
  EXPECT_EQ(*calls, 0);

  // A new object, wherever it lies, starts unregistered.
  auto next = std::make_shared<Follower>(calls);
  // The allocator may give the new object the address just freed, so a registration remembered by
  // address alone would be counted here.
  QKCustomManager::manager().reloadData();
  EXPECT_EQ(*calls, 0);
  qk_registCustomNotification(*next);
  QKCustomManager::manager().reloadData();
  EXPECT_EQ(*calls, 1);
}

TEST_F(QKCustomTest, AHiddenPickerHidesAtOnceAndFollowsEachChange) {
  // The configuration is in place before the picker is given, so the view can only be hidden below
  // if the binding applies the picker at once.
  replaceCustomisation(configWithSloganHidden(true));
  auto view = std::make_shared<platform::UIView>();
  qk_setHiddenPicker(*view, [](const std::shared_ptr<QKCustomConfig>& config) {
    // The configuration may be null, so the pickers here test it before reading it.
    return config && config->isSloganAtLoginPageHidden();
  });
  EXPECT_TRUE(view->isHidden());
  ASSERT_TRUE(qk_hiddenPicker(*view));

  replaceCustomisation(configWithSloganHidden(false));
  EXPECT_FALSE(view->isHidden());
  replaceCustomisation(configWithSloganHidden(true));
  EXPECT_TRUE(view->isHidden());
}

TEST_F(QKCustomTest, ADestroyedBoundViewIsNoLongerAsked) {
  auto asked = std::make_shared<int>(0);
  auto view = std::make_shared<platform::UIView>();
  qk_setHiddenPicker(*view, [asked](const std::shared_ptr<QKCustomConfig>&) {
    ++*asked;
    return false;
  });
  // Giving the picker asks it once and each replacement asks it once more, hence 1 here and 2
  // below.
  ASSERT_EQ(*asked, 1);
  replaceCustomisation(configWithSloganHidden(false));
  ASSERT_EQ(*asked, 2);

  view.reset();
  replaceCustomisation(configWithSloganHidden(true));
  EXPECT_EQ(*asked, 2);
}

TEST_F(QKCustomTest, AnImageViewReappliesOnlyItsImagePicker) {
  replaceCustomisation(configWithSloganHidden(false));
  auto narrow = imageOfWidth(1);
  auto wide = imageOfWidth(2);
  auto imageView = std::make_shared<platform::UIImageView>();
  qk_setImagePicker(*imageView, [narrow, wide](const std::shared_ptr<QKCustomConfig>& config) {
    return config && config->isSloganAtLoginPageHidden() ? wide : narrow;
  });
  EXPECT_EQ(imageView->image(), narrow);
  // Its hidden picker is applied when given, and not on a change.
  qk_setHiddenPicker(*imageView, [](const std::shared_ptr<QKCustomConfig>& config) {
    // This condition runs against the slogan flag: false hides the view now, while asking again
    // after the flag turns true would show it.
    return config && !config->isSloganAtLoginPageHidden();
  });
  EXPECT_TRUE(imageView->isHidden());

  replaceCustomisation(configWithSloganHidden(true));
  EXPECT_EQ(imageView->image(), wide);
  EXPECT_TRUE(imageView->isHidden());
}

TEST_F(QKCustomTest, NoPickerTakesTheViewsAwayAndLeavesItAsItIs) {
  replaceCustomisation(configWithSloganHidden(true));
  auto view = std::make_shared<platform::UIView>();
  qk_setHiddenPicker(*view, [](const std::shared_ptr<QKCustomConfig>&) { return true; });
  // Taking the picker away does not undo its last result, so the view stays hidden.
  qk_setHiddenPicker(*view, nullptr);
  EXPECT_FALSE(qk_hiddenPicker(*view));
  EXPECT_TRUE(view->isHidden());
  replaceCustomisation(configWithSloganHidden(false));
  EXPECT_TRUE(view->isHidden());

  auto imageView = std::make_shared<platform::UIImageView>();
  auto image = imageOfWidth(1);
  imageView->setImage(image);
  // A null picker on a view that never had one must not clear an image that was set directly.
  qk_setImagePicker(*imageView, nullptr);
  EXPECT_EQ(imageView->image(), image);
}

}  // namespace

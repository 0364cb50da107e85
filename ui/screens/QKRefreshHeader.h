#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKRefreshStateTitles.h"

// The app's pull-to-refresh header: a state label showing a title per
// refresh state, by default the localised texts of
// "QKRefreshHeaderIdleText" (idle), "QKRefreshHeaderPullingText" (pulling),
// "QKRefreshHeaderRefreshingText" (refreshing) and "Refresh completed"
// (completed). Lists install it through qk_useRefreshHeader... of
// foundation/ui/QKScrollViewHelper.h. Main thread only.
class QKRefreshHeader : public platform::RefreshHeader {
  QK_OBJECT(QKRefreshHeader)

 public:
  QKRefreshHeader() = default;

  static std::shared_ptr<QKRefreshHeader> headerWithRefreshingBlock(Block block);

  // A missing title is ignored; the label shows the current state's title
  // at once.
  void setTitle(const std::optional<std::string>& title, platform::RefreshState state);
  // The stored title; none for a state without one.
  std::optional<std::string> title(platform::RefreshState state) const {
    return titles_.title(state);
  }

  // Titles keyed by state number as decimal text ("1" to "5"): the states
  // 1, 4, 2, 3 and 5, in this order, that have a value get it as their title
  // (a number as its decimal text, anything else but a text as ""); other
  // keys are ignored, and none changes no title. The dictionary is kept.
  const std::optional<platform::Dictionary>& titleDictionary() const { return titleDictionary_; }
  void setTitleDictionary(std::optional<platform::Dictionary> titles);

  // While on, the scroll view takes no touches whenever the header enters
  // the refreshing state; every other state gives them back.
  bool compatibleWithLargeTitle() const { return compatibleWithLargeTitle_; }
  void setCompatibleWithLargeTitle(bool compatible) { compatibleWithLargeTitle_ = compatible; }

  const std::shared_ptr<platform::UILabel>& stateLabel() { return titles_.label(*this); }
  // Holds the row of image and title (and the top image), centred.
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  // Shown in turn by the state: the arrow while idle or pulling, the
  // spinning image while refreshing, the tick for a moment after a refresh.
  // Above the row, centred, at the image's own size.
  const std::shared_ptr<platform::UIImageView>& copyrightImageView();
  const std::shared_ptr<platform::UIImageView>& arrowImageView();
  const std::shared_ptr<platform::UIImageView>& loadingImageView();
  const std::shared_ptr<platform::UIImageView>& loadCompleteImageView();

  // Seconds the completion shows after a refresh ends.
  static constexpr double kCompletionDisplaySeconds = 0.4;
  static constexpr const char* kLoadingAnimationKey = "QKRefreshHeader_Loading_Animation_Key";

  void setState(platform::RefreshState state) override;

 protected:
  // 44 points high, with the default titles and the label.
  void prepare() override;
  void placeSubviews() override;

 private:
  void startLoadingAnimating();
  void stopLoadingAnimating();

  QKRefreshStateTitles titles_;
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  platform::ConstraintSet constraints_;
  std::shared_ptr<platform::UIImageView> copyright_, arrow_, loading_, complete_;
  // Counts the state changes: a completion display whose header has left
  // the idle state since it began ends nothing.
  unsigned long stateChanges_ = 0;
  std::optional<platform::Dictionary> titleDictionary_;
  bool compatibleWithLargeTitle_ = false;
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKRefreshStateTitles.h"

// The app's load-more footer, below the end of a list's content: a state
// label showing a title per refresh state, by default the localised texts
// of "QKRefreshBackFooterIdleText", "QKRefreshBackFooterPullingText",
// "QKRefreshBackFooterRefreshingText" and "QKRefreshBackFooterNoMoreDataText".
// Lists install it through qk_useRefreshFooterWithRefreshingBlock of
// foundation/ui/QKScrollViewHelper.h. Main thread only.
class QKRefreshFooter : public platform::RefreshFooter {
  QK_OBJECT(QKRefreshFooter)

 public:
  QKRefreshFooter() = default;

  static std::shared_ptr<QKRefreshFooter> footerWithRefreshingBlock(Block block);

  // A missing title is ignored; the label shows the current state's title
  // at once.
  void setTitle(const std::optional<std::string>& title, platform::RefreshState state);
  // The stored title; none for a state without one.
  std::optional<std::string> title(platform::RefreshState state) const {
    return titles_.title(state);
  }

  const std::shared_ptr<platform::UILabel>& stateLabel() { return titles_.label(*this); }
  // Holds the row of image and title (and the top image), centred.
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  // The arrow while idle or pulling, the spinning image while loading, the
  // no-data image once there is no more.
  const std::shared_ptr<platform::UIImageView>& arrowImageView();
  const std::shared_ptr<platform::UIImageView>& loadingImageView();
  const std::shared_ptr<platform::UIImageView>& noDataImageView();

  static constexpr const char* kLoadingAnimationKey = "QKRefreshFooter_Loading_Animation_Key";

  void setState(platform::RefreshState state) override;

 protected:
  // The control's own height, the default titles and the label.
  void prepare() override;
  void placeSubviews() override;

 private:
  void startLoadingAnimating();
  void stopLoadingAnimating();

  QKRefreshStateTitles titles_;
  std::shared_ptr<platform::UIView> contentView_ = std::make_shared<platform::UIView>();
  platform::ConstraintSet constraints_;
  std::shared_ptr<platform::UIImageView> arrow_, loading_, noData_;
};

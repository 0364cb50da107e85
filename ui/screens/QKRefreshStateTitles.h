#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// The state label of the app's refresh controls and the title it shows per
// refresh state. The control owns one and passes itself in: the label is
// made and added to it on first use. Main thread only.
class QKRefreshStateTitles {
 public:
  const std::shared_ptr<platform::UILabel>& label(platform::RefreshControl& control);

  // A missing title is ignored; the label shows the control's current
  // state's title at once.
  void setTitle(platform::RefreshControl& control,
                const std::optional<std::string>& title,
                platform::RefreshState state);
  // The stored title; none for a state without one.
  std::optional<std::string> title(platform::RefreshState state) const;

  // The label shows the title of `state` ("" without one).
  void show(platform::RefreshControl& control, platform::RefreshState state);

 private:
  std::map<platform::RefreshState, std::string> titles_;
  std::shared_ptr<platform::UILabel> label_;
};

// What both controls share of their look.
// The image view of the slot, made with the named image and added to the
// control on first use.
const std::shared_ptr<platform::UIImageView>& qk_refreshImageView(
    platform::RefreshControl& control,
    std::shared_ptr<platform::UIImageView>& slot,
    const char* imageName);
// Shows the loading image turning under the key, or stops and hides it.
void qk_startRefreshLoading(platform::UIImageView& loading, const char* key);
void qk_stopRefreshLoading(platform::UIImageView& loading, const char* key);
// One full turn a second, clockwise, until removed.
std::shared_ptr<platform::CABasicAnimation> qk_refreshLoadingAnimation();
// Just short of a half turn: the arrow points up.
platform::CGAffineTransform qk_refreshArrowTurnedUp();
// The constraints of the row of image and title: the content view centred
// in the control and as large as its content, the images on one another at
// its left, vertically centred on the title, 10 points left of the title,
// which reaches the content view's right and bottom edges. `above` (the
// header's top image), when given, spans the control's width over the row,
// 4 points above the title; without it the title reaches the top.
std::vector<std::shared_ptr<platform::NSLayoutConstraint>> qk_refreshRowConstraints(
    const std::shared_ptr<platform::UIView>& control,
    const std::shared_ptr<platform::UIView>& contentView,
    const std::vector<std::shared_ptr<platform::UIImageView>>& images,
    const std::shared_ptr<platform::UILabel>& label,
    const std::shared_ptr<platform::UIImageView>& above);
// Puts the views into the content view, in order, laid out by constraints.
void qk_fillRefreshContent(platform::UIView& contentView,
                           const std::vector<std::shared_ptr<platform::UIView>>& views);

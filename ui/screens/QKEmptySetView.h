#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"

// The full-size, transparent view the empty-state machinery (QKEmptySet.h)
// lays over a screen: inside an inset content area one centred block of
// image, title, detail and button, each only when it has something to show,
// or a custom view instead. It takes its container's bounds when it enters
// it, lets touches in the margins through to the screen beneath and hands
// button taps to a block. The machinery fills it, then calls
// setupConstraints. Main thread only.
class QKEmptySetView : public platform::UIView {
  QK_OBJECT(QKEmptySetView)

 public:
  using ButtonTapedBlock = std::function<void(platform::UIButton& button)>;

  QKEmptySetView();

  bool fadeInOnDisplay() const { return fadeInOnDisplay_; }
  void setFadeInOnDisplay(bool fade) { fadeInOnDisplay_ = fade; }

  // Made with the view; the content view holds the centre view.
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::UIView>& centerView() const { return centerView_; }
  // Made on first use and added to the centre view; prepareForReuse drops
  // them.
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UILabel>& detailLabel();
  const std::shared_ptr<platform::UIImageView>& imageView();
  const std::shared_ptr<platform::UIButton>& button();
  // Whether each has been made for this showing.
  bool hasImageView() const { return imageView_ != nullptr; }

  const std::shared_ptr<platform::UIView>& customView() const { return customView_; }
  // nullptr keeps the custom view there is.
  void setCustomView(std::shared_ptr<platform::UIView> view);

  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture() const {
    return tapGesture_;
  }
  void setTapGesture(std::shared_ptr<platform::UITapGestureRecognizer> tap) {
    tapGesture_ = std::move(tap);
  }

  // Positive moves the block down.
  platform::CGFloat verticalOffset() const { return verticalOffset_; }
  void setVerticalOffset(platform::CGFloat offset) { verticalOffset_ = offset; }
  // 0 stands for 11.
  platform::CGFloat verticalSpace() const { return verticalSpace_; }
  void setVerticalSpace(platform::CGFloat space) { verticalSpace_ = space; }
  const ButtonTapedBlock& buttonTapedBlock() const { return buttonTapedBlock_; }
  void setButtonTapedBlock(ButtonTapedBlock block) { buttonTapedBlock_ = std::move(block); }
  const platform::UIEdgeInsets& contentInsets() const { return contentInsets_; }
  void setContentInsets(const platform::UIEdgeInsets& insets) { contentInsets_ = insets; }

  // Empties the centre view, drops the elements and every constraint.
  void prepareForReuse();
  void removeAllConstraints();
  bool canShowTitle() const;
  bool canShowDetail() const;
  bool canShowButton() const;
  void didTapButton(platform::UIButton& sender);
  // Lays out what the machinery filled in.
  void setupConstraints();

  // Controls take the touch; the content area, the centre view and a custom
  // view take it for the tap recogniser; the margins and anything else let
  // it through.
  std::shared_ptr<platform::UIView> hitTest(const platform::CGPoint& point,
                                            const platform::UIEvent* event) override;

  // Takes the new superview's bounds and shows the content, fading it in
  // over 0.25 s when asked.
  void didMoveToSuperview() override;

 private:
  bool fadeInOnDisplay_ = false;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> detailLabel_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UIButton> button_;
  std::shared_ptr<platform::UIView> customView_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
  platform::CGFloat verticalOffset_ = 0;
  platform::CGFloat verticalSpace_ = 0;
  ButtonTapedBlock buttonTapedBlock_;
  platform::UIEdgeInsets contentInsets_;
};

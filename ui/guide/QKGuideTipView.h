#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "ui/guide/QKGuideTipViewConfig.h"

class QKGuideTipView;

class QKGuideTipViewDelegate {
 public:
  virtual ~QKGuideTipViewDelegate() = default;
  // After the tip has left the screen.
  virtual void didDismissForGuideTipView(QKGuideTipView&) {}
};

// The view a bar item stands for: its custom view when it has one.
std::shared_ptr<platform::UIView> qg_view(const platform::UIBarButtonItem& item);

// A self-drawn speech bubble pointing at one view. Shown in the first window
// over a full-screen catcher of taps (or, without that option, in the super
// view given); it removes itself when dismissed. Main thread.
class QKGuideTipView : public platform::UIView {
  QK_OBJECT(QKGuideTipView)

 public:
  using Config = std::shared_ptr<QKGuideTipViewConfig>;
  using ConfigBlock = std::function<void(QKGuideTipViewConfig&)>;

  static std::shared_ptr<QKGuideTipView> guideTipViewWithText(const std::string& text,
                                                              Config config = nullptr);
  static std::shared_ptr<QKGuideTipView> guideTipViewWithText(const std::string& text,
                                                              const ConfigBlock& block);
  static std::shared_ptr<QKGuideTipView> guideTipViewWithAttributedText(
      std::shared_ptr<platform::NSAttributedString> text, Config config = nullptr);
  static std::shared_ptr<QKGuideTipView> guideTipViewWithAttributedText(
      std::shared_ptr<platform::NSAttributedString> text, const ConfigBlock& block);

  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  const std::shared_ptr<platform::NSAttributedString>& attributedText() const {
    return attributedText_;
  }
  void setAttributedText(std::shared_ptr<platform::NSAttributedString> text) {
    attributedText_ = std::move(text);
  }
  const QKGuideTipViewConfig& config() const { return *config_; }
  long arrowPostion() const { return arrowPostion_; }
  platform::CGPoint arrowPoint() const { return arrowPoint_; }
  std::shared_ptr<platform::UIView> targetView() const { return targetView_.lock(); }
  std::shared_ptr<platform::UIView> backgroundView();
  void setDelegate(std::weak_ptr<QKGuideTipViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Nothing is shown for a target outside any view hierarchy.
  void showForTargetView(const std::shared_ptr<platform::UIView>& target,
                         const std::shared_ptr<platform::UIView>& superView, bool animated,
                         const std::optional<std::string>& text = std::nullopt);
  void showForItem(const std::shared_ptr<platform::UIBarButtonItem>& item,
                   const std::shared_ptr<platform::UIView>& superView, bool animated,
                   const std::optional<std::string>& text = std::nullopt);
  void dismissWithAnimated(bool animated, std::function<void()> completion = nullptr);
  void viewTaped(platform::UIGestureRecognizer& recognizer);

  void drawRect(const platform::CGRect& rect) const override;
  std::string describeSelf() const override;

  // The text's size, rounded up, at least the arrow's width wide.
  platform::CGSize textSize() const;

 private:
  void place(platform::UIView& superView);
  platform::NSAttributes textAttributes() const;

  std::optional<std::string> text_;
  std::shared_ptr<platform::NSAttributedString> attributedText_;
  Config config_ = QKGuideTipViewConfig::defaultConfig();
  long arrowPostion_ = QKGuideTipArrowPositionDefault;
  platform::CGPoint arrowPoint_;
  std::weak_ptr<platform::UIView> targetView_;
  // The dimmed backdrop holds the tip as its subview, so the tip holds it
  // weakly once it is shown (the window owns it then); until then the
  // tip keeps it alive.
  std::weak_ptr<platform::UIView> backgroundView_;
  std::shared_ptr<platform::UIView> unshownBackgroundView_;
  std::weak_ptr<QKGuideTipViewDelegate> delegate_;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The notices the loading screen (QKBaseLoadingViewController) shows in
// place of its content in the preview states:
// the least of them that the state screen needs, an image above a text and
// a button, stacked in the middle. Main thread only.
class QKStateNoticeView : public platform::UIView {
  QK_OBJECT(QKStateNoticeView)

 public:
  using TapBlock = std::function<void()>;

  QKStateNoticeView(const std::string& imageName,
                    const std::optional<std::string>& tip,
                    const std::optional<std::string>& buttonTitle);

  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::UILabel>& tipLabel() const { return tipLabel_; }
  // None for a notice without a button.
  const std::shared_ptr<platform::UIButton>& button() const { return button_; }
  void setButtonTapedBlock(TapBlock block) { tapBlock_ = std::move(block); }

  void layoutSubviews() override;

 protected:
  void setTip(const std::string& tip);

 private:
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::UILabel> tipLabel_;
  std::shared_ptr<platform::UIButton> button_;
  TapBlock tapBlock_;
};

// What the list screens show in place of their content while the user is
// not properly signed in: the picture "GuestBackground" on top, a one-line
// tip and a "Login now" button. The two placeholders differ in their tip,
// how the picture is scaled and whether the tip is above or below the button.
// Main thread only.
class QKLoginPlaceholderView : public platform::UIView {
  QK_OBJECT(QKLoginPlaceholderView)

 public:
  using TapBlock = std::function<void()>;
  // Makes the placeholders' login button from its title.
  class LoginButtonMaker {
   public:
    virtual ~LoginButtonMaker() = default;
    virtual std::shared_ptr<platform::UIButton> loginButtonWithTitle(
        const std::optional<std::string>& title) = 0;
  };

  const std::shared_ptr<platform::UIImageView>& backgroundImageView() const {
    return backgroundImageView_;
  }
  const std::shared_ptr<platform::UILabel>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<platform::UIButton>& loginButton() const { return loginButton_; }
  const TapBlock& loginButtonTapedBlock() const { return loginButtonTapedBlock_; }
  void setLoginButtonTapedBlock(TapBlock block) { loginButtonTapedBlock_ = std::move(block); }

  // As high as the picture with the space under it, so that the empty-state
  // display, which centres its custom view, gives it room.
  bool hasIntrinsicContentSize() const override { return true; }
  platform::CGSize sizeThatFits(const platform::CGSize& size) const override;
  void layoutSubviews() override;

 protected:
  enum class TipPlace { belowButton, aboveButton };
  // The button style lives with the app's configuration, above this layer:
  // the screen that builds the placeholder hands in its maker. Without one,
  // a plain filled button.
  QKLoginPlaceholderView(const std::string& tip,
                         platform::UIViewContentMode pictureMode,
                         TipPlace tipPlace,
                         LoginButtonMaker* loginButtonMaker);

 private:
  void _prepare(const std::string& tip,
                platform::UIViewContentMode pictureMode,
                LoginButtonMaker* loginButtonMaker);
  // The picture on top, 80 points short of the bottom; the button and the
  // tip centred near the picture's bottom.
  void _placeSubViews();
  void loginButtonTaped();

  std::shared_ptr<platform::UIImageView> backgroundImageView_;
  std::shared_ptr<platform::UILabel> tipLabel_;
  std::shared_ptr<platform::UIButton> loginButton_;
  TapBlock loginButtonTapedBlock_;
  TipPlace tipPlace_;
};

// While the user browses as a guest: "Please login to enjoy more" above the
// button, the picture scaled to fit.
class _QKGuestLoginView : public QKLoginPlaceholderView {
  QK_OBJECT(_QKGuestLoginView)

 public:
  explicit _QKGuestLoginView(LoginButtonMaker* loginButtonMaker = nullptr);
};

// When the server no longer takes the session: "Login has expired, please
// log in again" below the button, the picture scaled to fill.
class _QKInvalidSessionView : public QKLoginPlaceholderView {
  QK_OBJECT(_QKInvalidSessionView)

 public:
  explicit _QKInvalidSessionView(LoginButtonMaker* loginButtonMaker = nullptr);
};

// Style 0: the animated loading image of a preview ("qk_preview_loading",
// 40 x 40 points); any other style: a flat striped bar 62 points in from
// each side, with the percentage ("%.2f%%" of the value times 100, not
// clamped) 14 points under it. Its top is its first element's.
class QKLoadingPreviewView : public platform::UIView {
  QK_OBJECT(QKLoadingPreviewView)

 public:
  explicit QKLoadingPreviewView(long loadingStyle);
  static std::shared_ptr<QKLoadingPreviewView> loadingViewWithLoadingStyle(long style) {
    return std::make_shared<QKLoadingPreviewView>(style);
  }

  long style() const { return style_; }
  // Nothing in style 0.
  void setProgress(double progress, bool animated);
  double progress() const;
  // Each made for its style only; none in the other.
  const std::shared_ptr<platform::AnimatedImageView>& loadingImageView() const { return loadingImageView_; }
  const std::shared_ptr<platform::StripedProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<platform::UILabel>& progressLabel() const { return progressLabel_; }

  void layoutSubviews() override;

 private:
  long style_;
  std::shared_ptr<platform::AnimatedImageView> loadingImageView_;
  std::shared_ptr<platform::StripedProgressBar> progressBar_;
  std::shared_ptr<platform::UILabel> progressLabel_;
};

// The two error views share their picture and title: the image
// "qk_placeholder_preview_loading_error", 16 points above "Ah, something
// went wrong...", 18 points above the subtitle; stacked in the middle.
class QKPreviewErrorBaseView : public platform::UIView {
  QK_OBJECT(QKPreviewErrorBaseView)

 public:
  const std::shared_ptr<platform::UIImageView>& errorImageView() const { return errorImageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }

 protected:
  explicit QKPreviewErrorBaseView(const std::string& subtitle);
  // Lays the stack out with `below` (of that height) under the subtitle,
  // `gap` points down; answers its top.
  platform::CGFloat placeStack(platform::CGFloat gap, platform::CGSize below);

 private:
  std::shared_ptr<platform::UIImageView> errorImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> subTitleLabel_;
};

// The preview failed: the shared stack and, 49 points under it, the
// 150 x 40 "Refresh retry" button with a border one device pixel wide.
class QKLoadingPreviewErrorView : public QKPreviewErrorBaseView {
  QK_OBJECT(QKLoadingPreviewErrorView)

 public:
  using TapBlock = std::function<void()>;
  QKLoadingPreviewErrorView();
  // Why the preview did not load, where that is known and no retry in a
  // few minutes would help.
  explicit QKLoadingPreviewErrorView(const std::string& reason);
  const std::shared_ptr<platform::UIButton>& reloadButton() const { return reloadButton_; }
  void setReloadButtonTapedBlock(TapBlock block) { reloadButtonTapedBlock_ = std::move(block); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> reloadButton_;
  TapBlock reloadButtonTapedBlock_;
};

// The file icon (50 x 50), "The current file format does not support
// preview" 10 points under it and "Open with other applications" 10
// points under that, underlined while highlighted.
class _QKPreviewNotSupportView : public platform::UIView {
  QK_OBJECT(_QKPreviewNotSupportView)

 public:
  using TapBlock = std::function<void()>;
  _QKPreviewNotSupportView();
  const std::shared_ptr<platform::UIImageView>& fileIconImageView() const { return fileIconImageView_; }
  const std::shared_ptr<platform::UILabel>& tipsLabel() const { return tipsLabel_; }
  const std::shared_ptr<platform::UIButton>& openButton() const { return openButton_; }
  // An empty or missing tip shows the default one.
  void setTipString(const std::optional<std::string>& tip);
  // A missing title gives the default one.
  void setOpenButtonTitle(std::shared_ptr<platform::NSAttributedString> title);
  void setOpenButtonHighlightTitle(std::shared_ptr<platform::NSAttributedString> title);
  void setOpenButtonTapedBlock(TapBlock block) { openButtonTapedBlock_ = std::move(block); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> fileIconImageView_;
  std::shared_ptr<platform::UILabel> tipsLabel_;
  std::shared_ptr<platform::UIButton> openButton_;
  TapBlock openButtonTapedBlock_;
};

// Online editing failed: the shared stack, its subtitle the message
// (at first "Docs edit failed error message:"; none empties it).
class QKLoadingOnlineEditErrorView : public QKPreviewErrorBaseView {
  QK_OBJECT(QKLoadingOnlineEditErrorView)

 public:
  QKLoadingOnlineEditErrorView();
  void setErrorMessage(const std::optional<std::string>& message);
  const std::optional<std::string>& errorMessage() const { return message_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return subTitleLabel(); }

  void layoutSubviews() override;

 private:
  std::optional<std::string> message_;
};

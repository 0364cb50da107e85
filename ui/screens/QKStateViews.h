#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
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
  using LoginButtonMaker =
      std::function<std::shared_ptr<platform::UIButton>(const std::optional<std::string>&)>;

  const std::shared_ptr<platform::UIImageView>& backgroundImageView() const {
    return backgroundImageView_;
  }
  const std::shared_ptr<platform::UILabel>& tipLabel() const { return tipLabel_; }
  const std::shared_ptr<platform::UIButton>& loginButton() const { return loginButton_; }
  const TapBlock& loginButtonTapedBlock() const { return loginButtonTapedBlock_; }
  void setLoginButtonTapedBlock(TapBlock block) { loginButtonTapedBlock_ = std::move(block); }

  // The button style lives with the app's configuration, above this layer;
  // it installs its maker at launch. Answers the maker it replaces. Without
  // one, a plain filled button.
  static LoginButtonMaker setLoginButtonMaker(LoginButtonMaker maker);

  // As high as the picture with the space under it, so that the empty-state
  // display, which centres its custom view, gives it room.
  bool hasIntrinsicContentSize() const override { return true; }
  platform::CGSize sizeThatFits(const platform::CGSize& size) const override;
  void layoutSubviews() override;

 protected:
  enum class TipPlace { belowButton, aboveButton };
  QKLoginPlaceholderView(const std::string& tip,
                         platform::UIViewContentMode pictureMode,
                         TipPlace tipPlace);

 private:
  void _prepare(const std::string& tip, platform::UIViewContentMode pictureMode);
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
  _QKGuestLoginView();
};

// When the server no longer takes the session: "Login has expired, please
// log in again" below the button, the picture scaled to fill.
class _QKInvalidSessionView : public QKLoginPlaceholderView {
  QK_OBJECT(_QKInvalidSessionView)

 public:
  _QKInvalidSessionView();
};

// Style 0: the loading image of a preview; style 1: a progress bar with its
// percentage ("%.2f%%" of the value times 100).
class QKLoadingPreviewView : public QKStateNoticeView {
  QK_OBJECT(QKLoadingPreviewView)

 public:
  explicit QKLoadingPreviewView(long loadingStyle);

  long loadingStyle() const { return style_; }
  // Style 1 only; the value is kept within 0 to 1.
  void setProgress(double progress, bool animated);
  double progress() const { return progress_; }
  // The bar's filled part (style 1).
  const std::shared_ptr<platform::UIView>& progressBar() const { return bar_; }

  void layoutSubviews() override;

 private:
  long style_;
  double progress_ = 0;
  std::shared_ptr<platform::UIView> track_;
  std::shared_ptr<platform::UIView> bar_;
};

// "Ah, something went wrong..." with "Refresh retry".
class QKLoadingPreviewErrorView : public QKStateNoticeView {
  QK_OBJECT(QKLoadingPreviewErrorView)

 public:
  QKLoadingPreviewErrorView();
  void setReloadButtonTapedBlock(TapBlock block) { setButtonTapedBlock(std::move(block)); }
};

// The file icon, a tip and an "Open with other applications" button.
class _QKPreviewNotSupportView : public QKStateNoticeView {
  QK_OBJECT(_QKPreviewNotSupportView)

 public:
  _QKPreviewNotSupportView();
  const std::shared_ptr<platform::UIImageView>& fileIconImageView() const { return imageView(); }
  // An empty or missing tip shows the default one.
  void setTipString(const std::optional<std::string>& tip);
  // A missing title gives the default one.
  void setOpenButtonTitle(std::shared_ptr<platform::NSAttributedString> title);
  void setOpenButtonHighlightTitle(std::shared_ptr<platform::NSAttributedString> title);
  void setOpenButtonTapedBlock(TapBlock block) { setButtonTapedBlock(std::move(block)); }
};

// "Ah, something went wrong..." and the message of the failed editing.
class QKLoadingOnlineEditErrorView : public QKStateNoticeView {
  QK_OBJECT(QKLoadingOnlineEditErrorView)

 public:
  QKLoadingOnlineEditErrorView();
  void setErrorMessage(const std::optional<std::string>& message);
  const std::string& errorMessage() const { return message_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }

  void layoutSubviews() override;

 private:
  std::string message_;
  std::shared_ptr<platform::UILabel> messageLabel_;
};

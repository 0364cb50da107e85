#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIImage.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKStateViews.h"

// The base of list, preview and selection screens: one screen state, shown
// for every state but 3 as an overlay over the screen's content through the
// empty-state machinery, of which the screen is its own data source and
// delegate. Subclasses set the state through the show operations and hear
// taps through the did... hooks. Main thread only.
class QKBaseLoadingViewController : public QKBaseBackViewController,
                                    public QKEmptySetDataSource,
                                    public QKEmptySetDelegate {
  QK_OBJECT(QKBaseLoadingViewController)

 public:
  enum State : int64_t {
    kEmpty = 0,
    kEmptyCanReload = 1,
    kLoading = 2,
    kNone = 3,
    kNoNetwork = 4,
    kGuest = 5,
    kInvalidSession = 6,
    kPreviewLoading = 7,
    kPreviewProgress = 8,
    kPreviewFailed = 9,
    kPreviewNotSupport = 10,
    kOnlineEditFailed = 11,
  };

  // The key of the spinning image of the loading state.
  static constexpr const char* kLoadingAnimationKeyPath = "transform.rotation.z";

  int64_t state() const { return state_; }

  void showEmptyViewCanReload(bool canReload);
  void showLoadingView();
  void hideEmptyView();
  void showNoNetworkView();
  void showGuestView();
  void showInvalidSessionView();
  void showPreviewLoadingView();
  void showPreviewLoadingViewWithProgress(double progress);
  void showPreviewFailedView();
  // The failed state, with what stopped the preview in place of the usual
  // advice.
  void showPreviewFailedView(const std::string& reason);
  void showPreviewNotSupportView();
  void showOnlineEditFailedView(const std::optional<std::string>& message);

  // Made on first use and kept.
  const std::shared_ptr<QKLoadingPreviewView>& previewLoadinView();
  const std::shared_ptr<QKLoadingPreviewView>& previewProgressView();
  const std::optional<std::string>& onlineEditingErrorMessage() const {
    return onlineEditingErrorMessage_;
  }

  void loadView() override;

  // Makes the login button of the guest and invalid-session placeholders;
  // the style lives with the app's configuration, above this layer. Set by
  // whoever builds the screen (the container's preparation, for the screens
  // it makes). A screen none was set on takes the one of the screen it was
  // placed from: the nearest under it in its navigation stack, else the
  // loading screen it is a child of, else the one shown where it was
  // presented. None: the placeholders' plain button.
  using LoginButtonMaker = QKLoginPlaceholderView::LoginButtonMaker;
  void setLoginButtonMaker(std::shared_ptr<LoginButtonMaker> maker) {
    loginButtonMaker_ = std::move(maker);
  }
  std::shared_ptr<LoginButtonMaker> loginButtonMaker() const;

  // Hooks ------------------------------------------------------------------
  virtual std::shared_ptr<platform::UIImage> imageWhenLoading();
  virtual std::shared_ptr<platform::UIImage> imageWhenNoData();
  virtual std::shared_ptr<platform::UIImage> imageWhenNoNetwork();
  virtual std::shared_ptr<platform::UIImage> imageWhenPreviewNotSupport() { return nullptr; }
  using Text = std::shared_ptr<platform::NSAttributedString>;
  virtual Text contentTitleWhenLoding() { return nullptr; }
  virtual Text contentTitleWhenNoData() { return nullptr; }
  virtual Text contentTitleWhenNoDataCanRelaod() { return nullptr; }
  virtual Text contentTitleWhenNoNetwork() { return nullptr; }
  virtual Text contentSubTitleWhenLoding() { return nullptr; }
  virtual Text contentSubTitleWhenNoData() { return nullptr; }
  virtual Text contentSubTitleWhenNoDataCanRelaod() { return nullptr; }
  virtual Text contentSubTitleWhenNoNetwork() { return nullptr; }
  virtual Text buttonTitleWhenLoading();
  virtual Text buttonTitleWhenNoData() { return nullptr; }
  virtual Text buttonTitleWhenNoDataCanRelaod();
  virtual Text buttonTitleWhenNoNetwork();
  virtual long numberOfLinesFotButtonTitle() { return 1; }
  virtual platform::UIColor backgroundColorForEmptySet() { return platform::UIColor::whiteColor(); }
  virtual float verticalOffset() { return 0; }
  virtual platform::UIEdgeInsets emptySetContentInsets() { return {}; }
  virtual std::shared_ptr<platform::UIView> attechedContainerView() { return nullptr; }
  virtual bool contentViewCanTouch() { return true; }
  virtual bool contentViewTouchToCloseKeyboard() { return true; }
  virtual std::optional<std::string> notSupportTipString() { return std::nullopt; }
  virtual Text normalTitleWhenNotSupportOpenButton() { return nullptr; }
  virtual Text highlightTitleWhenNotSupportOpenButton() { return nullptr; }
  virtual void didReloadData() {}
  virtual void didReLogin() {}
  virtual void didContentViewTouched() {}
  virtual void didPreviewReload() {}
  virtual void didOtherAppOpenButtonTaped() {}
  virtual void didCancelProgress() {}
  virtual std::shared_ptr<platform::UIImage> imageWhenProgressing();
  virtual Text contentTitleWhenProgressing();
  virtual Text buttonTitleWhenProgressing();

  // The localised text in light grey, system font 13.
  static Text styledText(const std::string& key);

  // The empty-state answers ------------------------------------------------
  std::shared_ptr<platform::UIView> attechedContainerViewForEmptySet(
      platform::UIViewController&) override;
  std::optional<bool> isEmptyForEmptySet(platform::UIViewController&) override;
  Text titleForEmptySet(platform::UIViewController&) override;
  std::shared_ptr<platform::UIFont> titleLabelFontForEmptySet(platform::UIViewController&) override;
  std::optional<platform::UIColor> titleLabelTextColorForEmptySet(
      platform::UIViewController&) override;
  Text descriptionForEmptySet(platform::UIViewController&) override;
  std::shared_ptr<platform::UIFont> descriptionLabelFontForEmptySet(
      platform::UIViewController&) override;
  std::optional<platform::UIColor> descriptionLabelTextColorForEmptySet(
      platform::UIViewController&) override;
  std::shared_ptr<platform::UIImage> imageForEmptySet(platform::UIViewController&) override;
  std::optional<long> numberOfLinesForButtonTitleLabel(platform::UIViewController&) override;
  std::shared_ptr<platform::CABasicAnimation> imageAnimationForEmptySet(
      platform::UIViewController&) override;
  Text buttonTitleForEmptySet(platform::UIViewController&, platform::UIControlState) override;
  std::optional<platform::UIColor> backgroundColorForEmptySet(platform::UIViewController&) override;
  std::shared_ptr<platform::UIView> customViewForEmptySet(platform::UIViewController&) override;
  std::optional<platform::CGFloat> verticalOffsetForEmptySet(platform::UIViewController&) override;
  std::optional<platform::UIEdgeInsets> contentInsetsForEmptySet(
      platform::UIViewController&) override;
  std::optional<bool> emptySetShouldAllowTouch(platform::UIViewController&) override;
  std::optional<bool> emptySetShouldFadeOut(platform::UIViewController&) override { return true; }
  std::optional<bool> emptySetShouldAnimateImageView(platform::UIViewController&) override;
  void emptySetDidTapView(platform::UIViewController&, platform::UIView&) override;
  void emptySetDidTapButton(platform::UIViewController&, platform::UIButton&) override;

 private:
  void setStateAndReload(int64_t state);

  int64_t state_ = kEmpty;
  std::shared_ptr<LoginButtonMaker> loginButtonMaker_;
  std::shared_ptr<QKLoadingPreviewView> previewLoadinView_;
  std::shared_ptr<QKLoadingPreviewView> previewProgressView_;
  std::optional<std::string> onlineEditingErrorMessage_;
  std::optional<std::string> previewFailureReason_;
};

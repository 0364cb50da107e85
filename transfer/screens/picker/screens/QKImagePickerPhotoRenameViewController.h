/*
 * Declares the screen that names one camera photo before upload, together with the bar that holds
 * the name field. The owner sets the photo and the two blocks through the setters; results and
 * errors leave through the blocks, and a wish for another shot goes to the delegate. The screen
 * implements the upload bar's data source and delegate interfaces itself, so the bar's questions
 * about titles and enabling and its taps can all be answered from the screen's own state. Keyboard
 * notifications bring in a height, which has its own field and is the argument for placing the
 * bars.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIViewController.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerToolBar.h"

// Names are enough here: a shared_ptr member may point to an incomplete type, and the delegate
// interface only mentions the controller by reference before its definition.
class QKImagePickerConfig;
class QKImagePickerCameraPhoto;
class QKImagePickerPhotoRenameViewController;

// The naming bar: "Rename" and the field with the proposed name.
class QKImagePickerInputToolBar : public platform::UIToolbar, public platform::UITextFieldDelegate {
  QK_OBJECT(QKImagePickerInputToolBar)

 public:
  // Has the same value as kBarHeight of the screen below but is a separate constant, so a change
  // to one does not reach the other.
  static constexpr platform::CGFloat kHeight = 49;

  explicit QKImagePickerInputToolBar(const platform::CGRect& frame);

  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& nameContainerView();
  const std::shared_ptr<platform::UITextField>& nameTextField();
  // An empty name changes nothing; forbidden characters are left out.
  void setPhotoName(const std::optional<std::string>& name);

  // Lets the field's clear button work, so the text can be empty when the user confirms;
  // nameCheckFailure() has to cope with that.
  bool textFieldShouldClear(platform::UITextField&) override { return true; }
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  void _prepare();

  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> nameContainerView_;
  std::shared_ptr<platform::UITextField> nameTextField_;
};

class QKImagePickerPhotoRenameViewControllerDelegate {
 public:
  virtual ~QKImagePickerPhotoRenameViewControllerDelegate() = default;
  // The empty body makes the callback optional: a delegate that does not override it simply
  // ignores the request.
  virtual void didReTakePhotoTapedAtImagePickerPhotoRenameViewController(QKImagePickerPhotoRenameViewController&) {}
};

// A photo just taken, named before it goes: the photo, the naming bar and
// the picker's upload bar. Confirm checks the name, writes the photo as a
// PNG into the picker's cache folder, closes the picker and hands on the
// one result; "Remake" asks the picker for another shot; "cancel" closes.
// Main thread.
class QKImagePickerPhotoRenameViewController : public platform::UIViewController,
                                               public platform::UIImagePickerControllerDelegate,
                                               public QKImagePickerToolBarDataSource,
                                               public QKImagePickerToolBarDelegate,
                                               public virtual QKUserContextClient {
  QK_OBJECT(QKImagePickerPhotoRenameViewController)

 public:
  static constexpr platform::CGFloat kBarHeight = 49;
  static constexpr const char* kEmptyNameKey = "Please enter the file name";
  // This is a lookup key, so the curly quotes and the uneven spacing are part of it and have to
  // match the entry exactly.
  static constexpr const char* kForbiddenCharacterKey =
      "File names can not contain any of the following characters /: *? “<> | ”";
  // The limit is worded in bytes, not characters: in UTF-8, 85 characters of three bytes each
  // already make 255.
  static constexpr const char* kTooLongKey = "Character can not be longer than 255 bytes.";
  static constexpr const char* kWriteFailedKey = "The photo could not be saved";

  // QKUserContextClient is a virtual base, so the most derived class initialises it; a subclass
  // must do that in its own constructor instead of relying on this one.
  explicit QKImagePickerPhotoRenameViewController(std::shared_ptr<const QKUserContext> context,
                                                  std::shared_ptr<QKImagePickerConfig> config);
  ~QKImagePickerPhotoRenameViewController() override;
  static std::shared_ptr<QKImagePickerPhotoRenameViewController>
  photoRenameViewControllerWithConfig(std::shared_ptr<const QKUserContext> context,
                                      std::shared_ptr<QKImagePickerConfig> config);

  const std::shared_ptr<QKImagePickerCameraPhoto>& photo() const { return photo_; }
  // Only swaps the pointer. An image view that already shows the earlier photo is not refreshed
  // here.
  void setPhoto(std::shared_ptr<QKImagePickerCameraPhoto> photo) { photo_ = std::move(photo); }
  const std::shared_ptr<QKImagePickerConfig>& config() const { return config_; }
  void setPickAssetsFinishBlock(QKImagePickerController::FinishBlock block) {
    pickAssetsFinishBlock_ = std::move(block);
  }
  void setPickAssetsErrorBlock(QKImagePickerController::ErrorBlock block) {
    pickAssetsErrorBlock_ = std::move(block);
  }
  // Gives null once the delegate has been destroyed or if none was set, so check the result before
  // calling through it.
  std::shared_ptr<QKImagePickerPhotoRenameViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKImagePickerPhotoRenameViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  const std::shared_ptr<platform::UIImageView>& photoImageView();
  const std::shared_ptr<QKImagePickerInputToolBar>& bottomBar();
  const std::shared_ptr<QKImagePickerToolBar>& bottomToolBar();

  // The first failing check's message key, none when the name passes.
  static std::optional<std::string> nameCheckFailure(const std::optional<std::string>& name);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() const override { return false; }
  void touchesBegan(const platform::UIEvent* event) override;

  void remakeButtonTaped();
  void cancelButtonTaped();
  void _uploadImageWith(const std::optional<std::string>& name);

  std::optional<std::string> titleForSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<std::string> titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<bool> useEnableForSelectButtonAtToolBar(QKImagePickerToolBar&) override { return true; }
  std::optional<bool> useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) override;
  std::optional<bool> shouldTapSelectButtonAtToolBar(QKImagePickerToolBar&) override { return true; }
  // The tap on confirm is let through unconditionally, which leaves it to the code behind the tap
  // to refuse a bad name and say why.
  std::optional<bool> shouldTapConfirmButtonAtToolBar(QKImagePickerToolBar&) override { return true; }
  void didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) override;
  void didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) override;

  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::UIImagePickerController& picker,
                                                          const platform::Dictionary& info) override;

 private:
  void _addNotifications();
  void _prepare();
  void _placeSubViews();
  void _prepareData();
  void keyBoardWillShowWithNotification(const platform::NSNotification& notification);
  void keyBoardWillHidenWithNotification(const platform::NSNotification& notification);
  void didReceiveNeedReloadUploadNotification(const platform::NSNotification& notification);
  void _placeBars(platform::CGFloat keyboardHeight);

  std::shared_ptr<QKImagePickerConfig> config_;
  std::shared_ptr<QKImagePickerCameraPhoto> photo_;
  // The blocks own what they capture for as long as this screen lives; one that captures a
  // shared_ptr to the screen would keep it alive for good.
  QKImagePickerController::FinishBlock pickAssetsFinishBlock_;
  QKImagePickerController::ErrorBlock pickAssetsErrorBlock_;
  // Held weakly, so a delegate that owns this screen forms no ownership cycle with it and may go
  // away first.
  std::weak_ptr<QKImagePickerPhotoRenameViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIImageView> photoImageView_;
  std::shared_ptr<QKImagePickerInputToolBar> bottomBar_;
  std::shared_ptr<QKImagePickerToolBar> bottomToolBar_;
  // Starts at zero, the value for a screen without a keyboard.
  platform::CGFloat keyboardHeight_ = 0;
};

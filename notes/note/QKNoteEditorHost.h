#pragma once

#include <chrono>
#include <cstdint>
#include <vector>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "notes/note/ColorButton.h"
#include "notes/note/QKNoteDocument.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/web/UIWebView.h"
#include "server/api/QKUserContextClient.h"

class ErrorInfo;
class QKFileListModel;
class QKNoteResourceHandler;

// What both note screens share: the editor page and its bridge, the
// formatting bar with its pop-over menus, the image insertion (album or
// the user's files) and the common part of saving. The screen supplies
// its controller, the note's folder and name, and the edition's folder
// creation, image upload and save. It asks the facade of the user's context
// the screen is handed. Main thread only; completions hold the screen
// weakly unless they say otherwise.
class QKNoteEditorHost : public platform::UIWebViewDelegate,
                         public platform::UIPopoverPresentationControllerDelegate,
                         public QKFileSelectionViewControllerDelegate,
                         public platform::UIImagePickerControllerDelegate,
                         public virtual QKUserContextClient {
 public:
  using File = std::shared_ptr<QKFileListModel>;
  using Button = std::shared_ptr<platform::UIButton>;

  // Tags of the bar's buttons.
  enum : long {
    kBoldTag = 1000,
    kFontSizeTag,
    kFontColorTag,
    kTypeTag,
    kImageTag,
    kBigFontTag,
    kNormalFontTag,
    kSmallFontTag,
    kBlackTag,
    kRedTag,
    kBlueTag,
    kGreenTag,
    kNumberListTag,
    kPointListTag,
    kAlignLeftTag,
    kAlignCenterTag,
    kAlignRightTag,
  };
  // Texts.
  static constexpr const char* kSaveKey = "save";
  static constexpr const char* kCancelKey = "cancel";
  static constexpr const char* kFromDiskKey = "From the network disk choose";
  static constexpr const char* kFromAlbumKey = "From the album";
  static constexpr const char* kCannotInsertKey = "The file can not be inserted";
  static constexpr const char* kSavedKey = "Saved successfully";
  static constexpr const char* kUnsavedTitleKey = "The note has unsaved changes";
  static constexpr const char* kDiscardKey = "Discard";
  // The script each tag sends; none for the menus, the image button and
  // any other tag.
  static std::optional<std::string> scriptForTag(long tag, bool boldSelected);

  virtual ~QKNoteEditorHost();

  // The page ------------------------------------------------------------------
  const std::shared_ptr<platform::UIWebView>& webView();
  const std::shared_ptr<platform::UIBarButtonItem>& saveButton();
  QKNoteDocument::ImageMap& imagesFromHtmlDictionary() { return images_; }
  int64_t insertingImageIndex() const { return insertingImageIndex_; }
  void setInsertingImageIndex(int64_t index) { insertingImageIndex_ = index; }

  // The bar ---------------------------------------------------------------------
  const std::shared_ptr<platform::UIView>& noteMenuContainer();
  const std::shared_ptr<platform::UIView>& noteMenuButtonsContainer();
  const Button& boldButton();
  const Button& fontSizeButton();
  const Button& fontColorButton();
  const Button& typeButton();
  const Button& imageButton();
  const Button& closeButton();
  const Button& openButton();
  const std::shared_ptr<platform::UIView>& fontSizePopMenuContentView();
  const std::shared_ptr<platform::UIView>& fontColorPopMenuContentView();
  const std::shared_ptr<platform::UIView>& typePopMenuContentView();
  const Button& bigFontSizeButtton();
  const Button& normalFontSizeButtton();
  const Button& smallFontSizeButtton();
  const std::shared_ptr<ColorButton>& blackFontColorButton();
  const std::shared_ptr<ColorButton>& redFontColorButton();
  const std::shared_ptr<ColorButton>& blueFontColorButton();
  const std::shared_ptr<ColorButton>& greenFontColorButton();
  const Button& numberListTypeButton();
  const Button& pointListTypeButton();
  const Button& alignmentLeftButton();
  const Button& alignmentCenterButton();
  const Button& alignmentRightButton();
  bool isNoteMenuOpened() const { return noteMenuOpened_; }
  const std::shared_ptr<platform::UIPopoverPresentationController>& popoverViewController() const {
    return popoverViewController_;
  }

  void buttonTaped(platform::UIButton& sender);
  void openButtonTaped() { _openNoteMenuAnimated(true); }
  void closeButtonTaped() { _closeNoteMenuAnimated(true); }
  void _openNoteMenuAnimated(bool animated);
  void _closeNoteMenuAnimated(bool animated);
  void _resetToOpened();
  void _resetToclosed();
  void _showPopoverWithContentView(const std::shared_ptr<platform::UIView>& content, const Button& target);
  void _setNoteMenuEnable(bool enable);
  // The page opened for writing: its writing area has the keyboard, as a
  // click into it would give it.
  void startWriting();
  std::optional<platform::UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
      platform::UIPopoverPresentationController&) override {
    return platform::UIModalPresentationStyle::None;
  }
  bool popoverPresentationControllerShouldDismissPopover(platform::UIPopoverPresentationController&) override {
    return true;
  }

  // The bridge ------------------------------------------------------------------
  // Hands out the next image id and shows its placeholder; `inserted` gets
  // the id once the page has it.
  void _insertPlaceholderImageBeforeUploadImage(std::function<void(const std::string& imageId)> inserted = nullptr);
  void _updateNextImageSuffix();
  void _updateReImageWithImageId(const std::string& imageId, const std::optional<std::string>& imagePath,
                                 const std::optional<std::string>& imageSrc);
  static std::string _imageVantorSrcWithFileModel(const File& file) { return QKNoteDocument::imageReference(file); }
  std::optional<std::string> _localImagePathWithImageName(const std::string& imageName) const;
  std::string _remoteImagePathWithImageName(const std::string& imageName) const;
  std::string _imageIdWithTaskId(const std::optional<std::string>& taskId) const;
  std::string _imageIdWithFileModel(const File& file) const;

  // Images ----------------------------------------------------------------------
  void _handleImageButtonTaped(const Button& sender);
  void _selectLocalAlbumImage();
  // A photo the album handed over: its stored bytes, whether they are its
  // PNG form (else JPEG) and its capture date (none: now).
  void didPickAlbumImage(const std::vector<uint8_t>& data, bool png,
                         std::optional<std::chrono::system_clock::time_point> captured);
  // The picked photo: stored, shown as a placeholder, then uploaded.
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::UIImagePickerController& picker,
                                                          const platform::Dictionary& info) override;
  void fileSelectionViewControllerDidDismissedWithSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                                   const File& file) override;
  // Both ask the server for the picture's metadata and rights first; a
  // refused look-up is toasted and the picture keeps its placeholder.
  void _downloadImageWithFileModel(const File& file);
  void _previewImageWithImageId(const std::string& imageId);
  // The save button's action: the edition's save; nothing here.
  virtual void saveButtonTaped() {}
  // Edition operations; nothing here.
  virtual void createImageFolderWithCompletion(std::function<void()> completion);
  virtual void uploadImageWithFilePath(const std::string& path);
  // The image upload both editions run; `privateEdition` adds the audit.
  void uploadNoteImage(const std::string& path, bool privateEdition);
  // The two companion folders, then the local one.
  void createNoteImageFolders(bool privateEdition, std::function<void()> completion);

  // Saving ----------------------------------------------------------------------
  // The counter, the document text, the local file: `written` gets the
  // local path, or none (after a toast) when the file could not be written.
  void writeNoteDocument(std::function<void(const std::optional<std::string>& path, const std::string& html)> written);
  // The end of a save: the indicator goes, the button is disabled, the
  // saved text becomes the one leaving compares with.
  void noteSaved(const std::string& html);
  void noteSaveFailed(const std::shared_ptr<ErrorInfo>& error);
  // Whether the document differs from what was loaded or last saved.
  bool hasUnsavedChanges() const { return changed_; }
  // Asks "save / discard / cancel" when there are unsaved changes; `leave`
  // runs when the user may go (at once without changes).
  void confirmLeavingNote(std::function<void()> leave, std::function<void()> save);

  // The page's callbacks; every navigation is refused, so a link in a note
  // never takes the editor away.
  bool webView(platform::UIWebView& view, const platform::NSURLRequest& request,
               platform::UIWebViewNavigationType type) override;
  using platform::UIWebViewDelegate::webView;

 protected:
  virtual std::shared_ptr<platform::UIViewController> noteController() = 0;
  virtual File noteParentFileModel() const = 0;
  // The note's name without extension.
  virtual std::string noteName() const = 0;
  // Where the document is written before its upload; none when refused.
  virtual std::optional<std::string> noteSavePath() const = 0;
  virtual void noteContentChanged() { setSaveEnabled(true); }
  void setSaveEnabled(bool enabled);
  // The view loading indicators and toasts go to.
  std::shared_ptr<platform::UIView> noteHostView();

  // The keyboard's end height and animation length in a notification.
  static std::pair<platform::CGFloat, double> keyboardHeightAndDuration(const platform::NSNotification& notification);
  // Adds the bar to the host view above the page; hidden when asked.
  void buildNoteMenu(const std::shared_ptr<platform::UIView>& host, bool hidden);
  // Places the bar along the page's bottom edge within the host.
  void layoutNoteMenu(const platform::CGRect& hostBounds, const platform::CGRect& pageFrame, bool pad);
  // What the loaded or saved document held; "" for a new one.
  void setSavedDocument(std::string html) { changed_ = false; savedDocument_ = std::move(html); }

 private:
  Button& barButton(Button& slot, const char* image, const char* other, long tag, bool selectedImage);
  Button& menuButton(Button& slot, const char* image, const char* highlight, long tag);
  std::shared_ptr<ColorButton>& colorButton(std::shared_ptr<ColorButton>& slot, uint32_t rgb, long tag);
  void layoutMenu(const std::shared_ptr<platform::UIView>& menu);
  std::weak_ptr<platform::UIViewController> weakController();
  // The server's record of the picture (by its neid, else its path), put in
  // the image map in place of the one given, then handed on; nothing is
  // handed on when the server does not answer with one.
  void withServersRecordOf(const File& file, std::function<void(QKNoteEditorHost&, const File&)> then);
  void downloadServersImage(const File& file);

  std::shared_ptr<platform::UIWebView> webView_;
  std::shared_ptr<QKNoteResourceHandler> resources_;
  std::shared_ptr<platform::UIBarButtonItem> saveButton_;
  QKNoteDocument::ImageMap images_;
  int64_t insertingImageIndex_ = 0;
  bool noteMenuOpened_ = false;
  bool changed_ = false;
  std::string savedDocument_;
  std::shared_ptr<platform::UIPopoverPresentationController> popoverViewController_;
  std::shared_ptr<platform::UIView> noteMenuContainer_;
  std::shared_ptr<platform::UIView> noteMenuButtonsContainer_;
  Button boldButton_, fontSizeButton_, fontColorButton_, typeButton_, imageButton_, closeButton_, openButton_;
  std::shared_ptr<platform::UIView> fontSizeMenu_, fontColorMenu_, typeMenu_;
  Button bigFont_, normalFont_, smallFont_;
  std::shared_ptr<ColorButton> black_, red_, blue_, green_;
  Button numberList_, pointList_, alignLeft_, alignCenter_, alignRight_;
  platform::CGFloat menuLeft_ = 15;
  // The placeholder each stored album photo fills, by its local path.
  std::map<std::string, std::string> uploadImageIds_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "notes/note/QKNoteEditorHost.h"
#include "notes/note/QKNoteProtocols.h"
#include "preview/QKPreviewOfflineViewController.h"

// An existing note: a verified local copy (downloaded first when needed)
// shown in our editor page, its body passed through the allow-list, then
// read-only (locked, or not editable by the request) or editable with the
// formatting bar; its images are read from the page and downloaded, new
// ones inserted; a save replaces the note on the server. Leaving with
// unsaved changes asks first. Main thread only.
class QKPreviewNoteViewController : public QKPreviewOfflineViewController,
                                    public QKNoteEditorHost,
                                    public virtual QKPreviewNoteViewControllerProtocol {
  QK_OBJECT(QKPreviewNoteViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  ~QKPreviewNoteViewController() override;
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void prepare() override;
  void placeSubViews() override;
  bool shouldTapToggleMenu() override { return false; }
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void naviPopBack() override;

  void _prepareData();
  void _showFileWithLocalPath(const std::optional<std::string>& path);
  void _noteFileLoaded();
  void _loadImagesFromNote();
  void _generateImagesDicFromHtml(std::function<void()> done);
  std::string _fileNameWithoutPathExtension() const;
  // Whether the note may be changed: not locked, and the request allows it.
  bool isNoteEditable() const;
  void keyboardWillShow(const platform::NSNotification& notification);
  void keyboardWillHide(const platform::NSNotification& notification);

  void webViewDidFinishLoad(platform::UIWebView&) override { _noteFileLoaded(); }

 protected:
  std::shared_ptr<platform::UIViewController> noteController() override { return sharedAs<platform::UIViewController>(); }
  File noteParentFileModel() const override;
  std::string noteName() const override { return _fileNameWithoutPathExtension(); }
  std::optional<std::string> noteSavePath() const override;
  void saveNote(bool privateEdition);

 private:
  platform::CGFloat keyboardHeight_ = 0;
  bool loadedOnce_ = false;

 public:
  explicit QKPreviewNoteViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context),
        QKPreviewOfflineViewController(context),
        QKNoteEditorHost(context) {}
};

class QKPreviewNoteViewControllerVersionPublic : public QKPreviewNoteViewController {
  QK_OBJECT(QKPreviewNoteViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void createImageFolderWithCompletion(std::function<void()> completion) override {
    createNoteImageFolders(false, std::move(completion));
  }
  void uploadImageWithFilePath(const std::string& path) override { uploadNoteImage(path, false); }
  void saveButtonTaped() override { saveNote(false); }

 public:
  explicit QKPreviewNoteViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewNoteViewController(context) {}
};

class QKPreviewNoteViewControllerVersionPrivate : public QKPreviewNoteViewController {
  QK_OBJECT(QKPreviewNoteViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void createImageFolderWithCompletion(std::function<void()> completion) override {
    createNoteImageFolders(true, std::move(completion));
  }
  void uploadImageWithFilePath(const std::string& path) override { uploadNoteImage(path, true); }
  void saveButtonTaped() override { saveNote(true); }

 public:
  explicit QKPreviewNoteViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewNoteViewController(context) {}
};

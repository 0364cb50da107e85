#pragma once

#include <memory>
#include <string>

#include "notes/note/QKNoteEditorHost.h"
#include "notes/note/QKNoteProtocols.h"
#include "ui/screens/QKBaseBackViewController.h"

// The editor of a new note: the editor page full screen with the
// formatting bar, which first shows with the keyboard; the title is the
// note's name. A save writes the document and uploads it into the chosen
// folder; the editions differ in the folder requests, the upload option
// and the audit records. Leaving with unsaved changes asks first. Main
// thread only.
class QKCreateNoteViewController : public QKBaseBackViewController,
                                   public QKNoteEditorHost,
                                   public virtual QKCreateNoteViewControllerProtocol {
  QK_OBJECT(QKCreateNoteViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  ~QKCreateNoteViewController() override;

  const std::string& fileName() const override { return fileName_; }
  void setFileName(std::string name) override { fileName_ = std::move(name); }
  const std::shared_ptr<QKFileListModel>& parentFileModel() const override { return parentFileModel_; }
  void setParentFileModel(std::shared_ptr<QKFileListModel> folder) override { parentFileModel_ = std::move(folder); }
  bool isEditState() const { return editState_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void _prepare();
  void _placeSubViews();
  void keyboardWillShow(const platform::NSNotification& notification);
  void keyboardWillHide(const platform::NSNotification& notification);
  void naviPopBack() override;
  // A new note opens for writing.
  void webViewDidFinishLoad(platform::UIWebView&) override { startWriting(); }

 protected:
  std::shared_ptr<platform::UIViewController> noteController() override { return sharedAs<platform::UIViewController>(); }
  File noteParentFileModel() const override { return parentFileModel_; }
  std::string noteName() const override { return fileName_; }
  std::optional<std::string> noteSavePath() const override;
  // The save both editions share, then the edition's upload.
  void saveNote(bool privateEdition);

  bool editState_ = false;

 private:
  void _addNotifications();

  std::string fileName_;
  std::shared_ptr<QKFileListModel> parentFileModel_;
  platform::CGFloat keyboardHeight_ = 0;

 public:
  explicit QKCreateNoteViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKNoteEditorHost(context) {}
};

class QKCreateNoteViewControllerVersionPublic : public QKCreateNoteViewController {
  QK_OBJECT(QKCreateNoteViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void createImageFolderWithCompletion(std::function<void()> completion) override {
    createNoteImageFolders(false, std::move(completion));
  }
  void uploadImageWithFilePath(const std::string& path) override { uploadNoteImage(path, false); }
  void saveButtonTaped() override { saveNote(false); }

 public:
  explicit QKCreateNoteViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCreateNoteViewController(context) {}
};

class QKCreateNoteViewControllerVersionPrivate : public QKCreateNoteViewController {
  QK_OBJECT(QKCreateNoteViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void createImageFolderWithCompletion(std::function<void()> completion) override {
    createNoteImageFolders(true, std::move(completion));
  }
  void uploadImageWithFilePath(const std::string& path) override { uploadNoteImage(path, true); }
  void saveButtonTaped() override { saveNote(true); }

 public:
  explicit QKCreateNoteViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCreateNoteViewController(context) {}
};

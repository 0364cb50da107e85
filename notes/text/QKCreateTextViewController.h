#pragma once

#include <memory>
#include <optional>
#include <string>

#include "notes/text/QKTextProtocols.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIToolbar.h"
#include "ui/screens/QKBaseBackViewController.h"

class ErrorInfo;
class QKFileListModel;

// What both text editors share: the text view with its Done bar above the
// keyboard, the save button, and the save itself: the text written as
// UTF-8 under Documents/File, then uploaded with the given option. A text
// that could not be written is not uploaded. Main thread only.
class QKTextEditing : public platform::UITextViewDelegate {
 public:
  static constexpr const char* kSaveKey = "save";
  static constexpr const char* kEmptyKey = "Please enter the content";
  static constexpr const char* kSavedKey = "Saved successfully";

  virtual ~QKTextEditing() = default;
  const std::shared_ptr<platform::UITextView>& textView();
  const std::shared_ptr<platform::UIBarButtonItem>& saveButton();
  const std::shared_ptr<platform::UIToolbar>& toolBarView();
  void doneButtonTaped();
  virtual void saveButtonTaped() = 0;

 protected:
  virtual std::shared_ptr<platform::UIViewController> textController() = 0;
  // Writes the text and starts the upload; `finished` hears the end
  // (success with the uploaded record, or failure). Answers false, after
  // a toast, when nothing was uploaded.
  using Finished = std::function<void(bool succeeded, const std::shared_ptr<ErrorInfo>& error,
                                      const std::shared_ptr<QKFileListModel>& uploaded)>;
  bool writeAndUploadText(const std::optional<std::string>& localPath, const std::shared_ptr<QKFileListModel>& target,
                          const std::string& option, Finished finished);
  void toastInTextView(const std::optional<std::string>& message);
  // The keyboard's height over the view, 0 without one.
  platform::CGFloat keyboardHeight_ = 0;
  void observeTextKeyboard(const void* owner, std::function<void()> relayout);

 private:
  std::shared_ptr<platform::UITextView> textView_;
  std::shared_ptr<platform::UIBarButtonItem> saveButton_;
  std::shared_ptr<platform::UIToolbar> toolBarView_;
};

// The editor of a new text file: its first save makes "<name>.txt" in the
// chosen folder, every later one replaces it. Main thread only.
class QKCreateTextViewController : public QKBaseBackViewController,
                                   public QKTextEditing,
                                   public virtual QKCreateTextViewControllerProtocol {
  QK_OBJECT(QKCreateTextViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  ~QKCreateTextViewController() override;

  const std::string& fileName() const override { return fileName_; }
  void setFileName(std::string name) override { fileName_ = std::move(name); }
  const std::shared_ptr<QKFileListModel>& parentFileModel() const override { return parentFileModel_; }
  void setParentFileModel(std::shared_ptr<QKFileListModel> folder) override { parentFileModel_ = std::move(folder); }
  bool canSave() const { return canSave_; }
  void setCanSave(bool canSave);
  bool isEditState() const { return editState_; }
  // home/Documents/File/<path type>/<folder>/<name>.txt; none when refused.
  std::optional<std::string> localFilePath() const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void textViewDidChange(platform::UITextView& view) override;
  void saveButtonTaped() override;

 protected:
  std::shared_ptr<platform::UIViewController> textController() override { return sharedAs<platform::UIViewController>(); }

 private:
  std::string fileName_;
  std::shared_ptr<QKFileListModel> parentFileModel_;
  bool canSave_ = false;
  bool editState_ = false;
};

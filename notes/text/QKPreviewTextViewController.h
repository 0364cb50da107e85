#pragma once

#include <memory>
#include <optional>
#include <string>

#include "notes/text/QKCreateTextViewController.h"
#include "notes/text/QKTextProtocols.h"
#include "preview/QKPreviewOfflineViewController.h"

// An existing text file: a verified local copy (downloaded first when
// needed), read in the encoding it was written in, shown read-only or
// editable as the request says; a save replaces the file, stored as UTF-8.
// A text that does not stand for every byte of the file (damaged bytes
// shown as U+FFFD, an encoding only guessed) is shown read-only: saving it
// would lose what was not shown. Main thread only.
class QKPreviewTextViewController : public QKPreviewOfflineViewController,
                                    public QKTextEditing,
                                    public virtual QKPreviewTextViewControllerProtocol {
  QK_OBJECT(QKPreviewTextViewController)

 public:
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params) { QKPreviewOfflineViewController::initWithParams(params); }
  ~QKPreviewTextViewController() override;
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }

  const std::optional<std::string>& localFilePath() const { return localFilePath_; }
  // home/Documents/File/<folder's path type>/<file's path>; none when refused.
  std::optional<std::string> savePath() const;

  void prepare() override;
  void placeSubViews() override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool shouldTapToggleMenu() override { return false; }
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>& error) override;
  void textViewDidChange(platform::UITextView& view) override;
  void saveButtonTaped() override;
  void _prepareData();
  void _showFileWithLocalPath(const std::optional<std::string>& path);

 protected:
  std::shared_ptr<platform::UIViewController> textController() override { return sharedAs<platform::UIViewController>(); }

 private:
  std::optional<std::string> localFilePath_;
  // The text shown stands for the whole file, so a save may replace it.
  bool readWhole_ = false;

 public:
  explicit QKPreviewTextViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOfflineViewController(context) {}
};

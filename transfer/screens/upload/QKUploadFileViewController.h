#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "transfer/screens/upload/QKUploadFileViewControllerProtocol.h"
#include "transfer/screens/upload/QKUploadToolBar.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;

// Uploads local copies (of documents picked, or of files handed to the app)
// into a server folder the user confirms: the first file's icon and name,
// the count and total size, the files whose names cannot be uploaded, the
// target in the bottom bar. The caller sets
// the three inputs before the view loads; the upload tap hands them to the
// transmission service and closes. A copy made for the upload (below
// "Documents/uploadTemp") goes when it is not handed over: its name is
// refused, or the screen is cancelled; other paths are left alone. Made by
// name ("QKUploadFileViewController") by those who open it, and filled
// through its interface. Main thread.
class QKUploadFileViewController : public QKBaseBackViewController,
                                   public QKFileSelectionViewControllerDelegate,
                                   public QKUploadFileViewControllerProtocol {
  QK_OBJECT(QKUploadFileViewController)

 public:
  using Folder = std::shared_ptr<QKFileListModel>;

  const Folder& fileModel() const { return fileModel_; }
  void setFileModel(Folder folder) override { fileModel_ = std::move(folder); }
  const std::vector<std::string>& filePathArr() const { return filePathArr_; }
  void setFilePathArr(std::vector<std::string> paths) override { filePathArr_ = std::move(paths); }
  uint64_t fileSizes() const { return fileSizes_; }
  void setFileSizes(uint64_t bytes) override { fileSizes_ = bytes; }

  const std::shared_ptr<QKUploadToolBar>& uploadToolBar();
  const std::shared_ptr<platform::UILabel>& fileNameLabel();
  const std::shared_ptr<platform::UILabel>& countLabel();
  const std::shared_ptr<platform::UIImageView>& fileTypeImageView();
  // Under the count: each file whose name the upload refuses, by name and
  // why; empty when every name passes.
  const std::shared_ptr<platform::UILabel>& refusedNamesLabel();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  long defaultNavigationBarShadowStyle() const override { return 1; }

  void cancelButtonTaped();
  void dismissViewController();

  void fileSelectionViewControllerDidDismissedWithSelectedFileModel(
      QKFileSelectionViewControllerProtocol&,
      const std::shared_ptr<QKFileListModel>& folder) override;

  // The image name of the first file's type: "<icon>_80", "other_80"
  // without an extension, "" for an extension the icon table lacks.
  static std::string fileTypeImageName(const std::vector<std::string>& paths);

  // The paths whose names the upload takes, in order; the others are told
  // on the screen and never handed over.
  std::vector<std::string> uploadablePaths() const;

 private:
  // What the name and the icon show: the paths sent, or all when none is.
  std::vector<std::string> shownPaths() const;
  void prepare();
  void placeSubViews();
  void prepareData();
  void refreshUploadBarState();
  void handleSelectPathButtonTaped();
  void prepareUpload();

  Folder fileModel_;
  std::vector<std::string> filePathArr_;
  uint64_t fileSizes_ = 0;
  std::shared_ptr<QKUploadToolBar> uploadToolBar_;
  std::shared_ptr<platform::UILabel> fileNameLabel_;
  std::shared_ptr<platform::UILabel> countLabel_;
  std::shared_ptr<platform::UIImageView> fileTypeImageView_;
  std::shared_ptr<platform::UILabel> refusedNamesLabel_;
};

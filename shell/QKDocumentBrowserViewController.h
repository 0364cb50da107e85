#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/ui/UIDocumentBrowserViewController.h"
#include "shell/QKPickedDocumentCopier.h"

class QKFileListModel;

// The screen through which documents are picked for an upload: the
// platform's document browser (on the desktop, its own file chooser), with
// a "Cancel" on its bar. Each pick is copied into a folder of its own under
// "Documents/uploadTemp" (QKPickedDocumentCopier), so that two documents of
// the same name never share a path; the same document picked twice is
// copied once. The copies
// then go to the upload screen, which shows the folder given (or none) for
// the user to confirm or change. Main thread.
class QKDocumentBrowserViewController : public platform::UIDocumentBrowserViewController,
                                        public platform::UIDocumentBrowserViewControllerDelegate {
  QK_OBJECT(QKDocumentBrowserViewController)

 public:
  static constexpr const char* kUploadScreenClassName = "QKUploadFileViewController";

  void viewDidLoad() override;
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> folder) { fileModel_ = std::move(folder); }
  const std::vector<std::string>& filePathArr() const { return picked_.filePathArr; }
  uint64_t fileSizes() const { return picked_.fileSizes; }

  // Closes, and copies the local files among the URLs in the background
  // (others are passed over; each that cannot be copied gets a toast naming
  // it); the upload screen follows when one was copied, else the toast "Do
  // not support this kind of file".
  void documentBrowserDidPickDocumentURLs(const std::vector<std::shared_ptr<platform::NSURL>>& urls);
  void documentBrowserDidPickDocumentURLs(platform::UIDocumentBrowserViewController&,
                                          const std::vector<std::shared_ptr<platform::NSURL>>& urls) override {
    documentBrowserDidPickDocumentURLs(urls);
  }

  // The upload screen on the copies, for the folder (none: the user picks
  // one), presented from the top of the app window's root; false when
  // there is no such window or screen.
  static bool presentUploadScreen(const std::shared_ptr<QKFileListModel>& folder, const QKPickedDocuments& picked);

  // Whether a pick is still being copied.
  bool isCopying() const { return copying_; }

 private:
  void uploadPickedWhenReady();

  std::shared_ptr<QKFileListModel> fileModel_;
  QKPickedDocuments picked_;
  bool copying_ = false;
  bool closed_ = false;
};

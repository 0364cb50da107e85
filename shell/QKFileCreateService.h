#pragma once

#include <memory>

#include "app/framework/QKMediatorObject.h"
#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "platform/foundation/Json.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKFileCreateServiceProtocol.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

// The home screen's create menu for one target folder: uploads of pictures,
// videos, a photo or documents (after the approval check), the create-item
// form for a folder, note or text file, and the folder-catalogue page. One
// shared object per edition. Main thread.
class QKFileCreateService : public QKMediatorObject,
                            public virtual QKFileCreateServiceProtocol,
                            public QKFileSelectionViewControllerDelegate,
                            public virtual QKUserContextClient {
  QK_OBJECT(QKFileCreateService)

 public:
  static bool singleton() { return true; }
  static platform::ObjectPtr sharedInstance();
  std::string currentVersion() const override { return "Default"; }

  void createFileItemWithType(long type, const std::shared_ptr<QKFileListModel>& target) override;
  // The same, as the home screen sends it by name.
  void createFileItemByName(long type, platform::ObjectPtr target);

  // The folder the pickers upload into; every menu action resets it, a
  // folder chosen from a picker's upload bar replaces it.
  const std::shared_ptr<QKFileListModel>& uploadTargetFileModel() const { return uploadTarget_; }
  // What the pickers' upload bars show and change: the same folder.
  const std::shared_ptr<QKFileModelUploadDataSource>& uploadDataSource() const { return uploadDataSource_; }
  // Opens the location chooser for another upload folder.
  void handleUploadFileSelected();
  void fileSelectionViewControllerDidDismissedWithSelectedFileModel(
      QKFileSelectionViewControllerProtocol&, const std::shared_ptr<QKFileListModel>& folder) override;

 protected:
  virtual void handleCreateAlbumPicture(const std::shared_ptr<QKFileListModel>& target);
  virtual void handleCreateAlbumVideo(const std::shared_ptr<QKFileListModel>& target);
  virtual void handleCreateCameraPhoto(const std::shared_ptr<QKFileListModel>& target);
  virtual void handleCreateFile(const std::shared_ptr<QKFileListModel>& target);
  virtual void handleCreateItemForm(long formType, const std::shared_ptr<QKFileListModel>& target);
  virtual void handleCreateFolderFromTemplete(const std::shared_ptr<QKFileListModel>&) {}
  // Pushes the folder-catalogue page of the method path with the parameters.
  void pushFolderCatalogPage(const std::string& methodPath, const Json& params);

 private:
  void afterApprovalCheck(const std::shared_ptr<QKFileListModel>& target, std::function<void()> handler);
  // Opens the image picker by its name on the source type, uploading into
  // the upload target's folder.
  void presentImagePicker(long sourceType, bool showEmptyAlbum, const std::shared_ptr<QKFileListModel>& target);
  std::shared_ptr<QKFileListModel> uploadTarget_;
  std::shared_ptr<QKFileModelUploadDataSource> uploadDataSource_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKFileCreateServiceVersionPrivate : public QKFileCreateService {
  QK_OBJECT(QKFileCreateServiceVersionPrivate)

 public:
  static platform::ObjectPtr sharedInstance();
  std::string currentVersion() const override { return "VersionPrivate"; }

 protected:
  // Only for a folder: the page by its neid.
  void handleCreateFolderFromTemplete(const std::shared_ptr<QKFileListModel>& target) override;

 public:
  explicit QKFileCreateServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileCreateService(context) {}
};

class QKFileCreateServiceVersionPublic : public QKFileCreateService {
  QK_OBJECT(QKFileCreateServiceVersionPublic)

 public:
  static platform::ObjectPtr sharedInstance();
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  void handleCreateFolderFromTemplete(const std::shared_ptr<QKFileListModel>& target) override;

 public:
  explicit QKFileCreateServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileCreateService(context) {}
};

// The folder-catalogue page's one message, "toBack", closes the page.
class QKCreateFolderWebViewHandler : public QKBaseWebViewHandler {
  QK_OBJECT(QKCreateFolderWebViewHandler)

 public:
  std::vector<std::string> jsListnerStrings() override { return {"toBack"}; }
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage& message) override;

 public:
  explicit QKCreateFolderWebViewHandler(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBaseWebViewHandler(context) {}
};

#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

class QKFileListModel;
class QKLoginModel;

// Which actions the user may take on an entry, a selection or into a
// folder, from the records' privilege masks and state alone. The plain
// rules answer by the configured edition (without one, the private
// deployment's). Nothing is cached, nothing is sent. Main queue (the rules
// that read the signed-in user). The rules are class operations; the one
// helper behind them holds what a higher layer answers.
class QKPriviligeHelper : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKPriviligeHelper)

 public:
  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKPriviligeHelper& sharedHelper();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKPriviligeHelper> installShared(std::shared_ptr<QKPriviligeHelper> made);

  using Model = std::shared_ptr<const QKFileListModel>;
  using Models = std::vector<std::shared_ptr<QKFileListModel>>;

  // One entry: no for no record.
#define QK_PRIVILEGE_RULE(name)                        \
  static bool name(const Model& model);                \
  static bool name##VersionPublic(const Model& model); \
  static bool name##VersionPrivate(const Model& model);
  QK_PRIVILEGE_RULE(canPreviewWithModel)
  QK_PRIVILEGE_RULE(canUploadWithModel)
  QK_PRIVILEGE_RULE(canDownloadWithModel)
  QK_PRIVILEGE_RULE(canDeleteWithModel)
  QK_PRIVILEGE_RULE(canCopyWithModel)
  QK_PRIVILEGE_RULE(canMoveWithModel)
  QK_PRIVILEGE_RULE(canRenameWithModel)
  QK_PRIVILEGE_RULE(canLockWithModel)
  QK_PRIVILEGE_RULE(canCreatePreviewLinkWithModel)
  QK_PRIVILEGE_RULE(canCreateLinkWithModel)
  QK_PRIVILEGE_RULE(canCommentWithModel)
  QK_PRIVILEGE_RULE(canCommentAtUserWithFileModel)
  QK_PRIVILEGE_RULE(canAuthorizationWithFileModel)
  QK_PRIVILEGE_RULE(canSharedWithFileModel)
#undef QK_PRIVILEGE_RULE

  // Yes for any record.
  static bool canPreviewOnlineWithModel(const Model& model);
  static bool canCopyOrMoveWithModel(const Model& model);
  static bool isLockedWithModel(const Model& model);
  static bool isReadOnlyWithModel(const Model& model);
  static bool canCreateFolderWithModel(const Model& model);
  static bool canCreateUploadLinkWithModel(const Model& model);
  static bool canCreateDownloadLinkWithModel(const Model& model);
  static bool isAtRootDirectoryWithModel(const Model& model);
  static bool isRootDirectoryWithDirectoryModel(const Model& model);

  // Selections: an empty one answers yes (isLockedWithModels: no).
  static bool canDeleteWithModels(const Models& models);
  static bool canAccessModeDeleteWithModels(const Models& models);
  static bool canPreviewWithModels(const Models& models);
  static bool canUploadWithModels(const Models& models);
  static bool canDownloadWithModels(const Models& models);
  static bool canCopyWithModels(const Models& models);
  static bool canMoveWithModels(const Models& models);
  static bool canCopyOrMoveWithModels(const Models& models);
  static bool canRenameWithModels(const Models& models);
  static bool isLockedWithModels(const Models& models);

  // Destinations: no for no folder or a file. A move into the enterprise
  // space's root is the signed-in user's (`login`) as an administrator.
  static bool canCopyToDirFileModel(const Model& folder);
  static bool canMoveToDirFileModel(const Model& folder, const QKLoginModel& login);
  static bool canCopyFileModel(const Model& file, const Model& folder);
  static bool canMoveFileModel(const Model& file, const Model& folder, const QKLoginModel& login);
  // No for an empty selection.
  static bool canCopyFileModels(const Models& files, const Model& folder);
  static bool canMoveFileModels(const Models& files, const Model& folder, const QKLoginModel& login);

  // Creation and online editing.
  static bool canCreateFolderFromTempleteWithModel(const Model& model);
  static bool canCreateFileFromTempleteWithModel(const Model& model);
  // At the enterprise space's root, for an administrator (`login`).
  static bool canCreateHybirdCloudFolderWithModel(const Model& model, const QKLoginModel& login);
  // The preview service decides whether the type opens in the online
  // document editor; it sits above this layer and answers through
  // isOneTypeOfvDocsEdit (no while none is installed).
  static bool canOpenvDocsEditWith(const Model& model);
  static bool canWpsOnlineEditing(const Model& model);

  class DocsEditTypeCheck {
   public:
    virtual ~DocsEditTypeCheck() = default;
    virtual bool isOneTypeOfvDocsEdit(const std::shared_ptr<QKFileListModel>& model) = 0;
  };
  // Answers the check installed before (nullptr: none).
  std::shared_ptr<DocsEditTypeCheck> setDocsEditTypeCheck(std::shared_ptr<DocsEditTypeCheck> check);
  std::shared_ptr<DocsEditTypeCheck> docsEditTypeCheck();

 private:
  std::mutex docsEditTypeCheckMutex_;
  std::shared_ptr<DocsEditTypeCheck> docsEditTypeCheck_;
};

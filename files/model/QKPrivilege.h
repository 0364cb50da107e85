#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

class QKFileListModel;

// The bits of a record's privilege mask (access_mode) and their tests. The
// plain tests answer by the configured edition where the editions differ
// (move, comment); without an edition the private deployment's. Pure; any
// thread.
class QKPrivilege : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKPrivilege)

 public:
  QKPrivilege() = delete;

  static constexpr int32_t kPreview = 0x001;
  static constexpr int32_t kUpload = 0x002;
  static constexpr int32_t kDownload = 0x004;
  static constexpr int32_t kUploadLink = 0x008;
  static constexpr int32_t kDownloadLink = 0x010;
  static constexpr int32_t kCreateFolder = 0x020;
  static constexpr int32_t kDelete = 0x040;
  static constexpr int32_t kRename = 0x080;
  static constexpr int32_t kMove = 0x100;
  static constexpr int32_t kCopy = 0x200;
  static constexpr int32_t kCommentPublic = 0x400;
  static constexpr int32_t kCommentPrivate = 0x800;
  // Exactly this mask is the preview-link privilege.
  static constexpr int32_t kPreviewLinkMask = 0x419;
  static constexpr int32_t kFullMask = 0x7FF;
  static constexpr int32_t kSyncMask = 0x3E6;
  static constexpr int32_t kSyncUploadMask = 0x22;

  // Every bit of the required mask is set (an empty required mask: yes).
  static bool hasPriv(int32_t mask, int32_t required);

  static bool canPreview(int32_t mask);
  static bool canUpload(int32_t mask);
  static bool canDownload(int32_t mask);
  static bool canPreviewLink(int32_t mask);
  static bool canCreateUploadLink(int32_t mask);
  static bool canCreateDownloadLink(int32_t mask);
  static bool canCreateFolder(int32_t mask);
  static bool canDelete(int32_t mask);
  static bool canRename(int32_t mask);
  static bool canCopy(int32_t mask);
  // Public cloud: the full mask; private deployment: the move bit.
  static bool canMove(int32_t mask);
  static bool canMoveVersionPublic(int32_t mask);
  static bool canMoveVersionPrivate(int32_t mask);
  // Public cloud: 0x400; private deployment: 0x800.
  static bool canComment(int32_t mask);
  static bool canCommentVersionPublic(int32_t mask);
  static bool canCommentVersionPrivate(int32_t mask);

  // The source's mask alone decides; the destination's is not consulted.
  static bool canMove(int32_t mask, int32_t dstPriv);
  static bool canDstMove(int32_t mask, int32_t dstPriv);
  static bool canCopy(int32_t mask, int32_t dstPriv);
  static bool canDstCopy(int32_t mask, int32_t dstPriv);
  static bool canSync(int32_t mask);
  static bool canSync_Download(int32_t mask);
  static bool canSync_Upload(int32_t mask);
};

// The root-level forbid table: which actions the folders directly in a
// space root refuse, by directory type, administrator flag and space.
// Built once; only read afterwards. Any thread.
class QKHomeDirectoryPrivilege : public platform::Object {
  QK_OBJECT(QKHomeDirectoryPrivilege)

 public:
  QKHomeDirectoryPrivilege() = delete;

  // Forbid bits.
  static constexpr uint64_t kForbidMove = 1;
  static constexpr uint64_t kForbidCopy = 2;
  static constexpr uint64_t kForbidDelete = 4;
  static constexpr uint64_t kForbidRename = 8;
  static constexpr uint64_t kForbidCollect = 16;

  // The entry lies directly in a space root.
  static bool isAtRootDirectoryWithModel(const std::shared_ptr<const QKFileListModel>& model);
  // The entry is a space root folder.
  static bool isRootDirectoryWithDirectoryModel(
      const std::shared_ptr<const QKFileListModel>& model);
  // A folder's dir_type (0 when none); 0 for a file and for no record.
  static uint64_t directoryTypeWithModel(const std::shared_ptr<const QKFileListModel>& model);
  // "ent" 0, "self" 1, "share_out" 2, "share_in" 3; anything else 0.
  static uint64_t filePathTypeWithModel(const std::shared_ptr<const QKFileListModel>& model);
  static std::string keyStringWithDirType(uint64_t dirType, bool isAdmin, uint64_t dirPathType);
  static uint64_t forbidPriviligeWithModel(const std::shared_ptr<const QKFileListModel>& model,
                                           bool isAdmin);

  // By the administrator rows of the table.
  static bool canMoveWithModel(const std::shared_ptr<const QKFileListModel>& model);
  static bool canCopyWithModel(const std::shared_ptr<const QKFileListModel>& model);
  static bool canDeleteWithModel(const std::shared_ptr<const QKFileListModel>& model);
  static bool canRenameWithModel(const std::shared_ptr<const QKFileListModel>& model);
  static bool canCollectWithModel(const std::shared_ptr<const QKFileListModel>& model);
};

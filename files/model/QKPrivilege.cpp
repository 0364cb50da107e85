/*
 * Answers what a privilege mask allows, and separately what a folder's place directly under a
 * space root forbids. The mask tests are pure bit checks, with move and comment branching on the
 * configured edition. The second part turns a record into a text key of directory type,
 * administrator flag and space, and looks up a set of forbid bits in a table built on first use.
 * Having the mask bit and not being forbidden are independent, so a caller that needs both has to
 * ask both.
 */
#include "files/model/QKPrivilege.h"

#include <map>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPrivilege, platform::Object, QKMediatorRedirectMethodEnable);

namespace {

// All of the bits must be present, not just one: 0x3E4 against 0x3E6 fails because 0x002 is
// missing.
bool has(int32_t mask, int32_t bits) {
  return (mask & bits) == bits;
}

bool isPublic() {
  return qkm_edition() == QKMEdition::VersionPublic;
}

}  // namespace

bool QKPrivilege::hasPriv(int32_t mask, int32_t required) {
  return has(mask, required);
}
bool QKPrivilege::canPreview(int32_t mask) {
  return has(mask, kPreview);
}
bool QKPrivilege::canUpload(int32_t mask) {
  return has(mask, kUpload);
}
bool QKPrivilege::canDownload(int32_t mask) {
  return has(mask, kDownload);
}
// Equality, so extra bits refuse: 0x41B is 0x419 plus upload and does not pass.
bool QKPrivilege::canPreviewLink(int32_t mask) {
  return mask == kPreviewLinkMask;
}
bool QKPrivilege::canCreateUploadLink(int32_t mask) {
  return has(mask, kUploadLink);
}
bool QKPrivilege::canCreateDownloadLink(int32_t mask) {
  return has(mask, kDownloadLink);
}
bool QKPrivilege::canCreateFolder(int32_t mask) {
  return has(mask, kCreateFolder);
}
bool QKPrivilege::canDelete(int32_t mask) {
  return has(mask, kDelete);
}
bool QKPrivilege::canRename(int32_t mask) {
  return has(mask, kRename);
}
bool QKPrivilege::canCopy(int32_t mask) {
  return has(mask, kCopy);
}
bool QKPrivilege::canMove(int32_t mask) {
  return isPublic() ? canMoveVersionPublic(mask) : canMoveVersionPrivate(mask);
}
// The move bit alone is not enough here: 0x1FF contains 0x100 and is still refused.
bool QKPrivilege::canMoveVersionPublic(int32_t mask) {
  return mask == kFullMask;
}
bool QKPrivilege::canMoveVersionPrivate(int32_t mask) {
  return has(mask, kMove);
}
bool QKPrivilege::canComment(int32_t mask) {
  return isPublic() ? canCommentVersionPublic(mask) : canCommentVersionPrivate(mask);
}
bool QKPrivilege::canCommentVersionPublic(int32_t mask) {
  return has(mask, kCommentPublic);
}
bool QKPrivilege::canCommentVersionPrivate(int32_t mask) {
  return has(mask, kCommentPrivate);
}
// Unlike the one-argument form, this does not look at the edition: 0x100 passes in both.
bool QKPrivilege::canMove(int32_t mask, int32_t /*dstPriv*/) {
  return mask == kFullMask || has(mask, kMove);
}
bool QKPrivilege::canDstMove(int32_t mask, int32_t dstPriv) {
  return canMove(mask, dstPriv);
}
bool QKPrivilege::canCopy(int32_t mask, int32_t /*dstPriv*/) {
  return has(mask, kCopy);
}
bool QKPrivilege::canDstCopy(int32_t mask, int32_t dstPriv) {
  return canCopy(mask, dstPriv);
}
// The mask 0x3E6 combines upload, download, create folder, delete, rename, move and copy.
bool QKPrivilege::canSync(int32_t mask) {
  return has(mask, kSyncMask);
}
bool QKPrivilege::canSync_Download(int32_t mask) {
  return has(mask, kDownload);
}
// Needs upload and create folder together, 0x02 + 0x20.
bool QKPrivilege::canSync_Upload(int32_t mask) {
  return has(mask, kSyncUploadMask);
}

// Root-level forbid table ----------------------------------------------------

namespace {

// Initialising a function-local static is thread-safe in C++, so concurrent first callers get one
// finished map, and later calls only read it.
const std::map<std::string, uint64_t>& forbidTable() {
  static const std::map<std::string, uint64_t> table = [] {
    struct Row {
      uint64_t dirType;
      uint64_t space;
      int admin;     // -1: the key is not held
      int notAdmin;  // -1: the key is not held
    };
    // The last two columns are sums of forbid bits: 13 is move, delete and rename (1 + 4 + 8), 3
    // is move and copy, and 15 is all four.
    const Row rows[] = {
        {0, 2, 13, 13}, {0, 3, 13, 13},                                  //
        {1, 0, 13, 13},                                                  //
        {2, 0, 3, 3},   {2, 1, 3, 3},   {2, 2, 15, 15}, {2, 3, 15, 15},  //
        {3, 0, 13, 13},                                                  //
        {4, 0, 3, -1},  {4, 1, 3, 3},                                    //
        {6, 0, 0, 0},   {6, 1, 0, 0},   {6, 2, 13, 13}, {6, 3, 13, 13},  //
        {8, 0, 0, -1},  {8, 1, 0, 0},
    };
    std::map<std::string, uint64_t> built;
    for (const Row& row : rows) {
      // A row with -1 adds no key for that column, and a missing key later reads as 0, nothing
      // forbidden.
      if (row.admin >= 0) {
        built[QKHomeDirectoryPrivilege::keyStringWithDirType(row.dirType, true, row.space)] =
            static_cast<uint64_t>(row.admin);
      }
      if (row.notAdmin >= 0) {
        built[QKHomeDirectoryPrivilege::keyStringWithDirType(row.dirType, false, row.space)] =
            static_cast<uint64_t>(row.notAdmin);
      }
    }
    return built;
  }();
  return table;
}

}  // namespace

bool QKHomeDirectoryPrivilege::isAtRootDirectoryWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  // "/top" qualifies and "/top/sub" does not; a record without a path never does.
  return model && model->filePath && QKFilePathText::deletingLastComponent(*model->filePath) == "/";
}

bool QKHomeDirectoryPrivilege::isRootDirectoryWithDirectoryModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return model && model->isDir && model->filePath == "/";
}

uint64_t QKHomeDirectoryPrivilege::directoryTypeWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  // A negative type must stop here, since the cast below would turn it into a huge unsigned
  // number.
  if (!model || !model->isDir || !model->dir_type || *model->dir_type < 0) return 0;
  return static_cast<uint64_t>(*model->dir_type);
}

uint64_t QKHomeDirectoryPrivilege::filePathTypeWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  if (!model || !model->pathType) return 0;
  const std::string& type = *model->pathType;
  if (type == "self") return 1;
  if (type == "share_out") return 2;
  if (type == "share_in") return 3;
  return 0;
}

// The parts need no separator because the flag and the spaces 0 to 3 take one digit each, so the
// last two characters are always theirs. Type 1, administrator, space 0 gives "110".
std::string QKHomeDirectoryPrivilege::keyStringWithDirType(uint64_t dirType,
                                                           bool isAdmin,
                                                           uint64_t dirPathType) {
  return std::to_string(dirType) + (isAdmin ? "1" : "0") + std::to_string(dirPathType);
}

uint64_t QKHomeDirectoryPrivilege::forbidPriviligeWithModel(
    const std::shared_ptr<const QKFileListModel>& model,
    bool isAdmin) {
  const uint64_t space = filePathTypeWithModel(model);
  if (!model) return 0;
  // Files in the "ent" and "self" roots are never restricted. Files in the shared roots go on with
  // directory type 0, so "/a.txt" in "share_in" reads key "013" and gets 13.
  if (!model->isDir && space <= 1) return 0;
  if (!isAtRootDirectoryWithModel(model)) return 0;
  const auto& table = forbidTable();
  // A type 2 folder at the "share_out" root gives "212" for an administrator, hence 15.
  auto found = table.find(keyStringWithDirType(directoryTypeWithModel(model), isAdmin, space));
  return found == table.end() ? 0 : found->second;
}

bool QKHomeDirectoryPrivilege::canMoveWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  // The flag is fixed to true, so the answer is the same whatever the current user's role; the
  // four tests below do likewise.
  return (forbidPriviligeWithModel(model, true) & kForbidMove) == 0;
}
bool QKHomeDirectoryPrivilege::canCopyWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return (forbidPriviligeWithModel(model, true) & kForbidCopy) == 0;
}
bool QKHomeDirectoryPrivilege::canDeleteWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return (forbidPriviligeWithModel(model, true) & kForbidDelete) == 0;
}
bool QKHomeDirectoryPrivilege::canRenameWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return (forbidPriviligeWithModel(model, true) & kForbidRename) == 0;
}
bool QKHomeDirectoryPrivilege::canCollectWithModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return (forbidPriviligeWithModel(model, true) & kForbidCollect) == 0;
}

/*
 * Decides which actions a file or folder allows, by combining its privilege mask with its space,
 * place, lock, team and deleted state. Rules that differ by edition are reached through generated
 * functions that pick the public or private variant at call time. The private variants of delete,
 * copy, move and rename add the root-level forbid table, while the public ones spell out their own
 * place conditions. Selections apply the single rule to each entry, and destination rules judge
 * the receiving folder separately from the source. The only state kept here is a replaceable check
 * for online editing, guarded by a mutex.
 */
#include "files/model/QKPriviligeHelper.h"

#include <mutex>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPrivilege.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPriviligeHelper, platform::Object, QKMediatorRedirectMethodEnable);

namespace {

using Model = QKPriviligeHelper::Model;
using Models = QKPriviligeHelper::Models;

bool rulesArePublic() {
  return qkm_edition() == QKMEdition::VersionPublic;
}

// No model gives mask 0, which fails every test for a privilege bit.
int32_t maskOf(const Model& model) {
  return model ? model->accessModeValue() : 0;
}

uint64_t spaceOf(const Model& model) {
  return QKHomeDirectoryPrivilege::filePathTypeWithModel(model);
}

bool isShareSpace(const Model& model) {
  const uint64_t space = spaceOf(model);
  return space == 2 || space == 3;
}

// The lock may arrive as a number or as text, so it goes through text to an integer: 5 and "9" are
// locked, while 0, "0" and an absent value are not.
bool isLocked(const Model& model) {
  if (!model) return false;
  std::optional<Json> lock = model->lockUid();
  return lock && qk_integerValue(qk_safeStringWithAnyValue(*lock)) != 0;
}

// A missing dir_type never equals 1, so such a folder is not caught.
bool isTypeOneFolder(const Model& model) {
  return model && model->isDir && model->dir_type == 1;
}

bool atRoot(const Model& model) {
  return QKHomeDirectoryPrivilege::isAtRootDirectoryWithModel(model);
}

bool rootFolder(const Model& model) {
  return QKHomeDirectoryPrivilege::isRootDirectoryWithDirectoryModel(model);
}

// Stops at the first refusal and answers true for an empty list; callers that must refuse an empty
// selection have to check for that themselves.
template <class Rule>
bool every(const Models& models, Rule rule) {
  for (const auto& model : models) {
    if (!rule(model)) return false;
  }
  return true;
}

}  // namespace

QKPriviligeHelper& QKPriviligeHelper::sharedHelper() { return platform::installedInstanceOf<QKPriviligeHelper>().get(); }

std::shared_ptr<QKPriviligeHelper> QKPriviligeHelper::installShared(std::shared_ptr<QKPriviligeHelper> made) {
  return platform::installedInstanceOf<QKPriviligeHelper>().install(std::move(made));
}

// Pastes the suffix onto the name, so canMoveWithModel calls canMoveWithModelVersionPublic or
// canMoveWithModelVersionPrivate. A name added to the list below needs both variants, even where
// they would agree.
#define QK_PRIVILEGE_DISPATCH(name)                                                     \
  bool QKPriviligeHelper::name(const Model& model) {                                    \
    return rulesArePublic() ? name##VersionPublic(model) : name##VersionPrivate(model); \
  }
QK_PRIVILEGE_DISPATCH(canPreviewWithModel)
QK_PRIVILEGE_DISPATCH(canUploadWithModel)
QK_PRIVILEGE_DISPATCH(canDownloadWithModel)
QK_PRIVILEGE_DISPATCH(canDeleteWithModel)
QK_PRIVILEGE_DISPATCH(canCopyWithModel)
QK_PRIVILEGE_DISPATCH(canMoveWithModel)
QK_PRIVILEGE_DISPATCH(canRenameWithModel)
QK_PRIVILEGE_DISPATCH(canLockWithModel)
QK_PRIVILEGE_DISPATCH(canCreatePreviewLinkWithModel)
QK_PRIVILEGE_DISPATCH(canCreateLinkWithModel)
QK_PRIVILEGE_DISPATCH(canCommentWithModel)
QK_PRIVILEGE_DISPATCH(canCommentAtUserWithFileModel)
QK_PRIVILEGE_DISPATCH(canAuthorizationWithFileModel)
QK_PRIVILEGE_DISPATCH(canSharedWithFileModel)
#undef QK_PRIVILEGE_DISPATCH

// Single entries -------------------------------------------------------------

bool QKPriviligeHelper::canPreviewWithModelVersionPublic(const Model& model) {
  // Being allowed to upload implies preview, so a folder with only 0x2 passes. A file with 0x2
  // does not, as the public upload rule accepts folders only.
  return model && !model->isDeleted() &&
         (QKPrivilege::canPreview(maskOf(model)) || canUploadWithModel(model));
}
bool QKPriviligeHelper::canPreviewWithModelVersionPrivate(const Model& model) {
  return model && QKPrivilege::canPreview(maskOf(model));
}

bool QKPriviligeHelper::canPreviewOnlineWithModel(const Model& /*model*/) {
  return true;
}

bool QKPriviligeHelper::canUploadWithModelVersionPublic(const Model& model) {
  // The root of a shared space only lists what was shared and takes no uploads, whatever its mask.
  // A folder_dc_type of 4 is refused too, the same value canCreateHybirdCloudFolderWithModel looks
  // for.
  return model && model->isDir && !(rootFolder(model) && isShareSpace(model)) &&
         qk_integerValue(model->folder_dc_type.value_or("")) != 4 &&
         QKPrivilege::canUpload(maskOf(model));
}
bool QKPriviligeHelper::canUploadWithModelVersionPrivate(const Model& model) {
  // Files pass here as well, since the private rule does not ask for a folder.
  return model && !(rootFolder(model) && isShareSpace(model)) &&
         QKPrivilege::canUpload(maskOf(model));
}

bool QKPriviligeHelper::canDownloadWithModelVersionPublic(const Model& model) {
  // A delivery address replaces the download bit, so such an entry can be downloaded even with
  // mask 0, though not once it is deleted.
  return model && !model->isDeleted() &&
         (!qk_isEmptyWithString(model->deliveryDownloadUrl) ||
          QKPrivilege::canDownload(maskOf(model)));
}
bool QKPriviligeHelper::canDownloadWithModelVersionPrivate(const Model& model) {
  return model && !model->isDeleted() && QKPrivilege::canDownload(maskOf(model));
}

bool QKPriviligeHelper::canDeleteWithModelVersionPublic(const Model& model) {
  // The mask is the last of several conditions: with 0x7FF, "/top" in "share_in" is refused for
  // its place, while "/top/sub" passes.
  return model && !model->isDeleted() && !isLocked(model) && !model->isTeam() &&
         !(atRoot(model) && isShareSpace(model)) && QKPrivilege::canDelete(maskOf(model));
}
bool QKPriviligeHelper::canDeleteWithModelVersionPrivate(const Model& model) {
  // Type 1 folders are refused at any depth, whereas the table only speaks for entries directly in
  // a root. Type 2 at the "ent" root reads 3, which lacks the delete bit 4, so it may be deleted.
  return model && !isTypeOneFolder(model) && QKPrivilege::canDelete(maskOf(model)) &&
         QKHomeDirectoryPrivilege::canDeleteWithModel(model);
}

bool QKPriviligeHelper::canCopyWithModelVersionPublic(const Model& model) {
  // Lock and team are not asked, since copying leaves the source as it is.
  return model && !model->isDeleted() && QKPrivilege::canCopy(maskOf(model));
}
bool QKPriviligeHelper::canCopyWithModelVersionPrivate(const Model& model) {
  // The same type 2 folder is refused here, because 3 contains the copy bit 2.
  return model && QKPrivilege::canCopy(maskOf(model)) &&
         QKHomeDirectoryPrivilege::canCopyWithModel(model);
}

bool QKPriviligeHelper::canMoveWithModelVersionPublic(const Model& model) {
  // Beyond the conditions for deleting, an entry shared from the "ent" root stays where it is. The
  // mask must equal 0x7FF, so 0x3FF is refused although it has the move bit.
  return model && !model->isDeleted() && !isLocked(model) && !model->isTeam() &&
         !(atRoot(model) && isShareSpace(model)) &&
         !(atRoot(model) && spaceOf(model) == 0 && model->is_Shared) &&
         QKPrivilege::canMoveVersionPublic(maskOf(model));
}
bool QKPriviligeHelper::canMoveWithModelVersionPrivate(const Model& model) {
  return model && !isTypeOneFolder(model) && QKPrivilege::canMoveVersionPrivate(maskOf(model)) &&
         QKHomeDirectoryPrivilege::canMoveWithModel(model);
}

bool QKPriviligeHelper::canCopyOrMoveWithModel(const Model& model) {
  return canCopyWithModel(model) || canMoveWithModel(model);
}

bool QKPriviligeHelper::canRenameWithModelVersionPublic(const Model& model) {
  // A team blocks renaming only directly in the "ent" root, while moving and deleting are blocked
  // for a team at any depth.
  return model && !model->isDeleted() && !isLocked(model) &&
         !(atRoot(model) && isShareSpace(model)) &&
         !(atRoot(model) && spaceOf(model) == 0 && model->isTeam()) &&
         QKPrivilege::canRename(maskOf(model));
}
bool QKPriviligeHelper::canRenameWithModelVersionPrivate(const Model& model) {
  return model && !isTypeOneFolder(model) && QKPrivilege::canRename(maskOf(model)) &&
         QKHomeDirectoryPrivilege::canRenameWithModel(model);
}

bool QKPriviligeHelper::canLockWithModelVersionPublic(const Model& model) {
  // Tests the upload bit directly, because canUploadWithModel refuses files under this edition and
  // no file could then be locked. Both bits are needed, 0x4 and 0x2.
  return model && !model->isDir && !model->isDeleted() && QKPrivilege::canDownload(maskOf(model)) &&
         QKPrivilege::canUpload(maskOf(model));
}
bool QKPriviligeHelper::canLockWithModelVersionPrivate(const Model& model) {
  return model && !model->isDir && QKPrivilege::canDownload(maskOf(model)) &&
         QKPrivilege::canUpload(maskOf(model));
}

bool QKPriviligeHelper::isLockedWithModel(const Model& model) {
  return isLocked(model);
}

bool QKPriviligeHelper::isReadOnlyWithModel(const Model& model) {
  // Having neither upload nor download makes an entry read-only, so 0x1 qualifies. No model
  // answers false, not read-only.
  return model && !QKPrivilege::canUpload(maskOf(model)) &&
         !QKPrivilege::canDownload(maskOf(model));
}

bool QKPriviligeHelper::canCreateFolderWithModel(const Model& model) {
  return model && !(rootFolder(model) && isShareSpace(model)) &&
         QKPrivilege::canCreateFolder(maskOf(model));
}

bool QKPriviligeHelper::canCreatePreviewLinkWithModelVersionPublic(const Model& model) {
  return model && !model->isDir && QKPrivilege::canPreview(maskOf(model));
}
bool QKPriviligeHelper::canCreatePreviewLinkWithModelVersionPrivate(const Model& model) {
  // The whole mask must be 0x419 here; the preview bit alone, enough for a public file, does not
  // pass.
  return model && QKPrivilege::canPreviewLink(maskOf(model));
}

bool QKPriviligeHelper::canCreateUploadLinkWithModel(const Model& model) {
  return model && model->isDir && QKPrivilege::canCreateUploadLink(maskOf(model));
}

bool QKPriviligeHelper::canCreateDownloadLinkWithModel(const Model& model) {
  return model && QKPrivilege::canCreateDownloadLink(maskOf(model));
}

bool QKPriviligeHelper::canCreateLinkWithModelVersionPublic(const Model& model) {
  // Preview links do not count in this edition, so a file with only the preview bit answers no,
  // unlike in the private rule below.
  return canCreateUploadLinkWithModel(model) || canCreateDownloadLinkWithModel(model);
}
bool QKPriviligeHelper::canCreateLinkWithModelVersionPrivate(const Model& model) {
  return canCreateUploadLinkWithModel(model) || canCreateDownloadLinkWithModel(model) ||
         canCreatePreviewLinkWithModel(model);
}

bool QKPriviligeHelper::canCommentWithModelVersionPublic(const Model& model) {
  // Space and sharing decide and the mask is not read: an unshared "ent" file with mask 0 can be
  // commented on.
  return model && !model->isDeleted() && !model->isDir && spaceOf(model) == 0 && !model->is_Shared;
}
bool QKPriviligeHelper::canCommentWithModelVersionPrivate(const Model& model) {
  return model && !model->isDir && QKPrivilege::canCommentVersionPrivate(maskOf(model));
}

bool QKPriviligeHelper::canCommentAtUserWithFileModelVersionPublic(const Model& model) {
  return canCommentWithModelVersionPublic(model);
}
bool QKPriviligeHelper::canCommentAtUserWithFileModelVersionPrivate(const Model& model) {
  // Narrower than commenting: with the comment bit, "/a.txt" in "ent" is refused, while "/d/a.txt"
  // in "ent" and "/a.txt" in "self" pass. An unknown pathType counts as "ent".
  return canCommentWithModelVersionPrivate(model) && (!atRoot(model) || spaceOf(model) != 0);
}

bool QKPriviligeHelper::canAuthorizationWithFileModelVersionPublic(const Model& model) {
  // A team folder qualifies in any space; other folders have to be in "ent".
  return model && model->isDir && model->authable && (spaceOf(model) == 0 || model->isTeam());
}
bool QKPriviligeHelper::canAuthorizationWithFileModelVersionPrivate(const Model& model) {
  return model && spaceOf(model) == 0 && model->authable && model->isDir;
}

bool QKPriviligeHelper::canSharedWithFileModelVersionPublic(const Model& model) {
  if (!model) return false;
  // Lets a folder the user may authorise through in any space, "share_in" included, except a team
  // in "ent". Entries that fail here can still pass by their space below, files too.
  if (model->isDir && model->authable && !(spaceOf(model) == 0 && model->isTeam())) return true;
  return spaceOf(model) == 1 || spaceOf(model) == 2;
}
bool QKPriviligeHelper::canSharedWithFileModelVersionPrivate(const Model& model) {
  return model && (spaceOf(model) == 1 || spaceOf(model) == 2);
}

bool QKPriviligeHelper::isAtRootDirectoryWithModel(const Model& model) {
  return atRoot(model);
}

bool QKPriviligeHelper::isRootDirectoryWithDirectoryModel(const Model& model) {
  return rootFolder(model);
}

// Selections -----------------------------------------------------------------

bool QKPriviligeHelper::canDeleteWithModels(const Models& models) {
  if (rulesArePublic()) {
    // Space 2 is "share_out", refused at any depth. The single rule blocks it only at the root, so
    // asking that rule per entry is not the same as asking for the selection.
    return every(models, [](const Model& m) { return spaceOf(m) != 2 && canDeleteWithModel(m); });
  }
  return every(models, [](const Model& m) { return canDeleteWithModel(m); });
}
bool QKPriviligeHelper::canAccessModeDeleteWithModels(const Models& models) {
  // Looks at the delete bit alone, so a locked or deleted entry can pass here and still be refused
  // by canDeleteWithModels.
  return every(models, [](const Model& m) { return QKPrivilege::canDelete(maskOf(m)); });
}
bool QKPriviligeHelper::canPreviewWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canPreviewWithModel(m); });
}
bool QKPriviligeHelper::canUploadWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canUploadWithModel(m); });
}
bool QKPriviligeHelper::canDownloadWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canDownloadWithModel(m); });
}
bool QKPriviligeHelper::canCopyWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canCopyWithModel(m); });
}
bool QKPriviligeHelper::canMoveWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canMoveWithModel(m); });
}
bool QKPriviligeHelper::canCopyOrMoveWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canCopyOrMoveWithModel(m); });
}
bool QKPriviligeHelper::canRenameWithModels(const Models& models) {
  return every(models, [](const Model& m) { return canRenameWithModel(m); });
}
bool QKPriviligeHelper::isLockedWithModels(const Models& models) {
  // Reads as "not all are unlocked", which makes one locked entry enough and an empty selection
  // not locked.
  return !every(models, [](const Model& m) { return !isLocked(m); });
}

// Destinations ---------------------------------------------------------------

bool QKPriviligeHelper::canCopyToDirFileModel(const Model& folder) {
  if (!folder || !folder->isDir) return false;
  if (rootFolder(folder)) {
    // At a root the space decides first: "self" accepts without reading the mask, "ent" follows
    // the upload rule, and the shared roots refuse even with a full mask.
    switch (spaceOf(folder)) {
      case 1:
        return true;
      case 0:
        return canUploadWithModel(folder);
      default:
        return false;
    }
  }
  return canUploadWithModel(folder);
}

bool QKPriviligeHelper::canMoveToDirFileModel(const Model& folder, const QKLoginModel& login) {
  if (!folder || !folder->isDir) return false;
  if (rootFolder(folder)) {
    switch (spaceOf(folder)) {
      case 0:
        // Moving into the "ent" root depends on the administrator role and not on the folder's
        // mask, while copying there asks for the upload privilege.
        return login.isAdmin();
      case 1:
        return true;
      default:
        return false;
    }
  }
  return canUploadWithModel(folder);
}

bool QKPriviligeHelper::canCopyFileModel(const Model& file, const Model& folder) {
  return canCopyWithModel(file) && canCopyToDirFileModel(folder);
}

bool QKPriviligeHelper::canMoveFileModel(const Model& file, const Model& folder, const QKLoginModel& login) {
  return canMoveWithModel(file) && canMoveToDirFileModel(folder, login);
}

bool QKPriviligeHelper::canCopyFileModels(const Models& files, const Model& folder) {
  // The empty list is refused first, as every() would otherwise approve it. A single file that may
  // not be copied refuses the whole selection.
  return !files.empty() &&
         every(files, [&folder](const Model& m) { return canCopyFileModel(m, folder); });
}

bool QKPriviligeHelper::canMoveFileModels(const Models& files, const Model& folder, const QKLoginModel& login) {
  return !files.empty() &&
         every(files, [&folder, &login](const Model& m) { return canMoveFileModel(m, folder, login); });
}

// Creation and online editing ------------------------------------------------

bool QKPriviligeHelper::canCreateFolderFromTempleteWithModel(const Model& model) {
  // Compares pathType itself, because spaceOf() also gives 0 for an absent or unknown type and
  // would let those through.
  return model && model->pathType == "ent" && canCreateFolderWithModel(model);
}

bool QKPriviligeHelper::canCreateFileFromTempleteWithModel(const Model& model) {
  return model && model->pathType == "ent" && canUploadWithModel(model);
}

bool QKPriviligeHelper::canCreateHybirdCloudFolderWithModel(const Model& model, const QKLoginModel& login) {
  if (!model || !model->isDir) return false;
  // Reads the role text, not isAdmin() as the move rule does, so the two can differ for the same
  // login. Elsewhere a folder qualifies only through its type 4.
  if (rootFolder(model) && spaceOf(model) == 0 && login.role == "admin") {
    return true;
  }
  return qk_integerValue(model->folder_dc_type.value_or("")) == 4;
}

bool QKPriviligeHelper::canOpenvDocsEditWith(const Model& model) {
  // The privileges come first; both rules refuse a missing model, so the type check is never
  // called with one.
  if (!canUploadWithModel(model) || !canDownloadWithModel(model)) return false;
  // Holding its own reference keeps the check alive for the call below, even if another thread
  // replaces it meanwhile. With none installed the answer is no.
  std::shared_ptr<DocsEditTypeCheck> check = sharedHelper().docsEditTypeCheck();
  if (!check || !check->isOneTypeOfvDocsEdit(std::const_pointer_cast<QKFileListModel>(model))) {
    return false;
  }
  return QKLoginModel::shardStance().docsLimitEnable;
}

bool QKPriviligeHelper::canWpsOnlineEditing(const Model& model) {
  // The order matters: the first two calls refuse a missing model, which keeps the last term from
  // dereferencing it.
  return canUploadWithModel(model) && canDownloadWithModel(model) && model->wpsCanOnlineEditing;
}

// Hands back the previous check, so a caller can restore it later. Passing none turns vDocs
// editing off until another is set.
std::shared_ptr<QKPriviligeHelper::DocsEditTypeCheck> QKPriviligeHelper::setDocsEditTypeCheck(
    std::shared_ptr<DocsEditTypeCheck> check) {
  std::lock_guard lock(docsEditTypeCheckMutex_);
  return std::exchange(docsEditTypeCheck_, std::move(check));
}

// Copies the pointer under the lock and releases it on return, so the check itself runs unlocked
// and may take its time or call setDocsEditTypeCheck.
std::shared_ptr<QKPriviligeHelper::DocsEditTypeCheck> QKPriviligeHelper::docsEditTypeCheck() {
  std::lock_guard lock(docsEditTypeCheckMutex_);
  return docsEditTypeCheck_;
}

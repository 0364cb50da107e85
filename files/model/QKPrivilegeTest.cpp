/*
 * Pins down the mask tests, the root-level forbid table and the rules built on both, under each
 * edition. Most tests are lists of cases: a Shape states what differs from a plain file, recordOf
 * turns it into a model, and the rule under test is called through a function pointer. The edition
 * is process-wide state that the rules read when called, so a scope object has to be alive around
 * the calls. The last test also changes the shared login and puts it back by hand.
 */
#include "files/model/QKPrivilege.h"

#include <gtest/gtest.h>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "testing/Edition.h"

namespace {

using Record = std::shared_ptr<QKFileListModel>;

// The defaults describe an unlocked, unshared file one level below the "ent" root with no
// privilege at all, so a case names only the fields its answer depends on. Changing a default
// changes the meaning of the cases that leave it out.
struct Shape {
  const char* path = "/d/a.txt";
  const char* space = "ent";
  bool dir = false;
  int32_t mask = 0;
  std::optional<int64_t> dirType{};
  std::optional<Json> lock{};
  std::optional<Json> team{};
  bool shared = false;
  bool deleted = false;
};

Record recordOf(const Shape& s) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = s.path;
  model->fileName = s.path;
  model->pathType = s.space;
  model->isDir = s.dir;
  // The mask is stored as a JSON value, and the rules read it back through accessModeValue().
  model->access_mode = Json(s.mask);
  model->dir_type = s.dirType;
  model->lock_uid = s.lock;
  model->team_id = s.team;
  model->is_Shared = s.shared;
  if (s.deleted) model->fileState = QKFileListModel::kFileStateDeleted;
  return model;
}

TEST(QKPrivilegeTest, MaskTestsByEdition) {
  struct Case {
    const char* edition;
    // This type takes one argument, which also selects canMove(int32_t) from its two overloads
    // when the address is taken.
    bool (*test)(int32_t);
    int32_t mask;
    bool answer;
    const char* name;
  };
  // Cases sit close to the limit: 0x41B has one bit too many for the exact preview-link mask,
  // 0x1FF has the move bit without the full mask, and 0x3E4 lacks just the upload bit of 0x3E6.
  // The comment bits 0x400 and 0x800 are tried under both editions, as each edition accepts a
  // different one.
  const Case cases[] = {
      {"VersionPublic", &QKPrivilege::canPreviewLink, 0x419, true, "preview link exact"},
      {"VersionPublic", &QKPrivilege::canPreviewLink, 0x41B, false, "preview link plus upload"},
      {"VersionPublic", &QKPrivilege::canMove, 0x1FF, false, "public move needs full mask"},
      {"VersionPublic", &QKPrivilege::canMove, 0x7FF, true, "public move full"},
      {"VersionPrivate", &QKPrivilege::canMove, 0x100, true, "private move bit"},
      {"VersionPublic", &QKPrivilege::canComment, 0x400, true, "public comment"},
      {"VersionPrivate", &QKPrivilege::canComment, 0x400, false, "private 0x400"},
      {"VersionPublic", &QKPrivilege::canComment, 0x800, false, "public 0x800"},
      {"VersionPrivate", &QKPrivilege::canComment, 0x800, true, "private comment"},
      {"VersionPrivate", &QKPrivilege::canDownload, 0x004, true, "download"},
      {"VersionPrivate", &QKPrivilege::canSync, 0x3E6, true, "sync"},
      {"VersionPrivate", &QKPrivilege::canSync, 0x3E4, false, "sync without upload"},
      {"VersionPrivate", &QKPrivilege::canSync_Upload, 0x22, true, "upload sync"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qktest::EditionScope edition(c.edition);
    EXPECT_EQ(c.test(c.mask), c.answer);
  }
  EXPECT_TRUE(QKPrivilege::hasPriv(0, 0));
}

// Every key of the root-level table, both administrator columns; a key the
// table does not hold forbids nothing.
TEST(QKPrivilegeTest, TheRootLevelForbidTable) {
  struct Row {
    int64_t dirType;
    const char* space;
    uint64_t admin;
    uint64_t notAdmin;
  };
  // A 0 can mean a stored 0 or a key that is not held, as the lookup answers the same for both.
  // Type 4 in "ent" has a value only for administrators, and the last three rows have no key in
  // either column.
  const Row rows[] = {
      {0, "share_out", 13, 13}, {0, "share_in", 13, 13}, {1, "ent", 13, 13},
      {2, "ent", 3, 3},         {2, "self", 3, 3},       {2, "share_out", 15, 15},
      {2, "share_in", 15, 15},  {3, "ent", 13, 13},      {4, "ent", 3, 0},
      {4, "self", 3, 3},        {6, "ent", 0, 0},        {6, "self", 0, 0},
      {6, "share_out", 13, 13}, {6, "share_in", 13, 13}, {8, "ent", 0, 0},
      {8, "self", 0, 0},        {4, "share_out", 0, 0},  {1, "self", 0, 0},
      {0, "ent", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.dirType) + " " + r.space);
    Record folder = recordOf({.path = "/top", .space = r.space, .dir = true, .dirType = r.dirType});
    // A folder without dir_type must read as type 0, so those rows drop the field instead of
    // storing a zero.
    if (r.dirType == 0) folder->dir_type.reset();
    EXPECT_EQ(QKHomeDirectoryPrivilege::forbidPriviligeWithModel(folder, true), r.admin);
    EXPECT_EQ(QKHomeDirectoryPrivilege::forbidPriviligeWithModel(folder, false), r.notAdmin);
  }
  EXPECT_EQ(QKHomeDirectoryPrivilege::keyStringWithDirType(1, true, 0), "110");
  // A file directly in the root of "share_in" is type 0: key 013.
  Record file = recordOf({.path = "/a.txt", .space = "share_in"});
  EXPECT_EQ(QKHomeDirectoryPrivilege::forbidPriviligeWithModel(file, true), 13u);
  // One level below the root nothing is forbidden.
  Record deeper = recordOf({.path = "/top/sub", .space = "ent", .dir = true, .dirType = 2});
  EXPECT_EQ(QKHomeDirectoryPrivilege::forbidPriviligeWithModel(deeper, true), 0u);
  // Type 1 at the "ent" root gives 13, that is 8 + 4 + 1. The move bit 1 is in it and the copy bit
  // 2 is not, so moving is refused while copying stays open.
  Record team = recordOf({.path = "/t", .dir = true, .dirType = 1});
  EXPECT_FALSE(QKHomeDirectoryPrivilege::canMoveWithModel(team));
  EXPECT_TRUE(QKHomeDirectoryPrivilege::canCopyWithModel(team));
}

using Rule = bool (*)(const QKPriviligeHelper::Model&);

// The rule is one of the functions that choose by edition, so the same pointer can give different
// answers in the two lists below.
struct RuleCase {
  const char* name;
  Rule rule;
  Shape shape;
  bool answer;
};

// The scope lasts for the whole list. The trace adds edition and case name to a failure, which
// would otherwise point at the same line for all cases.
void runRules(const char* edition, const std::vector<RuleCase>& cases) {
  qktest::EditionScope scope(edition);
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(edition) + ": " + c.name);
    EXPECT_EQ(c.rule(recordOf(c.shape)), c.answer);
  }
}

TEST(QKPrivilegeTest, PublicRules) {
  // Below the root with every bit of the full mask, so a refusal must come from something other
  // than mask or place.
  const Shape full{.mask = 0x7FF};
  // Refused for its place alone: the case at "/top/sub" with the same space and mask may be
  // deleted.
  const Shape rootShareIn{.path = "/top", .space = "share_in", .dir = true, .mask = 0x7FF};
  // Lies below the root, where a team folder may be renamed but not moved or deleted. The case at
  // "/t" shows that renaming stops too at the "ent" root.
  const Shape teamFolder{.path = "/a/t", .dir = true, .mask = 0x7FF, .team = Json("1")};
  // The mask would allow the actions tried on it, so the refusals come from the deleted state.
  const Shape deleted{.mask = 0x7FF, .deleted = true};
  // A lock of 0 or "0" counts as no lock, while 5 blocks the move. Commenting passes with mask 0
  // because the public rule does not read the mask, and 0x2 on a folder gives preview through the
  // right to upload.
  runRules("VersionPublic",
           {
               {"move 0x3FF", &QKPriviligeHelper::canMoveWithModel, {.mask = 0x3FF}, false},
               {"copy 0x3FF", &QKPriviligeHelper::canCopyWithModel, {.mask = 0x3FF}, true},
               {"move locked",
                &QKPriviligeHelper::canMoveWithModel,
                {.mask = 0x7FF, .lock = Json(5)},
                false},
               {"move lock 0",
                &QKPriviligeHelper::canMoveWithModel,
                {.mask = 0x7FF, .lock = Json(0)},
                true},
               {"move lock text 0",
                &QKPriviligeHelper::canMoveWithModel,
                {.mask = 0x7FF, .lock = Json("0")},
                true},
               {"move full", &QKPriviligeHelper::canMoveWithModel, full, true},
               {"delete root share_in", &QKPriviligeHelper::canDeleteWithModel, rootShareIn, false},
               {"move root share_in", &QKPriviligeHelper::canMoveWithModel, rootShareIn, false},
               {"rename root share_in", &QKPriviligeHelper::canRenameWithModel, rootShareIn, false},
               {"delete deeper share_in",
                &QKPriviligeHelper::canDeleteWithModel,
                {.path = "/top/sub", .space = "share_in", .dir = true, .mask = 0x7FF},
                true},
               {"delete team", &QKPriviligeHelper::canDeleteWithModel, teamFolder, false},
               {"move team", &QKPriviligeHelper::canMoveWithModel, teamFolder, false},
               {"rename team", &QKPriviligeHelper::canRenameWithModel, teamFolder, true},
               {"rename team at ent root",
                &QKPriviligeHelper::canRenameWithModel,
                {.path = "/t", .dir = true, .mask = 0x7FF, .team = Json("1")},
                false},
               {"preview deleted", &QKPriviligeHelper::canPreviewWithModel, deleted, false},
               {"download deleted", &QKPriviligeHelper::canDownloadWithModel, deleted, false},
               {"copy deleted", &QKPriviligeHelper::canCopyWithModel, deleted, false},
               {"move deleted", &QKPriviligeHelper::canMoveWithModel, deleted, false},
               {"rename deleted", &QKPriviligeHelper::canRenameWithModel, deleted, false},
               {"delete deleted", &QKPriviligeHelper::canDeleteWithModel, deleted, false},
               {"lock deleted", &QKPriviligeHelper::canLockWithModel, deleted, false},
               {"comment deleted", &QKPriviligeHelper::canCommentWithModel, deleted, false},
               {"comment ent file", &QKPriviligeHelper::canCommentWithModel, {.mask = 0}, true},
               {"comment shared", &QKPriviligeHelper::canCommentWithModel, {.shared = true}, false},
               {"upload into file", &QKPriviligeHelper::canUploadWithModel, full, false},
               {"preview by upload",
                &QKPriviligeHelper::canPreviewWithModel,
                {.path = "/d", .dir = true, .mask = 0x2},
                true},
           });
}

TEST(QKPrivilegeTest, PrivateRules) {
  // At "/d/t" the root-level table has no say, so the three refusals come from the type 1 check in
  // the rules themselves.
  const Shape typeOne{.path = "/d/t", .dir = true, .mask = 0xFFF, .dirType = 1};
  // Directly in the "ent" root, type 2 reads key "210" and gets 3, move and copy. Those two are
  // refused despite the mask 0xFFF, while rename and delete pass.
  const Shape cloudAtRoot{.path = "/c", .dir = true, .mask = 0xFFF, .dirType = 2};
  runRules("VersionPrivate",
           {
               {"delete type 1", &QKPriviligeHelper::canDeleteWithModel, typeOne, false},
               {"move type 1", &QKPriviligeHelper::canMoveWithModel, typeOne, false},
               {"rename type 1", &QKPriviligeHelper::canRenameWithModel, typeOne, false},
               {"rename cloud root", &QKPriviligeHelper::canRenameWithModel, cloudAtRoot, true},
               {"delete cloud root", &QKPriviligeHelper::canDeleteWithModel, cloudAtRoot, true},
               {"move cloud root", &QKPriviligeHelper::canMoveWithModel, cloudAtRoot, false},
               {"copy cloud root", &QKPriviligeHelper::canCopyWithModel, cloudAtRoot, false},
               {"comment 0x400", &QKPriviligeHelper::canCommentWithModel, {.mask = 0x400}, false},
               {"comment 0x800", &QKPriviligeHelper::canCommentWithModel, {.mask = 0x800}, true},
               {"preview link folder",
                &QKPriviligeHelper::canCreateLinkWithModel,
                {.dir = true, .mask = 0x419},
                true},
               {"move bit", &QKPriviligeHelper::canMoveWithModel, {.mask = 0x100}, true},
               {"preview bit", &QKPriviligeHelper::canPreviewWithModel, {.mask = 0x1}, true},
           });
}

TEST(QKPrivilegeTest, DestinationsAndSelections) {
  qktest::EditionScope edition("VersionPrivate");
  // Has mask 0, so the copies and moves into it that succeed below do not depend on any privilege
  // bit of the folder.
  Record selfRoot = recordOf({.path = "/", .space = "self", .dir = true});
  // Has the full mask and must still be refused, because a shared root takes nothing.
  Record shareOutRoot = recordOf({.path = "/", .space = "share_out", .dir = true, .mask = 0x7FF});
  Record entRoot = recordOf({.path = "/", .space = "ent", .dir = true});
  EXPECT_TRUE(QKPriviligeHelper::canCopyToDirFileModel(selfRoot));
  EXPECT_FALSE(QKPriviligeHelper::canCopyToDirFileModel(shareOutRoot));
  // This login is shared by the whole process, so role and userRole are saved and restored. Keep
  // to EXPECT in between: a failing ASSERT would return early and leave the changed values for
  // later tests.
  QKLoginModel& login = QKLoginModel::shardStance();
  const auto savedRole = login.role;
  login.role = "admin";
  EXPECT_TRUE(QKPriviligeHelper::canCreateHybirdCloudFolderWithModel(entRoot, login));
  login.role = savedRole;
  const int64_t savedUserRole = login.userRole;
  login.userRole = 0;
  EXPECT_FALSE(QKPriviligeHelper::canMoveToDirFileModel(entRoot, login));
  login.userRole = 8;
  EXPECT_TRUE(QKPriviligeHelper::canMoveToDirFileModel(entRoot, login)) << "administrators only";
  login.userRole = savedUserRole;
  EXPECT_TRUE(QKPriviligeHelper::canMoveToDirFileModel(selfRoot, login));
  EXPECT_FALSE(QKPriviligeHelper::canMoveToDirFileModel(shareOutRoot, login));
  EXPECT_FALSE(QKPriviligeHelper::canMoveToDirFileModel(recordOf({.mask = 0x7FF}), login));
  // An empty selection passes the plain rules, as no entry refuses, but copying to a destination
  // requires at least one file.
  EXPECT_TRUE(QKPriviligeHelper::canDownloadWithModels({}));
  EXPECT_FALSE(QKPriviligeHelper::canCopyFileModels({}, selfRoot));
  EXPECT_FALSE(QKPriviligeHelper::isLockedWithModels({}));
  // One locked entry is enough, and a lock given as the text "9" counts.
  EXPECT_TRUE(QKPriviligeHelper::isLockedWithModels({recordOf({}), recordOf({.lock = Json("9")})}));
  EXPECT_TRUE(QKPriviligeHelper::canCopyFileModels({recordOf({.mask = 0x200})}, selfRoot));

  // Opened inside the private scope and in force until the test ends, so further private checks
  // belong above it.
  qktest::EditionScope publicEdition("VersionPublic");
  // The rule for a single entry would allow this one, as it lies below the root with the full
  // mask; the public selection rule refuses "share_out" altogether.
  EXPECT_FALSE(QKPriviligeHelper::canDeleteWithModels(
      {recordOf({.path = "/a/b", .space = "share_out", .mask = 0x7FF})}));
}

}  // namespace

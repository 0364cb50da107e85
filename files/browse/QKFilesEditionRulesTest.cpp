/*
 * Checks the edition rules against tables of expected outcomes. Each case describes its records as
 * small shapes, which a helper turns into real models, and the rule functions are run on those
 * models. Sheets are compared as lists of names in order, tool-bar states as sets without order.
 * The privilege rules depend on the configured edition, so tests that use them hold an edition
 * scope while the rules run.
 */
#include "files/browse/QKFilesEditionRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "testing/Edition.h"
#include "testing/ScopedOverride.h"
#include "transport/ErrorInfo.h"

namespace files_edition_rules_test {

using Record = std::shared_ptr<QKFileListModel>;
using A = QKFilesAction;
using T = QKFilesToolItem;

constexpr int32_t kAll = 0xFFF;  // every bit, the private comment right too
// Eleven bits, one fewer than kAll: 0x800 is the bit left out.
constexpr int32_t kPublicFull = 0x7FF;
// Bits 0x001 and 0x004. Under this mask the expected lists keep download and lose copy, move,
// rename and delete.
constexpr int32_t kPreviewDownload = 0x005;
// Clears 0x008 and 0x010 from 0x7FF, which leaves 0x7E7.
constexpr int32_t kNoLinkRights = kPublicFull & ~0x018;

// The defaults describe an enterprise file with every right and no marks, so a case names only
// what sets it apart. Designated initialisers must follow the order of declaration, so moving a
// field here breaks the cases that use it.
struct Shape {
  const char* path = "/Projects/a.txt";
  const char* space = "ent";
  bool dir = false;
  int32_t mask = kAll;
  bool favourite = false;
  const char* deliveryCode = nullptr;
  bool shared = false;
  bool authable = false;
  int64_t revIndex = 0;
  // Left empty for a record with no kind, which is not the same as any number; the rule compares
  // against 3.
  std::optional<int64_t> dirType{};
  // The first asks for the office suite's editor and the second grants it. Asking without the
  // grant is the refused case.
  bool wpsEnable = false;
  bool wpsCan = false;
};

Record recordOf(const Shape& s) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = s.path;
  // The whole path serves as the name, so the extension test works on the path given in a case.
  model->fileName = s.path;
  model->pathType = s.space;
  model->isDir = s.dir;
  // The field holds a JSON value, so the number is wrapped before it is stored.
  model->access_mode = Json(s.mask);
  model->is_bookmark = s.favourite ? "1" : "0";
  // Left unset for a null pointer, both because a string cannot be built from null and so that the
  // rules meet a record without any code.
  if (s.deliveryCode) model->delivery_code = s.deliveryCode;
  model->is_Shared = s.shared;
  model->authable = s.authable;
  model->rev_index = s.revIndex;
  model->dir_type = s.dirType;
  model->wpsOnlineEditingEnable = s.wpsEnable;
  model->wpsCanOnlineEditing = s.wpsCan;
  return model;
}

// Stands for the listed folder. Its mask decides whether copies in place are offered: a full mask
// allows them, kPreviewDownload does not.
Record folderOf(int32_t mask, const char* space = "ent") {
  return recordOf({.path = "/Projects", .space = space, .dir = true, .mask = mask});
}

std::string nameOf(A action) {
  // There is no default branch, so a compiler that warns about unhandled enumerators can point out
  // a new action missing here.
  switch (action) {
    case A::openPackage: return "Open";
    case A::fileExchange: return "Exchange";
    case A::fileTimeExchange: return "Start auto exchange";
    case A::fileTimeCancelExchange: return "Stop auto exchange";
    case A::wpsOnlineEditing: return "Online_editing";
    case A::vOfficeOnlineEditing: return "Docs edit";
    case A::createDelivery: return "Create link";
    case A::shareDelivery: return "Share Link";
    case A::fileReference: return "Quick access link";
    case A::comment: return "Comments";
    case A::collect: return "Add To Favorite";
    // Worded differently from collect, so that swapping the two actions makes a comparison fail.
    case A::recollect: return "Add To Favorite (again)";
    case A::cancelCollect: return "Unsubscribe";
    case A::download: return "Download";
    case A::move: return "mobile";
    case A::fileCopy: return "copy";
    case A::createFileCopy: return "Create Copy";
    case A::authoriseManager: return "authorise management";
    case A::shareManager: return "Share Manager";
    case A::share: return "share";
    case A::rename: return "Rename";
    case A::remove: return "delete";
    case A::versionList: return "historic version";
    case A::property: return "Attributes";
  }
  return "?";
}

// Names make a failed comparison readable, where the bare enumerators would print as numbers or
// bytes.
std::vector<std::string> namesOf(const std::vector<A>& actions) {
  std::vector<std::string> names;
  for (A action : actions) names.push_back(nameOf(action));
  return names;
}

// Takes a copy, so the caller's list keeps its order. Sorting both sides ignores order but still
// catches a missing, extra or repeated item.
std::vector<T> sorted(std::vector<T> items) {
  std::sort(items.begin(), items.end());
  return items;
}

TEST(QKFilesEditionRulesTest, PrivateSheetItemsInOrder) {
  // Declared first and kept to the end of the test, since every privilege check below reads the
  // edition.
  qktest::EditionScope edition("VersionPrivate");
  const QKFilesExtraMenus allRules{.manual = true, .timer = true, .timerCancel = true};
  struct Case {
    const char* name;
    Shape record;
    QKFilesExtraMenus menus;
    // The rights of the listed folder, kept apart from the record's own mask so that a case can
    // refuse copies in place while the record may still be copied.
    int32_t folderMask;
    std::vector<A> items;
    bool editingRefused;
  };
  // The last case shows which items need no right. With mask 0 and every menu on, the manual
  // exchange comes from its menu, the quick link from the "ent" space, and favourite and
  // attributes are unconditional; the timed exchanges drop out because the record is a file. The
  // case of kind 3 and that of the folder refusing uploads each lose createFileCopy but keep
  // fileCopy, as only the copy in place is affected.
  const Case cases[] = {
      {"folder with every exchange rule: the three exchanges first",
       {.path = "/Projects/Reports", .dir = true, .authable = true},
       allRules,
       kAll,
       {A::fileExchange, A::fileTimeExchange, A::fileTimeCancelExchange, A::createDelivery,
        A::fileReference, A::collect, A::download, A::move, A::fileCopy, A::createFileCopy,
        A::authoriseManager, A::rename, A::remove, A::property},
       false},
      {"archive file with the same rules: open, then only the manual exchange",
       {.path = "/Projects/bundle.ZIP"},
       allRules,
       kAll,
       {A::openPackage, A::fileExchange, A::createDelivery, A::fileReference, A::comment,
        A::collect, A::download, A::move, A::fileCopy, A::createFileCopy, A::rename, A::remove,
        A::property},
       false},
      {"office editing asked but refused: no editing item at all",
       {.path = "/Projects/memo.docx", .wpsEnable = true, .wpsCan = false},
       {},
       kAll,
       {A::createDelivery, A::fileReference, A::comment, A::collect, A::download, A::move,
        A::fileCopy, A::createFileCopy, A::rename, A::remove, A::property},
       true},
      {"office editing allowed",
       {.path = "/Projects/memo.docx", .wpsEnable = true, .wpsCan = true},
       {},
       kAll,
       {A::wpsOnlineEditing, A::createDelivery, A::fileReference, A::comment, A::collect,
        A::download, A::move, A::fileCopy, A::createFileCopy, A::rename, A::remove, A::property},
       false},
      {"share code without link rights: Share Link alone",
       {.path = "/Projects/old.txt", .mask = kPreviewDownload, .deliveryCode = "abc"},
       {},
       kAll,
       {A::shareDelivery, A::fileReference, A::collect, A::download, A::property},
       false},
      {"share code with link rights: both link items",
       {.path = "/Projects/old.txt", .deliveryCode = "abc"},
       {},
       kAll,
       {A::createDelivery, A::shareDelivery, A::fileReference, A::comment, A::collect,
        A::download, A::move, A::fileCopy, A::createFileCopy, A::rename, A::remove, A::property},
       false},
      {"personal favourite, shared, one later version: no quick link",
       {.path = "/Notes/a.txt", .space = "self", .favourite = true, .shared = true, .revIndex = 1},
       {},
       kAll,
       {A::createDelivery, A::comment, A::cancelCollect, A::download, A::move, A::fileCopy,
        A::createFileCopy, A::shareManager, A::rename, A::remove, A::versionList, A::property},
       false},
      {"folder of kind 3: no copy in place",
       {.path = "/Projects/Team", .dir = true, .dirType = 3},
       {},
       kAll,
       {A::createDelivery, A::fileReference, A::collect, A::download, A::move, A::fileCopy,
        A::rename, A::remove, A::property},
       false},
      {"listed folder refusing uploads: no copy in place",
       {.path = "/Projects/x.txt", .revIndex = 2},
       {},
       kPreviewDownload,
       {A::createDelivery, A::fileReference, A::comment, A::collect, A::download, A::move,
        A::fileCopy, A::rename, A::remove, A::versionList, A::property},
       false},
      {"no rights at all: favourite item and attributes",
       {.path = "/Projects/locked.txt", .mask = 0},
       allRules,
       kAll,
       {A::fileExchange, A::fileReference, A::collect, A::property},
       false},
  };
  for (const Case& c : cases) {
    // Adds the case's name to any failure, which would otherwise show just the shared assertion
    // lines.
    SCOPED_TRACE(c.name);
    const QKFilesSheet sheet = QKFilesEditionRules::sheetVersionPrivate(
        recordOf(c.record), folderOf(c.folderMask), c.menus);
    // Whole lists are compared, so an extra, missing or misplaced item fails the case.
    EXPECT_EQ(namesOf(sheet.items), namesOf(c.items));
    EXPECT_EQ(sheet.onlineEditingRefused, c.editingRefused);
  }
}

TEST(QKFilesEditionRulesTest, PrivateDocumentEditorFollowsTheUsersSwitch) {
  qktest::EditionScope edition("VersionPrivate");
  // Every type opens in the editor: only the switch decides.
  struct EveryTypeEdits : QKPriviligeHelper::DocsEditTypeCheck {
    // Accepts any record, which takes the file type out of the decision.
    bool isOneTypeOfvDocsEdit(const std::shared_ptr<QKFileListModel>&) override { return true; }
  };
  auto rules = std::make_shared<QKPriviligeHelper>();
  rules->setDocsEditTypeCheck(std::make_shared<EveryTypeEdits>());
  // The rules reach the helper through its shared instance, so the one with the stub has to be
  // installed there. The override is a named local because it must last until the test ends.
  const qktest::ScopedOverride<std::shared_ptr<QKPriviligeHelper>> installed{
      &QKPriviligeHelper::installShared, rules};
  QKLoginModel& login = QKLoginModel::shardStance();
  // The loop below writes the switch directly on the shared login model; the reader and writer
  // given here let the override restore its earlier value.
  const qktest::ScopedOverride<bool> docsLimit{[&login] { return bool(login.docsLimitEnable); },
                                               [&login](bool enable) { login.docsLimitEnable = enable; }};
  // The office suite's flag stays false, which sends the sheet to the document-editor branch.
  const Record memo = recordOf({.path = "/Projects/memo.docx"});
  struct Case {
    bool docsLimit;
    bool offered;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.docsLimit);
    login.docsLimitEnable = c.docsLimit;
    const auto items =
        QKFilesEditionRules::sheetVersionPrivate(memo, folderOf(kAll), {}).items;
    // Stops the test when the list is empty, because calling front() on an empty vector is
    // undefined.
    ASSERT_FALSE(items.empty());
    // With no archive type and no menus the editing item can only come first. When it is not
    // offered, the link item takes the front.
    EXPECT_EQ(items.front() == A::vOfficeOnlineEditing, c.offered);
  }
}

TEST(QKFilesEditionRulesTest, PublicSheetItemsInOrder) {
  qktest::EditionScope edition("VersionPublic");
  // Carries no menus, no folder mask and no refusal flag: the public sheet takes no menus, and
  // every case uses a folder with full public rights.
  struct Case {
    const char* name;
    Shape record;
    std::vector<A> items;
  };
  // In the first case the mask is 0x7E7 and a code is present, so creation is skipped and neither
  // link right holds: no link item remains. The two Drafts folders differ in space: "self" yields
  // the share item and "ent" the authorisation item. The second of them is also of kind 3 and
  // keeps createFileCopy, since this edition has no rule about kinds.
  const Case cases[] = {
      {"favourite with a code and no link rights: no link item, re-favourite then unsubscribe",
       {.path = "/Projects/a.txt", .mask = kNoLinkRights, .favourite = true, .deliveryCode = "abc"},
       {A::comment, A::recollect, A::cancelCollect, A::download, A::fileCopy, A::createFileCopy,
        A::rename, A::remove, A::property}},
      {"personal folder that may be shared: the share item",
       {.path = "/Mine/Drafts", .space = "self", .dir = true, .mask = kPublicFull, .authable = true},
       {A::createDelivery, A::collect, A::download, A::share, A::move, A::fileCopy,
        A::createFileCopy, A::rename, A::remove, A::property}},
      {"the same folder in the enterprise space: rights, no share; kind 3 still copies",
       {.path = "/Projects/Drafts",
        .dir = true,
        .mask = kPublicFull,
        .authable = true,
        .dirType = 3},
       {A::createDelivery, A::collect, A::download, A::authoriseManager, A::move, A::fileCopy,
        A::createFileCopy, A::rename, A::remove, A::property}},
      {"file with a code and a download-link right, later versions",
       {.path = "/Projects/b.pdf", .mask = kPublicFull, .deliveryCode = "x", .revIndex = 3},
       {A::shareDelivery, A::comment, A::collect, A::download, A::move, A::fileCopy,
        A::createFileCopy, A::rename, A::remove, A::versionList, A::property}},
      {"personal file already shared: no comment, share manager",
       {.path = "/Mine/c.txt", .space = "self", .mask = kPublicFull, .shared = true},
       {A::createDelivery, A::collect, A::download, A::shareManager, A::move, A::fileCopy,
        A::createFileCopy, A::rename, A::remove, A::property}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QKFilesSheet sheet =
        QKFilesEditionRules::sheetVersionPublic(recordOf(c.record), folderOf(kPublicFull));
    EXPECT_EQ(namesOf(sheet.items), namesOf(c.items));
    // The public sheet has no online editing, so the flag must keep its default.
    EXPECT_FALSE(sheet.onlineEditingRefused);
  }
}

TEST(QKFilesEditionRulesTest, ToolBarItemsAndTheirStates) {
  // Compared in order and unsorted, because screens use positions in these lists to tell which
  // item was tapped.
  EXPECT_EQ(QKFilesEditionRules::toolItemsVersionPrivate(),
            (std::vector<T>{T::download, T::collect, T::fileShare, T::fileCopy, T::fileExchange,
                            T::fileCreateCopy, T::fileMove, T::remove}));
  EXPECT_EQ(QKFilesEditionRules::toolItemsVersionPublic(),
            (std::vector<T>{T::download, T::collect, T::remove, T::fileCopy, T::fileMove}));

  const Shape favourite{.path = "/Projects/f.txt", .favourite = true};
  const Shape plain{.path = "/Projects/p.txt"};
  // Selected beside a record with full rights, it shows that one weak record limits the whole
  // selection.
  const Shape readOnly{.path = "/Projects/r.txt", .mask = kPreviewDownload};
  struct Case {
    const char* name;
    const char* edition;
    std::vector<Shape> selection;
    int32_t folderMask;
    std::vector<T> enabled;
    bool collectSelected;
  };
  // Take the favourite with the read-only file: download survives because both masks allow it,
  // copy, move and delete fail on the second record, and fileShare needs a selection of one.
  // Collect stays enabled, but is not shown as selected because one of the two is no favourite.
  // The public pair of favourites goes further and loses collect itself.
  const Case cases[] = {
      {"private, nothing selected", "VersionPrivate", {}, kAll, {}, false},
      {"private, one favourite",
       "VersionPrivate",
       {favourite},
       kAll,
       {T::download, T::collect, T::fileShare, T::fileCopy, T::fileCreateCopy, T::fileMove,
        T::remove},
       true},
      {"private, a favourite and a read-only file",
       "VersionPrivate",
       {favourite, readOnly},
       kAll,
       {T::download, T::collect},
       false},
      {"private, two favourites",
       "VersionPrivate",
       {favourite, favourite},
       kAll,
       {T::download, T::collect, T::fileCopy, T::fileCreateCopy, T::fileMove, T::remove},
       true},
      {"private, listed folder refusing uploads",
       "VersionPrivate",
       {plain},
       kPreviewDownload,
       {T::download, T::collect, T::fileShare, T::fileCopy, T::fileMove, T::remove},
       false},
      {"public, nothing selected", "VersionPublic", {}, kPublicFull, {}, false},
      {"public, two selected: no favourite",
       "VersionPublic",
       {Shape{.path = "/Projects/1.txt", .mask = kPublicFull, .favourite = true},
        Shape{.path = "/Projects/2.txt", .mask = kPublicFull, .favourite = true}},
       kPublicFull,
       {T::download, T::remove, T::fileCopy, T::fileMove},
       false},
      {"public, one favourite: shown selected",
       "VersionPublic",
       {Shape{.path = "/Projects/1.txt", .mask = kPublicFull, .favourite = true}},
       kPublicFull,
       {T::download, T::collect, T::remove, T::fileCopy, T::fileMove},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop because the cases mix editions; each pass sets its own before the
    // records are built and judged.
    qktest::EditionScope edition(c.edition);
    QKFilesEditionRules::Models selection;
    for (const Shape& shape : c.selection) selection.push_back(recordOf(shape));
    // The edition text also picks the function to call. It is wrapped in a std::string so that
    // characters are compared and not pointers. The folder mask has no effect on public cases,
    // whose function takes no folder.
    const QKFilesToolBarState state =
        std::string(c.edition) == "VersionPrivate"
            ? QKFilesEditionRules::toolBarStateVersionPrivate(selection, folderOf(c.folderMask))
            : QKFilesEditionRules::toolBarStateVersionPublic(selection);
    // The state functions push in an order of their own, which differs from the bar's, so both
    // sides are sorted first.
    EXPECT_EQ(sorted(state.enabled), sorted(c.enabled));
    EXPECT_EQ(state.collectSelected, c.collectSelected);
    // Holds for each case in both editions, as the selection has no say over the exchange item.
    EXPECT_FALSE(state.isEnabled(T::fileExchange));
  }
  // A tap on a selected favourite item removes in the private edition and
  // adds again in the public one.
  EXPECT_FALSE(QKFilesEditionRules::collectFlagVersionPrivate(true));
  EXPECT_TRUE(QKFilesEditionRules::collectFlagVersionPrivate(false));
  EXPECT_TRUE(QKFilesEditionRules::collectFlagVersionPublic(true));
}

TEST(QKFilesEditionRulesTest, ShareRefusalsEachEditionConfirms) {
  // Of the three texts the second is the code, the one part that the public predicate reads.
  auto error = [](const char* code) {
    return ErrorInfo::errorInfoWithType(std::string("error"), std::string(code),
                                        std::string("shared entries"));
  };
  struct Case {
    const char* name;
    std::shared_ptr<ErrorInfo> error;
    std::optional<std::string> status;
    bool privateAsks;
    bool publicAsks;
  };
  // Each predicate is tried with the other's signal: status 412 comes with an unrelated code, and
  // the shared-entries code comes with 403 or with no status. A predicate reading the wrong
  // argument would fail here. The last case passes null and an absent status, which both must
  // answer with false.
  const Case cases[] = {
      {"status 412", error("share_conflict"), "412", true, false},
      {"another status", error("share_conflict"), "500", false, false},
      {"the shared-entries code", error(QKFilesEditionRules::kShareRefusalCode), "403", false,
       true},
      {"the code without a status", error(QKFilesEditionRules::kShareRefusalCode), std::nullopt,
       false, true},
      {"no error, no status", nullptr, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QKFilesEditionRules::asksShareConfirmationVersionPrivate(c.error, c.status),
              c.privateAsks);
    EXPECT_EQ(QKFilesEditionRules::asksShareConfirmationVersionPublic(c.error, c.status),
              c.publicAsks);
  }
}

TEST(QKFilesEditionRulesTest, PackageTypesByExtension) {
  // The negative paths probe the edges: "/a/zip" has a matching name but no extension,
  // "/a/b.tar.gz" ends in "gz", and in "/a/b.zip.txt" the archive extension is not the last one.
  const std::pair<const char*, bool> cases[] = {
      {"/a/b.zip", true}, {"/a/b.RAR", true},     {"/a/b.7z", true},
      {"/a/zip", false},  {"/a/b.tar.gz", false}, {"/a/b.zip.txt", false},
  };
  for (const auto& [path, archive] : cases) {
    SCOPED_TRACE(path);
    // The record is a temporary, but it lives until the end of the full expression, so the
    // reference passed to the rule stays valid during the call.
    EXPECT_EQ(QKFilesEditionRules::isSupportedPackageType(*recordOf({.path = path})), archive);
  }
}

}  // namespace

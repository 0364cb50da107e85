/*
 * Builds file records from reply dictionaries, parsed entries, archive items, exchange files and
 * tasks, and checks the fields and derived answers read back from them. Many results depend on the
 * configured edition, so those tests hold an EditionScope in a local while they call the record,
 * and several run the same input through both editions. The merge test also has to turn the main
 * queue before its results can be read. The last test attaches an observer to a record and counts
 * the notices that changes to its fields produce.
 */
#include "files/model/QKFileListModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "approvals/model/QKFileExchange.h"
#include "files/model/QKEntry.h"
#include "foundation/values/QKStringHelper.h"
#include "media/model/QKPackageModel.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/KeyValueObserving.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/files/FileRecordReplies.h"
#include "transport/Entry.h"

namespace {

namespace replies = qktest::file_replies;

// Takes raw text, so that a table of cases can hold a reply as a literal and keep the difference
// between a number such as 7 and the text "7".
Json parsed(const char* text) {
  return Json::parse(text);
}

// A copy is a new record with every field, the local ones too; changing it
// leaves the original alone.
TEST(QKFileListModelTest, ACopyCarriesEveryFieldAndIsItsOwn) {
  QKFileListModel model;
  model.filePath = "/a/b.txt";
  model.nsid = "7";
  model.fileState = 5;
  model.fileTaskId = "task";
  model.localPath = "/tmp/x";
  model.isCloudEdit = true;
  // The lock id is stored in the kind it came in, here a number, and the checks below compare it
  // as a number too.
  model.lock_uid = Json(3);
  model.securityLevel = QKSecurityLevel::generateInstanceWithLevel("1", "secret");
  auto copy = model.qk_copy();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->nsid, "7");
  EXPECT_EQ(copy->fileState, 5);
  EXPECT_EQ(copy->fileTaskId, "task");
  EXPECT_EQ(copy->localPath, "/tmp/x");
  EXPECT_TRUE(copy->isCloudEdit);
  EXPECT_EQ(copy->lock_uid, Json(3));
  // This compares pointers: the copy shares the same security level object with the original, so a
  // change made inside that object is seen through both records.
  EXPECT_EQ(copy->securityLevel, model.securityLevel);
  // The texts are held by value, so writing to the copy cannot reach the original.
  copy->filePath = "/other";
  EXPECT_EQ(model.filePath, "/a/b.txt");

  // The refresh copies the server's view only.
  QKFileListModel target;
  // Set before the refresh, while the source holds "/tmp/x", so that a refresh which also took the
  // local path would show.
  target.localPath = "/kept";
  target.setValueWithAnotherFileModel(model);
  EXPECT_EQ(target.filePath, "/a/b.txt");
  EXPECT_EQ(target.lock_uid, Json(3));
  EXPECT_EQ(target.localPath, "/kept");
  // The source has the task id "task", but a transfer belongs to the local side, so the refreshed
  // record still has none.
  EXPECT_FALSE(target.fileTaskId);
}

TEST(QKFileListModelTest, PublicRepliesReadTheirFallbackKeys) {
  qktest::EditionScope edition("VersionPublic");
  auto model = QKFileListModel::fileListModelWithDictionary(parsed(replies::kPublicAccessModeOnly));
  ASSERT_TRUE(model);
  // 2047 is 2^11 - 1, a mask with its eleven lowest bits set.
  EXPECT_EQ(model->accessModeValue(), 2047);
  EXPECT_TRUE(model->is_Shared);  // "is_shared" wins over "isShared"
  EXPECT_EQ(model->neid, "101");
  EXPECT_EQ(model->rev_index, 4);
  EXPECT_EQ(model->fileSize, "2048");
  EXPECT_EQ(model->bookmarkId, "b9");
  // The same value as bookmarkId: in this edition is_bookmark can hold a bookmark's id instead of
  // a yes or no, so it should not be compared with "1" alone.
  EXPECT_EQ(model->is_bookmark, "b9");
  EXPECT_TRUE(model->isVirus);
  EXPECT_EQ(model->folder_dc_type, "1");
  EXPECT_EQ(model->delivery_code, "c1");
  // None is the answer for a missing lock_uid and for the number 0 alike; the raw field has to be
  // read to tell the two apart.
  EXPECT_FALSE(model->lockUid());
  EXPECT_TRUE(model->isDeleted());  // "1" as text
  EXPECT_FALSE(model->isTeam());

  auto both = QKFileListModel::fileListModelWithDictionary(parsed(replies::kPublicBothAccessKeys));
  // With both access keys in the reply one of them has to win; the mask read here is 7, which is 4
  // + 2 + 1.
  EXPECT_EQ(both->accessModeValue(), 7);
  EXPECT_TRUE(both->is_Shared);
  // The null value is no dictionary, and the public cloud answers with no record at all, so
  // callers have to test the pointer.
  EXPECT_FALSE(QKFileListModel::fileListModelWithDictionary(Json()));
}

TEST(QKFileListModelTest, PrivateRepliesReadTheirOwnKeys) {
  qktest::EditionScope edition("VersionPrivate");
  auto model = QKFileListModel::fileListModelWithDictionary(parsed(replies::kPrivateDeliveryList));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->delivery_code, "d1");
  // 2303 is 2048 + 255: bit 11 and the eight lowest bits are set, while bits 8 to 10 are clear.
  EXPECT_EQ(model->accessModeValue(), 2303);
  EXPECT_TRUE(model->isDir);
  EXPECT_TRUE(model->is_Shared);
  EXPECT_EQ(model->nsid, "33");
  EXPECT_EQ(model->dir_type, 6);
  EXPECT_EQ(model->creatorId, "7");
  EXPECT_TRUE(model->isGroupDir);
  // The role is a signed number and -1 is kept as it is, unlike the access mode, whose negative
  // values read as 0.
  EXPECT_EQ(model->groupUserRole, -1);
  EXPECT_EQ(model->groupId, "5");
  EXPECT_EQ(model->is_bookmark, "1");
  EXPECT_FALSE(model->isTeam());  // an empty team id
  EXPECT_FALSE(model->isDeleted());
  // Has to stop the test when the text is absent, because the next line dereferences it.
  ASSERT_TRUE(model->snapShot);
  // The snapshot is itself JSON in text form, so a reader parses it again to reach a key of the
  // entry.
  EXPECT_EQ(Json::parse(*model->snapShot)["neid"], "202");
  // The text "0" is a lock id that is there; its value counts as unlocked.
  EXPECT_EQ(model->lockUid(), Json("0"));

  auto empty =
      QKFileListModel::fileListModelWithDictionary(parsed(replies::kPrivateEmptyDeliveryList));
  // An empty list of codes leaves the field absent, not "", so a test for presence tells whether
  // the entry has a share link.
  EXPECT_FALSE(empty->delivery_code);
  EXPECT_EQ(empty->lockUid(), Json(12));
  // The same null input that gives no record in the public cloud gives an empty one here, so the
  // pointer alone does not tell that the reply was usable.
  auto none = QKFileListModel::fileListModelWithDictionary(Json());
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->filePath);
  EXPECT_EQ(qk_safeStringWithAnyValue(none->from), "");
}

TEST(QKFileListModelTest, PublicEntriesWithARestrictionNeverBecomeRecords) {
  qktest::EditionScope edition("VersionPublic");
  auto entryOf = [](const char* text) {
    // Calls the public parser by name; the conversion tested afterwards picks its own variant from
    // the edition set above.
    return std::shared_ptr<const Entry>(Entry::initWithAttributesVersionPublic(parsed(text)));
  };
  EXPECT_FALSE(
      QKFileListModel::convertFileListModelByEntry(entryOf(replies::kPublicEntryRestricted)));
  auto open = QKFileListModel::convertFileListModelByEntry(entryOf(replies::kPublicEntryOpen));
  ASSERT_TRUE(open);
  // "0" reads as no restriction: the record is made and the text is kept as received.
  EXPECT_EQ(open->access_restriction, "0");
  auto plain =
      QKFileListModel::convertFileListModelByEntry(entryOf(replies::kPublicEntryNoRestriction));
  ASSERT_TRUE(plain);
  // A key missing from the entry arrives as the text "(null)", not as an absent value, so a plain
  // presence check on this field would take it for a real one.
  EXPECT_EQ(plain->access_restriction, "(null)");
  EXPECT_EQ(plain->folder_dc_type, "(null)");
  EXPECT_FALSE(plain->lockUid());
}

TEST(QKFileListModelTest, PrivateEntriesAlwaysBecomeRecords) {
  qktest::EditionScope edition("VersionPrivate");
  auto entry = std::make_shared<Entry>();
  entry->path = "/docs/a.txt";
  entry->neid = "12";
  entry->nsid = "7";
  // The entry keeps the mark as a raw JSON value; the conversion turns it into the flag that
  // isDeleted() answers from in this edition.
  entry->isDeleted = Json(true);
  // The entry holds a list of codes while the record holds one text, so the conversion takes the
  // first element, "k1".
  entry->deliveryCode = Json::array({"k1"});
  entry->bytes = 99;
  // The private deployment does not filter on the restriction: the record is made even though it
  // is set to "1".
  entry->access_restriction = Json("1");
  auto model = QKFileListModel::convertFileListModelByEntry(entry);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->filePath, "/docs/a.txt");
  EXPECT_EQ(model->neid, "12");
  EXPECT_EQ(model->nsid, "7");
  EXPECT_EQ(model->delivery_code, "k1");
  EXPECT_EQ(model->fileBytes, 99);
  EXPECT_TRUE(model->isDeleted());
  // Even no entry gives a record here, one with nothing set, so a non-null result does not prove
  // that there was an entry.
  EXPECT_TRUE(QKFileListModel::convertFileListModelByEntry(nullptr));
}

// What a record took of its entry, as one value to compare.
Json entryFieldsOf(const QKFileListModel& m) {
  // An absent text becomes null and an empty one stays "", so the comparison tells the two apart.
  auto text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(); };
  // The stored value may itself be JSON null, so null cannot also stand for absent; a marker text
  // does that.
  auto kept = [](const std::optional<Json>& value) { return value ? *value : Json("(none)"); };
  // The comparison sees just the fields listed here. A field newly taken from entries needs a row
  // as well, or a difference in it goes unnoticed.
  return {{"fileName", text(m.fileName)},
          {"filePath", text(m.filePath)},
          {"pathType", text(m.pathType)},
          {"from", std::string(m.from)},
          {"prefix_neid", text(m.prefix_neid)},
          {"neid", text(m.neid)},
          {"nsid", text(m.nsid)},
          {"filehash", text(m.filehash)},
          {"fileVersion", text(m.fileVersion)},
          {"fileSize", text(m.fileSize)},
          {"createTime", text(m.createTime)},
          {"isDir", m.isDir},
          {"totalFile", text(m.totalFile)},
          {"dir_type", m.dir_type.get() ? Json(*m.dir_type.get()) : Json()},
          {"team_id", kept(m.team_id)},
          {"is_Shared", m.is_Shared},
          {"parentId", text(m.parentId)},
          {"access_mode", kept(m.access_mode)},
          {"delivery_code", text(m.delivery_code)},
          {"is_bookmark", text(m.is_bookmark)},
          {"bookmarkId", text(m.bookmarkId)},
          {"region_id", text(m.region_id)},
          {"snapShot", text(m.snapShot)},
          {"deleted", m.deleted},
          {"is_deleted", kept(m.is_deleted)},
          {"lock_uid", kept(m.lock_uid)},
          {"rev_index", m.rev_index},
          {"utime", text(m.utime)},
          {"mimeType", text(m.mimeType)},
          {"fileBytes", m.fileBytes.get()},
          {"creator", text(m.creator)},
          {"creatorId", text(m.creatorId)},
          {"updator", text(m.updator)},
          {"authable", m.authable},
          {"isGroupDir", m.isGroupDir.get()},
          {"groupUserRole", m.groupUserRole.get()},
          {"groupId", text(m.groupId)},
          {"protection_status", text(m.protection_status)},
          {"previewEnable", m.previewEnable.get()},
          {"wpsOnlineEditingEnable", m.wpsOnlineEditingEnable.get()},
          {"wpsCanOnlineEditing", m.wpsCanOnlineEditing.get()},
          {"has_docs_lock", text(m.has_docs_lock)},
          {"access_restriction", text(m.access_restriction)},
          {"folder_dc_type", text(m.folder_dc_type)}};
}

// A listing's children made into records by taking their entries over read
// as when the entries are kept: every field is taken once, none is read
// after it was moved away.
TEST(QKFileListModelTest, AnEntryTakenOverGivesTheRecordAKeptOneWould) {
  // The first child fills a wide range of keys and mixes the kinds, such as rev_index as the text
  // "2" and updator as the number 3. The second has a null path and its bytes as text, and the
  // third is empty, so absent values are compared as well.
  const Json listing = {
      {"path", "/Docs"},
      {"from", 7},
      {"content",
       Json::array(
           {Json{{"path", "/Docs/a report.docx"}, {"neid", 101},        {"nsid", "1"},
                 {"path_type", "ent"},            {"from", ""},         {"prefix_neid", "p"},
                 {"rev", "r2"},                   {"rev_index", "2"},   {"hash", "5eb63bbb"},
                 {"bytes", 1000},                 {"is_dir", "1"},      {"is_deleted", true},
                 {"access_mode", "edit"},         {"is_team", 5},       {"lock_uid", "u1"},
                 {"creator", "Demo"},             {"updator", 3},       {"modified", "2024-01-01"},
                 {"delivery_code", Json::array({"d1", "d2"})},          {"total_size", 12},
                 {"creator_uid", 9},              {"dir_type", "4"},    {"mime_type", "text/plain"},
                 {"is_group", "yes"},             {"group_role", 2},    {"group_id", 6},
                 {"region_id", "r"},              {"utime", "u"},       {"has_docs_lock", 1},
                 {"folder_dc_type", 2},           {"is_bookmark", "b"}, {"bookmark_id", "b9"},
                 {"authable", "true"},            {"is_shared", 0}},
            Json{{"path", nullptr}, {"bytes", "12"}, {"access_restriction", "0"}},
            Json::object()})}};
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    qktest::EditionScope scope(edition);
    // The reply is parsed twice because taking an entry over leaves it moved from; the kept list
    // has to stay whole for the comparison and for the reads after the loop.
    auto kept = Entry::initWithAttributes(listing);
    auto taken = Entry::initWithAttributes(listing);
    // Stops here on a wrong count, since the loop indexes both lists by the size of the kept one
    // and the later checks need child 0.
    ASSERT_EQ(kept->entryArray->size(), 3u);
    for (size_t i = 0; i < kept->entryArray->size(); ++i) {
      SCOPED_TRACE(std::string(edition) + " child " + std::to_string(i));
      auto fromKept = QKFileListModel::convertFileListModelByEntry(kept->entryArray->at(i));
      // Moving the dereferenced entry selects the overload that takes Entry&&; passing the
      // pointer, as above, selects the copying one.
      auto fromTaken =
          QKFileListModel::convertFileListModelByEntry(std::move(*taken->entryArray->at(i)));
      // Both records are dereferenced next. The second child's restriction of "0" reads as no, so
      // the public edition makes a record of it too.
      ASSERT_TRUE(fromKept && fromTaken);
      EXPECT_EQ(entryFieldsOf(*fromTaken), entryFieldsOf(*fromKept));
    }
    // Converts child 0 a second time, which works because the copying overload left the entry as
    // it was.
    auto first = QKFileListModel::convertFileListModelByEntry(kept->entryArray->at(0));
    EXPECT_EQ(first->filePath, "/Docs/a report.docx");
    // For a record made from an entry, fileName holds the full path and not just "a report.docx";
    // code that shows the name has to cut off the last component.
    EXPECT_EQ(first->fileName, first->filePath);
    // The number 1000 becomes the text "1000", since the record keeps the size as a text.
    EXPECT_EQ(first->fileSize, "1000");
    EXPECT_EQ(first->fileVersion, "r2");
    EXPECT_EQ(first->rev_index, 2);
    EXPECT_TRUE(first->isDir);
    // The raw value is kept even when it is a word. As "edit" names no number, accessModeValue()
    // would give 0 for it.
    EXPECT_EQ(first->access_mode, Json("edit"));
    EXPECT_EQ(first->lockUid(), Json("u1"));
    // Comes from the reply's total_size, the number 12, kept as a text.
    EXPECT_EQ(first->totalFile, "12");
    EXPECT_EQ(first->updator, "3");
    EXPECT_TRUE(first->authable);
    EXPECT_TRUE(first->isTeam());
    EXPECT_TRUE(first->isDeleted());
    if (std::string(edition) == "VersionPrivate") {
      // The reply lists "d1" and "d2"; the record has room for one code and takes the first.
      EXPECT_EQ(first->delivery_code, "d1");
      EXPECT_EQ(first->fileBytes, 1000);
      EXPECT_EQ(first->dir_type, 4);
      EXPECT_EQ(first->creatorId, "9");
      // The reply says "yes", so the flag accepts more than true or "1".
      EXPECT_TRUE(first->isGroupDir);
      EXPECT_EQ(first->groupId, "6");
      ASSERT_TRUE(first->snapShot);
      // The snapshot holds the child's whole dictionary, so keys that have no field of their own
      // in the record can still be read from it.
      EXPECT_EQ(Json::parse(*first->snapShot), listing["content"][0]);
      // The reply does carry region_id, but the private deployment leaves the field unset.
      EXPECT_EQ(first->region_id, std::nullopt);
    } else {
      // Here the code is an empty text and not absent, so under the public edition presence alone
      // does not mean a share link.
      EXPECT_EQ(first->delivery_code, "");
      // The reply had 1000 bytes, yet this field stays at 0 in the public cloud; the size is found
      // in fileSize there.
      EXPECT_EQ(first->fileBytes, 0);
      EXPECT_EQ(first->region_id, "r");
      EXPECT_EQ(first->folder_dc_type, "2");
      // This child has no access_restriction key, and the missing value reads as the text
      // "(null)".
      EXPECT_EQ(first->access_restriction, "(null)");
      EXPECT_EQ(first->has_docs_lock, "1");
      EXPECT_EQ(first->utime, "u");
      EXPECT_FALSE(first->snapShot);
    }
  }
}

// The public edition derives the deleted state; setDeleted() is ignored.
// Whatever kind a field comes as, the record is made and reads no right it
// was not given.
TEST(QKFileListModelTest, HostileValuesNeitherCrashNorGrantRights) {
  // Covers the wrong kinds and the limits of the mask. 4294967295 is 2^32 - 1, above the accepted
  // 2^31 - 1, so it has to read as 0 and not wrap round to a negative number. "0x7FF" would be
  // 2047 if hexadecimal text were accepted.
  const Json values[] = {
      Json(),   Json::array({1, 2}), Json::object({{"a", 1}}), Json("(null)"), Json("abc"),
      Json(-1), Json(1e30),          Json(4294967295.0),       Json(true),     Json("0x7FF"),
      Json(""), Json(-0.5)};
  for (const char* edition : {"VersionPublic", "VersionPrivate"}) {
    qktest::EditionScope scope(edition);
    for (const Json& value : values) {
      SCOPED_TRACE(std::string(edition) + " " + value.dump());
      // The same value goes under each of these keys, so one pass tries the mask, lock, team,
      // share code, deletion and folder kind readers together.
      Json reply = {{"path", value},       {"access_mode", value}, {"lock_uid", value},
                    {"is_team", value},    {"teamId", value},      {"deliveryCode", value},
                    {"is_deleted", value}, {"rev_index", value},   {"group_role", value},
                    {"dir_type", value},   {"neid", value},        {"isDir", value}};
      auto model = QKFileListModel::fileListModelWithDictionary(reply);
      // The reply is a dictionary whatever its values are, so a record is due in both editions.
      ASSERT_TRUE(model);
      EXPECT_LE(model->accessModeValue(), 1) << "at most the value true reads as";
      // A negative result would have its high bits set and so seem to grant rights; -1 therefore
      // has to read as 0.
      EXPECT_GE(model->accessModeValue(), 0);
      auto entry = std::shared_ptr<const Entry>(Entry::initWithAttributes(reply));
      // The conversion may answer none, so the mask is checked when there is a record.
      if (auto fromEntry = QKFileListModel::convertFileListModelByEntry(entry)) {
        EXPECT_LE(fromEntry->accessModeValue(), 1);
      }
    }
  }
}

TEST(QKFileListModelTest, DeletedStateByEdition) {
  {
    // The inner block ends this scope before the private one begins, so the two settings do not
    // overlap.
    qktest::EditionScope edition("VersionPublic");
    QKFileListModel model;
    model.setDeleted(true);
    // The call above stores nothing here: with fileState 0 and no is_deleted the record still
    // reads as present.
    EXPECT_FALSE(model.isDeleted());
    // An explicit "not deleted" from the server, so that the next check shows the file state to be
    // enough by itself.
    model.is_deleted = Json(0);
    model.fileState = QKFileListModel::kFileStateDeleted;
    EXPECT_TRUE(model.isDeleted());
    // Clears the first sign, leaving is_deleted as the one reason for the answer below.
    model.fileState = 0;
    model.is_deleted = Json(1);
    EXPECT_TRUE(model.isDeleted());
  }
  qktest::EditionScope edition("VersionPrivate");
  QKFileListModel model;
  model.fileState = QKFileListModel::kFileStateDeleted;
  // The private deployment does not look at fileState; the flag stored by setDeleted() decides.
  EXPECT_FALSE(model.isDeleted());
  model.setDeleted(true);
  EXPECT_TRUE(model.isDeleted());
}

TEST(QKFileListModelTest, TeamAndSharedMarkersReadAnyKind) {
  struct Case {
    std::optional<Json> value;
    bool team;
    bool outOfShared;
  };
  // The two answers part on zero. The text "0" is no team, yet it does not count as out of
  // sharing, while the number 0 does. Null, "" and "(null)" count as empty for both, and 5 or "t1"
  // is a team and within sharing.
  const Case cases[] = {
      {std::nullopt, false, true}, {Json(), false, true},     {Json("(null)"), false, true},
      {Json(""), false, true},     {Json("0"), false, false}, {Json(0), false, true},
      {Json(5), true, false},      {Json("t1"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value->dump() : "none");
    QKFileListModel model;
    // One value feeds both fields, because the two methods read different ones: isTeam() reads
    // team_id and isOutOfShared() reads access_mode.
    model.team_id = c.value;
    model.access_mode = c.value;
    EXPECT_EQ(model.isTeam(), c.team);
    EXPECT_EQ(model.isOutOfShared(), c.outOfShared);
  }
}

TEST(QKFileListModelTest, PublicIconWordsOfTheRecord) {
  qktest::EditionScope edition("VersionPublic");
  struct Case {
    const char* dcType;
    std::optional<Json> team;
    bool shared;
    const char* icon;
  };
  // folder_dc_type picks the family of icons, then the team and shared marks pick within it. In
  // the row with "3" both marks are set and the team icon wins. An unknown type such as "7" gives
  // an empty name, which callers have to expect.
  const Case cases[] = {
      {"0", std::nullopt, false, "folder_normal"},
      {"0", Json("1"), false, "folder_teamnormal"},
      {"1", std::nullopt, true, "folder_localshare"},
      {"3", Json(1), true, "folder_overseasteam"},
      {"4", std::nullopt, false, "folder_fusion_person"},
      {"7", std::nullopt, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dcType);
    QKFileListModel folder;
    folder.isDir = true;
    folder.fileName = "/Projects";
    folder.folder_dc_type = c.dcType;
    folder.team_id = c.team;
    folder.is_Shared = c.shared;
    EXPECT_EQ(folder.fileIcon(), c.icon);
  }
  QKFileListModel image;
  image.fileName = "/a.PNG";
  // The extension is matched without regard to case, and an image gets the name "default" in place
  // of a type icon.
  EXPECT_EQ(image.fileIcon(), "default");
  QKFileListModel modelPart;
  modelPart.fileName = "/gear.prt.3";
  // The numeric ending is passed over and the type is found from "prt" before it.
  EXPECT_EQ(modelPart.fileIcon(), "3d_80");
  QKFileListModel numbered;
  numbered.fileName = "/photo.2021";
  // A numeric ending does not make a 3D part by itself: nothing before ".2021" names such a type,
  // so the general icon is used.
  EXPECT_EQ(numbered.fileIcon(), "other_80");
}

TEST(QKFileListModelTest, ComparisonsByTheirOwnFields) {
  auto a = std::make_shared<QKFileListModel>();
  a->filePath = "/d/a.txt";
  a->fileName = "/d/a.txt";
  a->pathType = "ent";
  auto b = a->qk_copy();
  EXPECT_TRUE(a->isEqualToFileModel(b));  // both hashes absent
  // Comparing with no record is allowed and answers no.
  EXPECT_FALSE(a->isEqualToFileModel(nullptr));
  b->filehash = "h";
  // One hash present and one absent count as different, although two absent ones are equal.
  EXPECT_FALSE(a->isEqualToFileModel(b));
  // The changed hash does not matter here: this comparison looks at the space and the path.
  EXPECT_TRUE(a->isSameWithTheFileModel(b));
  // Neither record has a neid. Both read as "", so the equal space "ent" is enough for a match.
  EXPECT_TRUE(a->isEqualToTheFileModel(b));

  auto folder = std::make_shared<QKFileListModel>();
  folder->isDir = true;
  folder->pathType = "ent";
  // "/d" is the direct parent of "/d/a.txt" in the same space, so the folder holds the file.
  folder->filePath = "/d";
  EXPECT_TRUE(folder->isParentForFileModel(a));
  // The path still fits, but a folder of another space is not the parent.
  folder->pathType = "self";
  EXPECT_FALSE(folder->isParentForFileModel(a));
}

TEST(QKFileListModelTest, OtherSourcesOfRecords) {
  auto reference = QKEntry::initWithDictionary(
      Json{{"path", "/p/q"}, {"path_type", "ent"}, {"neid", 5}, {"isFolder", "1"}});
  // The reference lacks this key and stores the text "(null)" for it, so the field looks filled.
  EXPECT_EQ(reference->prefix_neid, "(null)");
  auto fromReference = QKFileListModel::convertToFileModelFromQKEntry(reference);
  EXPECT_EQ(fromReference->filePath, "/p/q");
  EXPECT_EQ(fromReference->neid, "5");
  EXPECT_TRUE(fromReference->isDir);

  auto download = QKFileListModel::fileListModelWithDlDic(
      Json{{"path", "/z/in.txt"}, {"dlUrl", "https://h/d"}, {"type", 0}, {"bytes", 10}});
  // Only the last component of "/z/in.txt" is kept, so filePath is no full path for a record from
  // this source.
  EXPECT_EQ(download->filePath, "in.txt");
  EXPECT_EQ(download->pathType, "extract");
  EXPECT_EQ(download->fileState, 6);
  EXPECT_EQ(download->fileSize, "10");

  auto extract = std::make_shared<QKExtractModel>();
  extract->type = 1;
  extract->relativePath = "dir/inner.txt";
  extract->downloadUrlString = "https://h/x";
  auto fromExtract = QKFileListModel::fileModelWithExtractModel(extract);
  // The name is cut to its last component while filePath keeps the relative path. Records made
  // from server entries hold the full path in both.
  EXPECT_EQ(fromExtract->fileName, "inner.txt");
  EXPECT_EQ(fromExtract->filePath, "dir/inner.txt");
  EXPECT_EQ(fromExtract->extractDownloadUrlString, "https://h/x");
  // The extract model was given no hash, so the record gets one made for it.
  EXPECT_TRUE(fromExtract->filehash);
  extract->downloadUrlString = "https://h/y";
  // Only the download address changed between the two records, so the hash depends on it; two
  // addresses for the same relative path do not pass for the same content.
  EXPECT_NE(QKFileListModel::fileModelWithExtractModel(extract)->filehash, fromExtract->filehash);

  auto delivered = QKFileListModel::fileListModelWithDeliveryDic(
      Json{{"path", "/s.pdf"}, {"download_url", "https://h/s"}, {"is_dir", false}});
  EXPECT_EQ(delivered->pathType, "delivery");
  EXPECT_EQ(delivered->deliveryDownloadUrl, "https://h/s");
}

// The merge changes the records only on the main queue, once, in the order
// they were passed; records without an item stay as they were.
TEST(QKFileListModelTest, TheMergeAppliesOnTheMainQueue) {
  qktest::EditionScope edition("VersionPrivate");
  std::vector<std::shared_ptr<QKFileListModel>> records;
  // Two records share the neid "1", so the merge must not stop at the first match.
  for (const char* neid : {"1", "2", "1"}) {
    auto record = std::make_shared<QKFileListModel>();
    record->neid = neid;
    records.push_back(record);
  }
  // The number 1 has to match a record's text "1", and the count "4" has to read as 4. The item
  // for 9 has no record, and the plain text is no dictionary; both are skipped.
  const Json items = Json::array({{{"neid", 1}, {"beingEdited", true}, {"comentsnum", "4"}},
                                  {{"neid", 9}, {"comentsnum", 7}},
                                  "not an item"});
  int calls = 0;
  bool onMain = false;
  std::vector<std::shared_ptr<QKFileListModel>> answered;
  // The block runs after this call has returned and writes to locals by reference, so the test has
  // to wait for it before leaving.
  QKFileListModel::combineSourceArray(items, records, [&](bool ok, const auto& merged) {
    ++calls;
    onMain = platform::isMainThread();
    EXPECT_TRUE(ok);
    answered = merged;
  });
  EXPECT_FALSE(records[0]->isCloudEdit);  // not before the main queue turns
  // Turns the run loop until the block has run; the records below are read only after that.
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);
  // Compares pointers in order: the block gets the same record objects that were passed in, not
  // copies.
  EXPECT_EQ(answered, records);
  EXPECT_TRUE(records[0]->isCloudEdit);
  EXPECT_EQ(records[0]->commentsNumber, 4);
  EXPECT_TRUE(records[2]->isCloudEdit);
  EXPECT_FALSE(records[1]->isCloudEdit);

  calls = 0;
  // With nothing to merge the block still has to run, or a caller waiting for it would hang.
  QKFileListModel::combineSourceArray(Json::array(), records, [&](bool, const auto&) { ++calls; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls > 0; }));
}

// An archive folder asks for itself alone and carries the password as one
// query value; a file keeps its own address; the item is left unchanged.
TEST(QKFileListModelTest, ArchiveListingItemsBecomeExtractRecords) {
  struct Case {
    const char* item;
    const char* address;
    const char* size;
  } cases[] = {
      {R"({"path":"/docs","type":0,"dl_url":"https://h/dl?e=1","bytes":0})",
       "https://h/dl?e=1&with_child=false", "0"},
      {R"({"path":"/docs","type":0,"dl_url":"https://h/dl?e=1","pkgExtractPassword":"a&b=c d"})",
       "https://h/dl?e=1&with_child=false&password=a%26b=c%20d", ""},
      {R"j({"path":"/docs","type":0,"dl_url":"https://h/dl?e=1","pkgExtractPassword":"(null)"})j",
       "https://h/dl?e=1&with_child=false", ""},
      {R"({"path":"/docs/a.txt","type":1,"dl_url":"https://h/dl?e=2","bytes":"12",
           "pkgExtractPassword":"pw"})",
       "https://h/dl?e=2", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    auto item = QKPkgFileModel::modelWithDictionary(parsed(c.item));
    ASSERT_TRUE(item);
    // The type is a raw JSON value and the number 0 marks a folder in these cases. The folder flag
    // is set by hand, and the conversion then copies it and extends the address by it.
    item->isDir = item->type == Json(0);
    // A copy taken before the conversion, for the check that the item's own address has not
    // changed.
    const std::optional<std::string> original = item->dl_url;
    auto model = QKFileListModel::fileListModelWithPkgFileModel(item);
    // The password "a&b=c d" becomes "a%26b=c%20d": without the escape, "&" would end the value
    // and start another query key. The password "(null)" counts as none and adds nothing.
    EXPECT_EQ(model->pkgExtractUrl, c.address);
    // A missing bytes key gives an empty text, not an absent one and not "0".
    EXPECT_EQ(model->fileSize, c.size);
    EXPECT_EQ(model->pathType, "extract");
    EXPECT_EQ(model->fileState, QKFileListModel::kFileStateTransferItem);
    EXPECT_EQ(model->filePath, item->path);
    EXPECT_EQ(model->fileName, item->path);
    EXPECT_EQ(model->isDir, item->isDir);
    EXPECT_EQ(model->pkgExtractPassword, item->pkgExtractPassword);
    EXPECT_EQ(item->dl_url, original) << "converting twice must not extend twice";
  }
  // No item gives an empty record and not a null pointer, so the result can be dereferenced.
  EXPECT_FALSE(QKFileListModel::fileListModelWithPkgFileModel(nullptr)->filePath);
  EXPECT_FALSE(QKPkgFileModel::modelWithDictionary(parsed("[1]")));
}

TEST(QKFileListModelTest, ExchangeFilesAndTasksBecomeRecords) {
  auto list = QKExchangeFileList::modelWithDictionary(parsed(R"({"neid":"1","content":[
      {"neid":12,"nsid":"3","path":"/in/a.docx","path_type":"self","from":"f","prefix_neid":"p",
       "is_dir":"false","dir_type":"8","localModifyTime":"2024-01-02","access_mode":"2047",
       "hash":"h","rev":"r1","is_open_wps_edit":true,"support_edit":"1","support_preview":0},
      "not a file",
      {"path":"/in/box","is_dir":"true","dir_type":1}]})"));
  ASSERT_TRUE(list && list->exchangeFiles);
  // The content has three elements; the plain text among them is dropped, and the files around it
  // keep their order.
  ASSERT_EQ(list->exchangeFiles->size(), 2u);
  auto file = QKFileListModel::fileListModelWithExchangeFile(list->exchangeFiles->front());
  EXPECT_EQ(file->filePath, "/in/a.docx");
  EXPECT_EQ(file->fileName, "/in/a.docx");
  EXPECT_EQ(file->pathType, "self");
  EXPECT_EQ(file->neid, "12");
  EXPECT_EQ(file->nsid, "3");
  EXPECT_EQ(file->prefix_neid, "p");
  EXPECT_FALSE(file->isDir);
  EXPECT_EQ(file->dir_type, 8);
  // An exchange file's localModifyTime goes into createTime, so this field does not tell when the
  // entry was made for such a record.
  EXPECT_EQ(file->createTime, "2024-01-02");
  EXPECT_EQ(file->accessModeValue(), 2047);
  EXPECT_EQ(file->from, "f");
  EXPECT_EQ(file->filehash, "h");
  EXPECT_EQ(file->fileVersion, "r1");
  // The three editing and preview flags arrive as true, "1" and 0, and each kind reads as a plain
  // yes or no.
  EXPECT_TRUE(file->wpsOnlineEditingEnable);
  EXPECT_TRUE(file->wpsCanOnlineEditing);
  EXPECT_FALSE(file->previewEnable);
  auto folder = QKFileListModel::fileListModelWithExchangeFile(list->exchangeFiles->back());
  EXPECT_TRUE(folder->isDir);
  EXPECT_EQ(folder->dir_type, 1);
  // This file has no "from" key, and the field reads as an empty text.
  EXPECT_EQ(folder->from, "");

  // The path is optional because a task without a receive path leads to a record without one.
  struct TaskCase {
    const char* task;
    std::optional<std::string> path;
    const char* pathType;
  } tasks[] = {
      {R"({"receivePath":"/","exchangeContent":"report.pdf","sendNamespace":0})", "/report.pdf",
       "ent"},
      {R"({"receivePath":"/in/","exchangeContent":"box","sendNamespace":"3"})", "/in/box", "self"},
      {R"({"receivePath":"/in","exchangeContent":"box"})", "/in/box", "ent"},
      {R"({"receivePath":"/in"})", "/in", "ent"},
      {R"({"exchangeContent":"box","sendNamespace":1})", std::nullopt, "self"},
  };
  for (const TaskCase& c : tasks) {
    SCOPED_TRACE(c.task);
    Json reply = parsed(c.task);
    // One id is a text and the other a number; both end up as texts in the record.
    reply["snapshotNeid"] = "40";
    reply["snapshotNsid"] = 41;
    auto task = QKFileExchangeTask::modelWithDictionary(reply);
    ASSERT_TRUE(task);
    auto model = QKFileListModel::fileListModelWithFileExchangeTask(task);
    // The join adds a slash only where one is missing: "/" with "report.pdf" gives "/report.pdf",
    // and "/in/" and "/in" both give "/in/box". Without content the receive path stands alone;
    // without a receive path there is none, even with the content "box".
    EXPECT_EQ(model->filePath, c.path);
    EXPECT_EQ(model->fileName, c.path);
    // "3" and 1 are not zero and lead to the personal space; 0 and a missing namespace lead to
    // "ent".
    EXPECT_EQ(model->pathType, c.pathType);
    EXPECT_EQ(model->neid, "40");
    EXPECT_EQ(model->nsid, "41");
    // A task becomes a folder whatever its content is called, "report.pdf" included.
    EXPECT_TRUE(model->isDir);
  }
}

TEST(QKFileListModelTest, FromNeverReadsAbsent) {
  struct Case {
    const char* reply;
    const char* from;
  } cases[] = {{R"({"path":"/a"})", ""},
               {R"({"from":null})", ""},
               {R"({"from":7})", "7"},
               {R"({"from":"share"})", "share"}};
  for (const char* edition : {"VersionPublic", "VersionPrivate"}) {
    qktest::EditionScope scope(edition);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edition) + " " + c.reply);
      auto model = QKFileListModel::fileListModelWithDictionary(parsed(c.reply));
      ASSERT_TRUE(model);
      // The field binds directly to a plain string reference, so callers can use it without
      // testing for absence.
      const std::string& from = model->from;
      EXPECT_EQ(from, c.from);
    }
  }
  QKFileListModel model;
  // Assigning an absent optional goes through the converting constructor and stores "", so later
  // assignments keep the rule as well.
  model.from = std::optional<std::string>();
  EXPECT_EQ(model.from, "");
  EXPECT_EQ(QKFileListModel().from, "");
}

// Records each change it hears as "key", "key prior", with the new value.
class ChangeRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string& keyPath,
                              platform::Object&,
                              const platform::KeyValueChange& change,
                              void*) override {
    // The notice before a change carries no value here. The one after it adds the new value's
    // description, so the two can be told apart in the list.
    heard.push_back(keyPath + (change.isPrior ? " prior" : " " + change.newValue.description()));
  }
  std::vector<std::string> heard;
};

// The fields kept beside the record announce a change under their own key,
// before and after it; the record's own fields do not; a bare copy of the
// fields belongs to no record.
TEST(QKFileListModelTest, FieldsKeptBesideTheRecordAnnounceTheirChanges) {
  using Set = std::function<void(QKFileListModelFields&)>;
  // The setters take the fields base and not the record, so that the same change can be made to an
  // observed record and to a bare copy.
  const std::vector<std::pair<const char*, Set>> announced = {
      {"nsid", [](QKFileListModelFields& m) { m.nsid = "9"; }},
      {"dir_type", [](QKFileListModelFields& m) { m.dir_type = 4; }},
      {"commentsNumber", [](QKFileListModelFields& m) { m.commentsNumber = 3; }},
      {"isCloudEdit", [](QKFileListModelFields& m) { m.isCloudEdit = true; }},
      {"creatorId", [](QKFileListModelFields& m) { m.creatorId = "u"; }},
      {"mimeType", [](QKFileListModelFields& m) { m.mimeType = "text/plain"; }},
      {"fileBytes", [](QKFileListModelFields& m) { m.fileBytes = 12; }},
      {"snapShot", [](QKFileListModelFields& m) { m.snapShot = "{}"; }},
      {"isGroupDir", [](QKFileListModelFields& m) { m.isGroupDir = true; }},
      {"groupUserRole", [](QKFileListModelFields& m) { m.groupUserRole = -1; }},
      {"groupId", [](QKFileListModelFields& m) { m.groupId = "g"; }},
      {"milestone", [](QKFileListModelFields& m) { m.milestone = true; }},
      {"milestoneDesc", [](QKFileListModelFields& m) { m.milestoneDesc = "v1"; }},
      {"protection_status", [](QKFileListModelFields& m) { m.protection_status = "1"; }},
      {"wpsOnlineEditingEnable", [](QKFileListModelFields& m) { m.wpsOnlineEditingEnable = true; }},
      {"wpsCanOnlineEditing", [](QKFileListModelFields& m) { m.wpsCanOnlineEditing = true; }},
      {"previewEnable", [](QKFileListModelFields& m) { m.previewEnable = true; }},
      {"folder_dc_type", [](QKFileListModelFields& m) { m.folder_dc_type = "1"; }},
      {"access_restriction", [](QKFileListModelFields& m) { m.access_restriction = "0"; }},
      {"region_id", [](QKFileListModelFields& m) { m.region_id = "r"; }},
      {"has_docs_lock", [](QKFileListModelFields& m) { m.has_docs_lock = "1"; }},
      {"comment_num", [](QKFileListModelFields& m) { m.comment_num = "2"; }},
      {"is_deleted", [](QKFileListModelFields& m) { m.is_deleted = Json("1"); }},
      {"milestone_desc", [](QKFileListModelFields& m) { m.milestone_desc = "v1"; }},
      {"comment", [](QKFileListModelFields& m) { m.comment = "c"; }},
      {"deliveryDownloadUrl",
       [](QKFileListModelFields& m) { m.deliveryDownloadUrl = "https://d"; }},
      {"deliverySharePerson", [](QKFileListModelFields& m) { m.deliverySharePerson = "p"; }},
      {"deliveryMetaURL", [](QKFileListModelFields& m) { m.deliveryMetaURL = "https://m"; }},
      {"deliveryMetaHost", [](QKFileListModelFields& m) { m.deliveryMetaHost = "h"; }},
      {"deliveryMetaDel", [](QKFileListModelFields& m) { m.deliveryMetaDel = "0"; }},
      {"isVirus", [](QKFileListModelFields& m) { m.isVirus = true; }},
      {"utime", [](QKFileListModelFields& m) { m.utime = "t"; }},
      {"pkgExtractUrl", [](QKFileListModelFields& m) { m.pkgExtractUrl = "https://x"; }},
      {"pkgExtractPassword", [](QKFileListModelFields& m) { m.pkgExtractPassword = "pw"; }},
  };
  // Prior asks for an extra notice before the change, which makes one assignment count as two.
  const auto options =
      platform::KeyValueObservingOptions::New | platform::KeyValueObservingOptions::Prior;
  for (const auto& [key, set] : announced) {
    SCOPED_TRACE(key);
    auto model = std::make_shared<QKFileListModel>();
    auto recorder = std::make_shared<ChangeRecorder>();
    platform::addObserver(*model, recorder, key, options);
    set(*model);
    // Has to hold before the two elements are indexed below.
    ASSERT_EQ(recorder->heard.size(), 2u);
    EXPECT_EQ(recorder->heard[0], std::string(key) + " prior");
    // Only the key and the space after it are compared, because the text of the value differs with
    // the type of the field.
    EXPECT_EQ(recorder->heard[1].substr(0, std::string(key).size() + 1), std::string(key) + " ");

    // A copy assigned into an observed record announces there; a bare copy
    // of the fields announces to nobody.
    QKFileListModelFields bare = *model;
    set(bare);
    // The cast assigns the fields part alone. The value is the one the record already holds, yet
    // two more notices come, so assigning an equal value announces too. The record also keeps its
    // own owner, though the bare copy has none.
    static_cast<QKFileListModelFields&>(*model) = bare;
    // Two notices from the first change and two from the assignment; had the change to the bare
    // copy been announced here, there would be six.
    EXPECT_EQ(recorder->heard.size(), 4u);
  }

  auto model = std::make_shared<QKFileListModel>();
  auto recorder = std::make_shared<ChangeRecorder>();
  platform::addObserver(*model, recorder, "filePath", options);
  // filePath is a plain optional, so an observer can be added for its key but hears nothing from a
  // direct assignment.
  model->filePath = "/a";
  EXPECT_TRUE(recorder->heard.empty());
  // Never set, the flags and integers read as no and 0.
  EXPECT_FALSE(model->isVirus);
  EXPECT_EQ(model->fileBytes, 0);
  // The folder kind is an optional inside an observed property, so unlike the integers it reads as
  // absent until set, and 0 stays a value of its own.
  EXPECT_FALSE(model->dir_type);
}

}  // namespace

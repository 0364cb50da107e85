/*
 * Checks the role tables, option statuses, option relations and display rules in both editions,
 * then the readers of grant records and the text of the explanation page. Most tests are tables of
 * rows: a loop sets the edition, calls the function under test and compares the result with values
 * written out by hand. Small helpers flatten roles and packages into one string, so that content
 * and order are compared together. Expected labels go through the same localisation lookup as the
 * code, which keeps the tests independent of the language.
 */
#include "details/grants/QKAuthorisePrivilege.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "details/grants/QKAuthoriseIntroViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "server/api/QKAuthoriseModel.h"
#include "testing/Edition.h"

namespace authorise_privilege_test {

using Json = nlohmann::json;
using Package = QKAuthorisePrivilegeOptionPackage;

std::string text(const std::string& key) {
  return QKUnity::getLocalizedString(key);
}

constexpr const char* kPrivate = "VersionPrivate";
constexpr const char* kPublic = "VersionPublic";

// Joins the ids in list order, so a role that is absent, extra or out of place changes the string.
std::string rolesOf(const std::vector<QKAuthorisePrivilege::Role>& roles) {
  std::string out;
  for (const auto& role : roles) out += (out.empty() ? "" : " ") + role->privilegeId;
  return out;
}

// The statuses of the packages as "Preview=2 download=0 ...".
std::string statusesOf(const Package::Packages& packages) {
  std::string out;
  for (const auto& package : packages) {
    // The numbers are the status constants: 0 unset, 1 denied, 2 allowed.
    out += (out.empty() ? "" : " ") + package->optionName + "=" + std::to_string(package->status);
  }
  return out;
}

// An expired link is left out of the string, so the caller must keep the owning list alive while
// it compares.
std::string namesOf(const Package::WeakPackages& packages) {
  std::string out;
  for (const auto& weak : packages) {
    if (auto package = weak.lock()) out += (out.empty() ? "" : ",") + package->optionName;
  }
  return out;
}

// Every built-in role of both editions, by group type.
TEST(QKAuthorisePrivilegeTest, BuiltInRolesOfBothEditions) {
  struct Row {
    const char* edition;
    int64_t type;
    const char* name;
    const char* id;
    int64_t allowed;
    int64_t denied;
    // Optional, because a public role leaves its denied text unset, which is not the same as "0".
    std::optional<std::string> allowedValue;
    std::optional<std::string> deniedValue;
  };
  // The values are spelled out instead of taken from the tables, so a change to a mask or an id
  // has to be made in both places. Types 7 and 15 lie one past the end of their tables and -1 lies
  // before the start; all three expect the nameless role "-1".
  const std::vector<Row> rows = {
      {kPrivate, 0, "forbidden", "3006", 0, 4095, "0", "4095"},
      {kPrivate, 1, "auth_preview", "3001", 3073, 0, "3073", "0"},
      {kPrivate, 2, "auth_upload", "3002", 3130, 0, "3130", "0"},
      {kPrivate, 3, "auth_download", "3003", 3613, 0, "3613", "0"},
      {kPrivate, 4, "auth_upload_download", "3004", 3647, 0, "3647", "0"},
      {kPrivate, 5, "auth_edit", "3005", 4095, 0, "4095", "0"},
      {kPrivate, 6, "auth_list", "3007", 1024, 3071, "1024", "3071"},
      {kPrivate, 7, "", "-1", 1024, 0, "1024", "0"},
      {kPublic, 0, "forbidden", "3006", 0, 0, "-1", std::nullopt},
      {kPublic, 1, "auth_preview", "3001", 1025, 0, "-1", std::nullopt},
      {kPublic, 2, "auth_upload", "3002", 1058, 0, "-1", std::nullopt},
      {kPublic, 3, "auth_download", "3003", 1541, 0, "-1", std::nullopt},
      {kPublic, 4, "auth_upload_download", "3004", 1575, 0, "-1", std::nullopt},
      {kPublic, 5, "auth_edit", "3005", 2047, 0, "-1", std::nullopt},
      {kPublic, 6, "auth_nodelivery_List", "3007", 1024, 0, "-1", std::nullopt},
      {kPublic, 7, "auth_update_download_link", "2010", 1599, 0, "-1", std::nullopt},
      {kPublic, 8, "auth_create_delivery", "2002", 1048, 0, "-1", std::nullopt},
      {kPublic, 9, "auth_upload_download_link", "2003", 1599, 0, "-1", std::nullopt},
      {kPublic, 10, "auth_download_link", "2005", 1565, 0, "-1", std::nullopt},
      {kPublic, 11, "auth_upload_link", "2007", 1082, 0, "-1", std::nullopt},
      {kPublic, 12, "auth_preview_upload", "2012", 1187, 0, "-1", std::nullopt},
      {kPublic, 13, "auth_nodelete_edit", "2014", 1727, 0, "-1", std::nullopt},
      {kPublic, 14, "auth_nodelivery_edit", "2013", 2023, 0, "-1", std::nullopt},
      {kPublic, 15, "", "-1", 1024, 0, "-1", std::nullopt},
      {kPublic, -1, "", "-1", 1024, 0, "-1", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.edition) + " " + std::to_string(row.type));
    // Must stand before the call, because the role is looked up in the table of the edition in
    // force at that moment.
    qktest::EditionScope edition(row.edition);
    auto role = QKAuthorisePrivilege::defaultAuthorisePrirvilegeWithGroupType(row.type);
    EXPECT_EQ(role->name, row.name);
    EXPECT_EQ(role->privilegeId, row.id);
    EXPECT_EQ(role->allowedOptions, row.allowed);
    EXPECT_EQ(role->deniedOptions, row.denied);
    EXPECT_EQ(role->allowedOptionsValue, row.allowedValue);
    EXPECT_EQ(role->deniedOptionsValue, row.deniedValue);
    // The nameless rows expect an empty text, not a lookup of the empty key.
    EXPECT_EQ(role->localizedName(), row.name[0] ? text(row.name) : "");
  }
}

// Covers both folder settings per edition and, in the rows that ask for it, the forbidden role
// 3006 at the end.
TEST(QKAuthorisePrivilegeTest, GrantableRolesOfFoldersAndFiles) {
  struct Row {
    const char* edition;
    bool folder;
    bool forbidden;
    const char* ids;
  };
  // In the private edition a file loses 3002 and 3004, the upload roles. In the public one it gets
  // 2010, which no folder is offered.
  const std::vector<Row> rows = {
      {kPrivate, true, false, "3001 3002 3003 3004 3005 3007"},
      {kPrivate, true, true, "3001 3002 3003 3004 3005 3007 3006"},
      {kPrivate, false, false, "3001 3003 3005 3007"},
      {kPrivate, false, true, "3001 3003 3005 3007 3006"},
      {kPublic, true, false, "3001 3005 3002 2007 3003 2005 3004 2003 2012 2014 2013 3007"},
      {kPublic, false, true, "3001 2010 3003 2005 3006"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.edition) + (row.folder ? " folder" : " file"));
    qktest::EditionScope edition(row.edition);
    EXPECT_EQ(rolesOf(QKAuthorisePrivilege::authorisePrivilegesForFileModelIsDir(row.folder,
                                                                                 row.forbidden)),
              row.ids);
  }
}

// A two-bit option counts only whole; allowed wins over denied; the
// public cloud knows no denial and a negative mask counts as none.
TEST(QKAuthorisePrivilegeTest, MasksGiveTheOptionStatuses) {
  struct Row {
    const char* edition;
    bool folder;
    int64_t allowed;
    int64_t denied;
    // One entry per option in display order, so these strings also fix the order of the lists.
    const char* statuses;
  };
  // Mask 8 is half of the link option 24 and leaves it at 0, while 24 | 1 allows it together with
  // Preview. On a file, 34 allows update and 2 alone does not. The public file row denies 24 and
  // still expects the link at 0, not 1; its allowed mask 5 is 1 + 4, preview and download.
  const std::vector<Row> rows = {
      {kPrivate, true, 8, 0,
       "Preview=0 download=0 Upload=0 create dir/file=0 external link=0 delete=0 Rename=0 copy=0 "
       "move=0 Comments=0 list=0"},
      {kPrivate, true, 24 | 1, 0,
       "Preview=2 download=0 Upload=0 create dir/file=0 external link=2 delete=0 Rename=0 copy=0 "
       "move=0 Comments=0 list=0"},
      {kPrivate, true, 0, 24,
       "Preview=0 download=0 Upload=0 create dir/file=0 external link=1 delete=0 Rename=0 copy=0 "
       "move=0 Comments=0 list=0"},
      {kPrivate, true, 24, 24,
       "Preview=0 download=0 Upload=0 create dir/file=0 external link=2 delete=0 Rename=0 copy=0 "
       "move=0 Comments=0 list=0"},
      {kPrivate, false, 34, 2048,
       "Preview=0 download=0 update=2 external link=0 copy=0 Comments=1 list=0"},
      {kPrivate, false, 2, 0, "Preview=0 download=0 update=0 external link=0 copy=0 Comments=0 list=0"},
      {kPublic, true, -1, 0,
       "Preview=0 Upload=0 download=0 external link=0 move=0 copy=0 Rename=0 delete=0 create "
       "dir/file=0 auth_nodelivery_edit=0"},
      {kPublic, false, 5, 24, "Preview=2 download=2 external link=0 copy=0 update=0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.edition) + " " + std::to_string(row.allowed) + "/" +
                 std::to_string(row.denied));
    qktest::EditionScope edition(row.edition);
    // Goes through the dispatching function, so the choice of edition is tested along with the
    // masks.
    EXPECT_EQ(statusesOf(Package::authorisePrivilegeOptionPackagesForFileModelIsDir(
                  row.folder, row.allowed, row.denied)),
              row.statuses);
  }
}

// Relations do not depend on the masks, so the lists are built with the folder flag alone.
TEST(QKAuthorisePrivilegeTest, RelationsOfTheOptionsPerEdition) {
  struct Row {
    const char* edition;
    bool folder;
    const char* option;
    const char* depended;
    const char* effected;
  };
  // An empty string stands for an empty set. The row of auth_nodelivery_edit checks the option
  // that has no relation entry at all; the row of list checks that it affects the ten other folder
  // options.
  const std::vector<Row> rows = {
      {kPrivate, true, "Preview", "list", "download,Comments,move,copy"},
      {kPrivate, true, "move", "Preview,download,delete,copy,list", ""},
      {kPrivate, true, "Comments", "Preview,list", "Preview"},
      {kPrivate, true, "list", "",
       "Preview,download,Upload,create dir/file,external link,delete,Rename,copy,move,Comments"},
      {kPrivate, false, "external link", "Preview,download,update,list", ""},
      {kPrivate, false, "Preview", "list", "download,copy,Comments"},
      {kPublic, true, "Upload", "create dir/file", "external link,create dir/file"},
      {kPublic, true, "move", "Preview,download,delete", ""},
      {kPublic, true, "auth_nodelivery_edit", "", ""},
      {kPublic, false, "download", "Preview,copy", "copy"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.edition) + " " + row.option);
    qktest::EditionScope edition(row.edition);
    // This local owns the packages. Without it the weak links would have expired before namesOf
    // could lock them.
    const auto packages = Package::authorisePrivilegeOptionPackagesForFileModelIsDir(row.folder);
    const auto found = std::find_if(packages.begin(), packages.end(),
                                    [&](const auto& p) { return p->optionName == row.option; });
    // Ends the test before the iterator is dereferenced if the option is not in the list.
    ASSERT_NE(found, packages.end());
    EXPECT_EQ(namesOf((*found)->dependedPrivilegeOptionPackages), row.depended);
    EXPECT_EQ(namesOf((*found)->effectedPrivilegeOptionPackages), row.effected);
  }
}

// Sets the agent type alone, the only field of a grant that the rule under test reads.
QKAuthoriseModel::Grant agent(const char* type) {
  auto grant = std::make_shared<QKAuthoriseModel>();
  grant->agent_type = type;
  return grant;
}

// Each row gives the grantee kinds and the two answers expected for them.
TEST(QKAuthorisePrivilegeTest, ForbiddenAndInheritOfferedByTheGranteeKinds) {
  struct Row {
    const char* edition;
    std::vector<const char*> kinds;
    bool forbidden;
    bool inherit;
  };
  // The same pair of a team and a user differs by edition: the private one still offers forbidden,
  // the public one offers neither. The kind "other" stands for a type the rule does not know.
  const std::vector<Row> rows = {
      {kPrivate, {"user"}, true, false},
      {kPrivate, {"team"}, true, true},
      {kPrivate, {"all"}, true, true},
      {kPrivate, {"team", "user"}, true, false},
      {kPublic, {"user"}, true, false},
      {kPublic, {"team", "user"}, false, false},
      {kPublic, {"team"}, false, true},
      {kPublic, {"all"}, true, true},
      {kPublic, {"other"}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.edition) + " " + std::to_string(row.kinds.size()));
    qktest::EditionScope edition(row.edition);
    QKAuthoriseModel::Grants grantees;
    for (const char* kind : row.kinds) grantees.push_back(agent(kind));
    // Both flags start at the opposite of the expected value, so a place that is never written
    // fails the row.
    bool forbidden = !row.forbidden;
    bool inherit = !row.inherit;
    QKAuthorisePrivilegeHelper::canDisplayForbidenOption(&forbidden, &inherit, grantees);
    EXPECT_EQ(forbidden, row.forbidden);
    EXPECT_EQ(inherit, row.inherit);
  }
  // No grantees leave both places as they were; a missing place is fine.
  bool forbidden = true;
  bool inherit = false;
  // The two flags start at different values here, so an unwanted write of the same value to both
  // would show.
  QKAuthorisePrivilegeHelper::canDisplayForbidenOption(&forbidden, &inherit, {});
  EXPECT_TRUE(forbidden);
  EXPECT_FALSE(inherit);
  // Nothing is compared here; the call only has to return without writing through the null
  // pointers.
  QKAuthorisePrivilegeHelper::canDisplayForbidenOption(nullptr, nullptr, {agent("user")});
}

// Covers the text shown for one privilege name and the shortened list of option names.
TEST(QKAuthorisePrivilegeTest, ShownPrivilegeNamesAndReadableOptionLists) {
  using H = QKAuthorisePrivilegeHelper;
  struct Name {
    std::optional<std::string> origin;
    std::string shown;
  };
  // "Reviewer" relies on having no translation, so that the lookup returns it unchanged and no
  // suffix is added. "download" is also a single part but has a translation, and so gets the
  // suffix.
  const std::vector<Name> names = {
      {std::nullopt, ""},
      {"", ""},
      {"auth_edit", text("auth_edit")},
      {"forbidden", text("forbidden")},
      {"auto_define", text("auto_define")},
      {"Reviewer", "Reviewer"},
      {"Preview:download", text("Preview") + "/" + text("download") + text("privilege name sufix")},
      {"download", text("download") + text("privilege name sufix")},
  };
  for (const Name& name : names) {
    SCOPED_TRACE(name.origin.value_or("none"));
    EXPECT_EQ(H::localizedPrivilegeNameWithOriginName(name.origin), name.shown);
  }
  struct List {
    std::vector<std::string> names;
    // Unset for an empty list, which differs from an empty text.
    std::optional<std::string> readable;
  };
  // The limit is 3 in every row. Three names already get the dots, and the fourth name of the last
  // row is dropped, so both rows read the same.
  const std::vector<List> lists = {
      {{}, std::nullopt},
      {{"a", "b"}, "a/b"},
      {{"a", "b", "c"}, "a/b/c..."},
      {{"a", "b", "c", "d"}, "a/b/c..."},
  };
  for (const List& list : lists) {
    EXPECT_EQ(H::authorisePrivilegeReadableNameWithOptionNames(list.names, 3), list.readable);
  }
}

// Grant records ---------------------------------------------------------------------

TEST(QKAuthoriseModelTest, ReadersOfBothEditions) {
  // Numbers and text are mixed on purpose: the readers are expected to turn numbers such as 7 and
  // 3001 into strings. The agent id stands under "_id" here, while other cases use "agent_id".
  const Json grant = {{"_id", 7},         {"agent_type", "team"}, {"agent_name", "Sales"},
                      {"privilege_id", 3001}, {"allowed_mask", 3073}, {"denied_mask", 4},
                      {"used", 3},         {"name", "Sales"},     {"id", "91"},
                      {"is_subteam_inheritable", true}};
  {
    // The braces limit the edition to this half; the public half below reads the same record and
    // expects other results.
    qktest::EditionScope edition(kPrivate);
    auto read = QKAuthoriseModel::initWithDic(grant);
    EXPECT_EQ(read->agent_id, "7");
    EXPECT_EQ(read->privilege_id, "3001");
    EXPECT_EQ(read->denied_mask, "4");
    EXPECT_EQ(read->member_used, "3");
    EXPECT_EQ(read->authId, "91");
    EXPECT_TRUE(read->isTeam);
    EXPECT_TRUE(read->inheritsToSubteams());
    EXPECT_EQ(read->email, std::nullopt);
    // Without an id in the record, the private reader leaves agent_id unset, while the public
    // reader gives an empty string.
    EXPECT_EQ(QKAuthoriseModel::initWithDic(Json{{"agent_type", "user"}})->agent_id, std::nullopt);
    // "Modifiable" before "data"; a list text is its "data".
    auto listed = QKAuthoriseModel::responseToArray(
        R"({"data":[{"agent_id":1}],"Modifiable":[{"agent_id":2}]})");
    // The optional and then its size are asserted first, since the next line dereferences both.
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0]->agent_id, "2");
    EXPECT_EQ(QKAuthoriseModel::responseToArray(R"([{"agent_id":3}])")->at(0)->agent_id, "3");
    // A reply with neither list, or anything but a list for it (null, the
    // empty object a server writes for an empty list), has no grants; one
    // that is no JSON object is unreadable.
    struct Reply {
      const char* text;
      // Unset stands for an unreadable reply and 0 for a readable one without grants, two results
      // a caller can tell apart.
      std::optional<size_t> grants;
    };
    // In two rows "Modifiable" is present but is no list, and "data" holds a grant. Zero grants
    // are expected, so the mere presence of "Modifiable" decides and "data" is not used as a
    // fallback.
    const Reply replies[] = {
        {"{}", 0u},
        {R"({"Modifiable":null})", 0u},
        {R"({"data":null})", 0u},
        {R"({"Modifiable":null,"data":[{"agent_id":1}]})", 0u},
        {R"({"data":[]})", 0u},
        {R"({"data":"none"})", 0u},
        {R"({"Modifiable":{}})", 0u},
        {R"({"Modifiable":{},"data":{}})", 0u},
        {R"({"Modifiable":{},"data":[{"agent_id":1}]})", 0u},
        {"<html>", std::nullopt},
        {R"("none")", std::nullopt},
    };
    for (const Reply& reply : replies) {
      SCOPED_TRACE(reply.text);
      const auto read = QKAuthoriseModel::responseToArray(std::string(reply.text));
      // Reduces the result to its size but keeps the unset state, so one comparison covers both.
      EXPECT_EQ(read ? std::optional<size_t>(read->size()) : std::nullopt, reply.grants);
    }
  }
  {
    qktest::EditionScope edition(kPublic);
    auto read = QKAuthoriseModel::initWithDic(grant);
    EXPECT_EQ(read->agent_id, "7");
    // The record does contain a denied mask, yet the public reader is expected to leave the field
    // unset.
    EXPECT_EQ(read->denied_mask, std::nullopt);
    EXPECT_EQ(read->member_used, "");
    EXPECT_EQ(read->authId, std::nullopt);
    EXPECT_EQ(QKAuthoriseModel::initWithDic(Json{{"agent_type", "user"}})->agent_id, "");
    auto listed = QKAuthoriseModel::responseToArray(
        R"({"data":[{"agent_id":1}],"Modifiable":[{"agent_id":2}]})");
    // With both lists in the reply the public reader takes "data", hence id 1 where the private
    // one gave 2.
    EXPECT_EQ(listed->at(0)->agent_id, "1");
    EXPECT_EQ(QKAuthoriseModel::responseToArray("{}")->size(), 0u);
  }
  auto hits = QKAuthoriseModel::responseToSearchArr(R"({"content":[{"agent_id":5},"x"]})");
  ASSERT_TRUE(hits);
  // The text "x" among the hits is no grant object and is skipped, which leaves one hit.
  EXPECT_EQ(hits->size(), 1u);
  // A reply without a content list gives an empty result; only an absent reply, two lines further
  // on, gives an unset one.
  EXPECT_TRUE(QKAuthoriseModel::responseToSearchArr(R"({"type":"error"})")->empty());
  EXPECT_TRUE(QKAuthoriseModel::responseToSearchArr(R"({"content":{}})")->empty());
  EXPECT_EQ(QKAuthoriseModel::responseToSearchArr(std::nullopt), std::nullopt);
}

// Checks which grants count as custom, when two grants name the same grantee, and what the default
// grant holds.
TEST(QKAuthoriseModelTest, CustomGrantsSameGranteesAndTheDefault) {
  struct Custom {
    const char* edition;
    const char* id;
    const char* name;
    bool custom;
  };
  // The same kind of role can fall on either side: 3001 counts as custom in the public edition
  // although it has a role name, while 2013 does not even with an empty one.
  const std::vector<Custom> customs = {
      {kPrivate, "3007", "auth_list", false}, {kPrivate, "3008", "", true},
      {kPrivate, "-1", "auto_define", true},  {kPublic, "3001", "auth_preview", true},
      {kPublic, "2013", "", false},           {kPublic, "-1", "auto_define", true},
  };
  for (const Custom& row : customs) {
    SCOPED_TRACE(std::string(row.edition) + " " + row.id);
    qktest::EditionScope edition(row.edition);
    QKAuthoriseModel grant;
    grant.privilege_id = row.id;
    grant.privilege_name = row.name;
    EXPECT_EQ(grant.isCustomPrivilegeGroup(), row.custom);
  }
  // Takes optionals so that a case can tell an unset field from an empty one, which the
  // comparisons below depend on.
  auto make = [](std::optional<std::string> name, std::optional<std::string> type,
                 std::optional<std::string> id) {
    auto grant = std::make_shared<QKAuthoriseModel>();
    grant->name = std::move(name);
    grant->agent_type = std::move(type);
    grant->agent_id = std::move(id);
    return grant;
  };
  EXPECT_TRUE(make("Sales", "team", "9")->isEqualTo(*make("Sales", "team", "9")));
  EXPECT_FALSE(make("Sales", "team", "9")->isEqualTo(*make("Sales", "team", "8")));
  // An empty name is still compared and differs from "Sales". An unset name or type on the left is
  // passed over, as the next line expects, and a grant with nothing set equals any other here.
  EXPECT_FALSE(make("", "team", "9")->isEqualTo(*make("Sales", "team", "9")));
  EXPECT_TRUE(make(std::nullopt, std::nullopt, "9")->isEqualTo(*make("Sales", "team", "9")));
  EXPECT_TRUE(QKAuthoriseModel().isEqualTo(*make("Sales", "team", "9")));
  auto fallback = QKAuthoriseModel::defaultAuthoriseModel();
  // The id 2009 is in neither role table; the label comes from the privilege name, which shows as
  // auth_preview.
  EXPECT_EQ(fallback->privilege_id, "2009");
  EXPECT_EQ(QKAuthorisePrivilegeHelper::localizedPrivilegeNameWithOriginName(fallback->privilege_name),
            text("auth_preview"));
  EXPECT_TRUE(fallback->inheritsToSubteams());
  auto everybody = make(std::nullopt, "all", "1");
  // The grant has no name of its own, so the text comes from the "all" type.
  EXPECT_EQ(everybody->shownAgentName(), text("all user"));
}

// The entry's own fields come from the last array element, while shareArray keeps one entry for
// each object in the array.
TEST(QKAuthoriseModelTest, OlderEntryTakesTheLastElementAndOneEntryEach) {
  auto entry = ShareEntry::initWithAttributes(
      Json::array({{{"agent_id", "1"}, {"id", "s1"}}, "x", {{"agent_id", "2"}, {"mtime", 5}}}));
  EXPECT_EQ(entry->agent_id, "2");
  // The last element has no "id", and the value "s1" of the first one must not leak into the
  // entry.
  EXPECT_EQ(entry->share_id, std::nullopt);
  EXPECT_EQ(entry->mtime, "5");
  // Two, because the text "x" in the middle is skipped; asserted first since the next line indexes
  // the list.
  ASSERT_EQ(entry->shareArray.size(), 2u);
  EXPECT_EQ(entry->shareArray[0]->share_id, "s1");
  EXPECT_TRUE(ShareEntry::initWithAttributes(Json::object())->shareArray.empty());
}

// The explanation page's lines and its markup --------------------------------------------

TEST(QKAuthoriseIntroTest, LinesOfTheRolesPerEditionAndEscapedMarkup) {
  // Rebuilds the expected line with the ideographic comma, so the order of the keys is checked as
  // well.
  auto joined = [](std::vector<const char*> keys) {
    std::string out;
    for (const char* key : keys) out += (out.empty() ? "" : "\u3001") + text(key);
    return out;
  };
  // The subclasses are created directly, so the class decides the wording and no edition needs to
  // be set.
  QKAuthoriseIntroViewControllerVersionPrivate privately;
  EXPECT_EQ(privately._getIntroString(1024), joined({"private list intro"}));
  EXPECT_EQ(privately._getIntroString(0), joined({"private forbidden intro"}));
  // Bit 8 is half of the link option and the mask is not 0, so neither the link line nor the
  // forbidden line appears.
  EXPECT_EQ(privately._getIntroString(8), "");
  privately.setTargetFileModelIsDir(false);
  // All twelve bits are set, yet a file shows seven lines: create, delete, rename and move are
  // kept for folders, and bit 2 reads as an update.
  EXPECT_EQ(privately._getIntroString(4095),
            joined({"private preview intro", "private comment intro", "private list intro",
                    "private update intro", "private download intro", "private link intro",
                    "private copy intro"}));
  privately.setTargetFileModelIsDir(true);
  EXPECT_EQ(privately._getIntroString(2 | 256),
            joined({"private upload intro", "private move intro"}));
  QKAuthoriseIntroViewControllerVersionPublic publicly;
  // The public wording gives bit 8 a line of its own, unlike the private one above.
  EXPECT_EQ(publicly._getIntroString(8), joined({"Create an upload file"}));
  EXPECT_EQ(publicly._getIntroString(0), joined({"forbidden"}));

  auto role = std::make_shared<QKAuthorisePrivilege>();
  // Has no translation, so the lookup is expected to hand the markup through unchanged and leave
  // the escaping to the page.
  role->name = "<script>alert(1)</script>";
  role->allowedOptions = 1;
  publicly.setListPrivileges({role});
  // The page text needs no loaded view, only the stored roles.
  const std::string page = publicly.pageHTML();
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  // The check before this one would also pass if the title were dropped; this one proves that it
  // arrives in escaped form.
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // The setter replaces the earlier list, so the section of the first role must be gone and the
  // body empty.
  publicly.setListPrivileges({});
  EXPECT_NE(publicly.pageHTML().find("<body style=\"margin: 0px;\"></body>"), std::string::npos);
}

}  // namespace authorise_privilege_test

/*
 * Runs the offline login, the share link settings and the legacy task database against real files,
 * and checks that passwords keep working while no readable form of them stays on disk. The fixture
 * opens an app database and a second file, QKTask.db, in the same folder. Tests write through the
 * stores' own functions and then read the raw columns to see what was stored. Some first plant a
 * row as an earlier version left it, with rc4EncryptPassword making the old text, and then call
 * the read that replaces it. The last test goes beyond the tables and searches the bytes of the
 * files under the app root.
 */
#include "storage/QKDBSecrets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBOperationBase.h"
#include "storage/QKDBShareInfo.h"
#include "storage/QKDBUserLogin.h"
#include "storage/QKDatabase.h"
#include "storage/QKStorageTesting.h"
#include "testing/Edition.h"

namespace {

namespace fs = std::filesystem;

// Ends in a lower-case letter, so the verifier test can make a near miss by changing nothing but
// its case.
constexpr const char* kPassword = "Tr0ub4dor&3-zebra";
constexpr const char* kLinkPassword = "Link-Secret-9qx";

// Copies by length, so a zero byte inside an obscured text would not cut it short.
std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string lower(std::string text) {
  // The inner cast matters: the scan feeds raw file bytes through here, and std::tolower is
  // undefined for a negative char other than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every form a secret could be written in that turns back into it.
std::vector<std::string> formsOf(const std::string& secret) {
  std::vector<std::string> forms;
  // The obscured text counts as a secret too, because the same rc4EncryptPassword call turns it
  // back into the password. Two texts with four spellings each make eight forms.
  for (const std::string& text : {secret, QKUtil::rc4EncryptPassword(secret)}) {
    forms.push_back(text);
    forms.push_back(qk_base64EncodedString(bytesOf(text)));
    forms.push_back(qk_HEXString(bytesOf(text)));
    forms.push_back(lower(qk_HEXString(bytesOf(text))));
  }
  return forms;
}

// The files under the app root that hold one of the forms.
std::vector<std::string> filesHolding(const std::vector<std::string>& forms) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps the bytes as they are on disk, with no line-end translation that could
    // split or alter a match.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    // An empty file makes this insertion set the stream's fail bit, but str() still answers "" and
    // no form is found in it.
    content << in.rdbuf();
    const std::string bytes = lower(content.str());
    for (const std::string& form : forms) {
      // Both sides are lowered, so a form is found in whatever case it was written. This can
      // report too much but not too little. The two hex spellings become equal here, so one hex
      // hit is listed twice.
      if (bytes.find(lower(form)) != std::string::npos) {
        found.push_back(entry.path().string() + " holds " + form);
      }
    }
  }
  return found;
}

class QKDBSecretsTest : public testing::Test {
 protected:
  QKDBSecretsTest()
      : edition_("VersionPublic"),
        file_("appsqlite.sqlite"),
        helper_(QKDBHelper::helperWithFilePath(file_.path())),
        legacy_(file_.folder() / "QKTask.db") {}

  // The checks sit here and not in the constructor because ASSERT_TRUE returns from its function,
  // and a fatal failure in SetUp skips the test body. createDatabase answers false for an existing
  // file, so this also requires that no QKTask.db is there yet.
  void SetUp() override {
    helper_->createAllTables();
    ASSERT_TRUE(legacy_.createDatabase());
  }

  // Members are built in this order and destroyed in reverse. file_ has to stand before helper_
  // and legacy_, since both take their paths from it, and fast_ and edition_ are in place before
  // any database is opened.
  qktest::FastVerifiers fast_;
  qktest::EditionScope edition_;
  qktest::DatabaseFile file_;
  std::shared_ptr<QKDBHelper> helper_;
  QKDatabase legacy_;
};

// Builds no FastVerifiers, unlike the other tests, because the text made without it is what is
// being checked.
TEST(QKDBPasswordVerifierTest, TheDefaultIsASlowHash) {
  auto verifier = QKDBSecrets::makePasswordVerifier(kPassword);
  ASSERT_TRUE(verifier);
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(verifier->rfind("pbkdf2-sha256$310000$", 0), 0u) << *verifier;
}

TEST(QKDBPasswordVerifierTest, ChecksThePasswordAndNothingElse) {
  qktest::FastVerifiers fast;
  auto verifier = QKDBSecrets::makePasswordVerifier(kPassword);
  ASSERT_TRUE(verifier);
  EXPECT_TRUE(QKDBSecrets::isPasswordVerifier(*verifier));
  EXPECT_TRUE(QKDBSecrets::verifyPassword(kPassword, *verifier));
  EXPECT_FALSE(QKDBSecrets::verifyPassword("Tr0ub4dor&3-zebrA", *verifier));
  EXPECT_FALSE(QKDBSecrets::verifyPassword("", *verifier));
  // Salted: the same password never gives the same text twice.
  EXPECT_NE(QKDBSecrets::makePasswordVerifier(kPassword), verifier);
  // Near misses of the format: a plain password, the text a guest's column holds, a verifier with
  // short fields, one that lost its last two characters, and one whose first 20 characters are
  // replaced. The prefix up to the first "$" has 14 characters, so that last case puts an "x"
  // where the number begins. Both functions must refuse them, since the login check relies on one
  // to pick rows and on the other to compare.
  for (const std::string& text :
       {std::string(kPassword), std::string("(null)"), std::string("pbkdf2-sha256$1$00$00"),
        verifier->substr(0, verifier->size() - 2), "pbkdf2-sha256$x" + verifier->substr(20)}) {
    EXPECT_FALSE(QKDBSecrets::isPasswordVerifier(text)) << text;
    EXPECT_FALSE(QKDBSecrets::verifyPassword(kPassword, text)) << text;
  }
}

TEST_F(QKDBSecretsTest, EveryLoginUpdatesTheUsersRow) {
  ASSERT_TRUE(QKDBUserLogin::recordLogin(
      *helper_,
      {.userId = "u1", .name = "ann", .password = kPassword, .lastLoginTime = "t1", .role = "1"}));
  // The same user id with all other fields changed takes the conflict branch of the insert.
  ASSERT_TRUE(QKDBUserLogin::recordLogin(*helper_, {.userId = "u1",
                                                    .name = "ann.b",
                                                    .password = "new-pass",
                                                    .lastLoginTime = "t2",
                                                    .role = "2"}));
  auto rows = qktest::querySql(file_.path(),
                               "select userid, username, lastlogintime, role from "
                               "UserLoginInfo");
  // Comparing the whole result also shows that the second login added no row.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"u1", "ann.b", "t2", "2"}}));
  EXPECT_TRUE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann.b", "new-pass"));
  EXPECT_FALSE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann.b", kPassword));
  // The old name is gone with the update, so even the current password finds no row under it.
  EXPECT_FALSE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann", "new-pass"));

  // A guest has no password and never passes the check.
  ASSERT_TRUE(QKDBUserLogin::recordLogin(*helper_, {.userId = "g",
                                                    .name = "guest",
                                                    .password = std::nullopt,
                                                    .lastLoginTime = "t3",
                                                    .role = "0"}));
  EXPECT_EQ(qktest::querySql(file_.path(), "select password from UserLoginInfo where userid='g'"),
            (std::vector<std::vector<std::string>>{{"(null)"}}));
  // The empty password is turned down before any row is read. The next call passes the column's
  // exact text, which is refused because that text is no verifier.
  EXPECT_FALSE(QKDBUserLogin::checkOfflineLogin(*helper_, "guest", ""));
  EXPECT_FALSE(QKDBUserLogin::checkOfflineLogin(*helper_, "guest", "(null)"));
}

// A login that brings no password (a code, a resumed session) updates the
// row but keeps the verifier; a new user's row still gets one column value.
TEST_F(QKDBSecretsTest, ALoginWithoutPasswordKeepsTheStoredVerifier) {
  ASSERT_TRUE(QKDBUserLogin::recordLogin(
      *helper_,
      {.userId = "u1", .name = "ann", .password = kPassword, .lastLoginTime = "t1", .role = "1"}));
  // With the flag set the update leaves the password column out, so the value made from the
  // missing password is not written.
  ASSERT_TRUE(QKDBUserLogin::recordLogin(*helper_, {.userId = "u1",
                                                    .name = "ann",
                                                    .password = std::nullopt,
                                                    .lastLoginTime = "t2",
                                                    .role = "2",
                                                    .keepStoredPassword = true}));
  EXPECT_EQ(qktest::querySql(file_.path(), "select lastlogintime, role from UserLoginInfo"),
            (std::vector<std::vector<std::string>>{{"t2", "2"}}));
  EXPECT_TRUE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann", kPassword));

  // No row of u2 exists, so the insert itself runs and the flag, which only shapes the update, has
  // no effect.
  ASSERT_TRUE(QKDBUserLogin::recordLogin(*helper_, {.userId = "u2",
                                                    .name = "bob",
                                                    .password = std::nullopt,
                                                    .lastLoginTime = "t3",
                                                    .role = "1",
                                                    .keepStoredPassword = true}));
  EXPECT_EQ(qktest::querySql(file_.path(), "select password from UserLoginInfo where userid='u2'"),
            (std::vector<std::vector<std::string>>{{"(null)"}}));
}

TEST_F(QKDBSecretsTest, RowsOfEarlierVersionsAreReplacedNotTrusted) {
  // An earlier version stored the password's reversible obscuring.
  const std::string obscured = QKUtil::rc4EncryptPassword(kPassword);
  // Goes around recordLogin, which would have stored a verifier. The values follow the table's
  // column order: id, name, password, time, role.
  ASSERT_TRUE(helper_->insertOrUedateTableData("insert into UserLoginInfo values(?,?,?,?,?)",
                                               {"u1", "ann", obscured, "t", "1"}));
  // Matching the stored text is no longer a way in.
  EXPECT_FALSE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann", obscured));
  auto column = qktest::querySql(file_.path(), "select password from UserLoginInfo");
  // Must be fatal, as the next line indexes the first row.
  ASSERT_EQ(column.size(), 1u);
  EXPECT_TRUE(QKDBSecrets::isPasswordVerifier(column[0][0]));
  EXPECT_TRUE(QKDBUserLogin::checkOfflineLogin(*helper_, "ann", kPassword));
  // A second pass finds nothing left to replace and answers 0, which differs from the empty answer
  // of a failed one.
  EXPECT_EQ(QKDBUserLogin::replaceLegacyPasswords(*helper_), 0);
}

TEST_F(QKDBSecretsTest, TheLinkPasswordLivesInTheKeychain) {
  ASSERT_TRUE(QKDBShareInfo::saveSettings(*helper_, "u1", "/a.doc", kLinkPassword, "2030-01-01"));
  auto settings = QKDBShareInfo::settings(*helper_, "u1", "/a.doc");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->password, kLinkPassword);
  EXPECT_EQ(settings->validDate, "2030-01-01");
  // The password came back above although the column is empty, so it was read from the keychain.
  EXPECT_EQ(qktest::querySql(file_.path(), "select fileSharePass from ShareInfo"),
            (std::vector<std::vector<std::string>>{{""}}));

  // A second choice updates the row; no password removes it.
  ASSERT_TRUE(QKDBShareInfo::saveSettings(*helper_, "u1", "/a.doc", std::nullopt, "2031-01-01"));
  settings = QKDBShareInfo::settings(*helper_, "u1", "/a.doc");
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->password);
  EXPECT_EQ(settings->validDate, "2031-01-01");
  EXPECT_EQ(qktest::rowCount(file_.path(), "ShareInfo"), 1);
  // The row and the keychain account both belong to one user, so another user of the same path
  // gets nothing.
  EXPECT_FALSE(QKDBShareInfo::settings(*helper_, "u2", "/a.doc"));

  // An earlier version's row is moved out of the table when read.
  ASSERT_TRUE(helper_->insertOrUedateTableData(
      "insert into ShareInfo(fileName,userid,fileSharePass,fileShareValidDate) values(?,?,?,?)",
      {"/b.doc", "u1", QKUtil::rc4EncryptPassword(kLinkPassword), "2032-01-01"}));
  // One read does both: it answers the clear password and empties the column, which the query
  // below confirms.
  settings = QKDBShareInfo::settings(*helper_, "u1", "/b.doc");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->password, kLinkPassword);
  EXPECT_EQ(qktest::querySql(file_.path(),
                             "select fileSharePass from ShareInfo where fileName = '/b.doc'"),
            (std::vector<std::vector<std::string>>{{""}}));
}

// After the writes of a login, a share link and the legacy session, and
// after the rows of an earlier version were read, no file of the app holds
// a password in any form that turns back into it.
TEST_F(QKDBSecretsTest, NoFileOfTheAppHoldsAPassword) {
  const std::string obscured = QKUtil::rc4EncryptPassword(kPassword);
  // Three stores get old rows before anything reads them: the app database, the user table of the
  // legacy file, and a UserLoginInfo table added to that same file.
  ASSERT_TRUE(helper_->insertOrUedateTableData("insert into UserLoginInfo values(?,?,?,?,?)",
                                               {"old", "old.user", obscured, "t", "1"}));
  ASSERT_TRUE(helper_->insertOrUedateTableData(
      "insert into ShareInfo(fileName,userid,fileSharePass,fileShareValidDate) values(?,?,?,?)",
      {"/old.doc", "u1", QKUtil::rc4EncryptPassword(kLinkPassword), "2032-01-01"}));
  qktest::runSql(legacy_.filePath(), "insert into user values('id-old','slug.old','" + obscured +
                                         "','20200101000000',NULL)");
  QKUserTableOperation users;
  ASSERT_TRUE(users.createTableFromDBPath(legacy_.filePath(), QKUserTableOperation::createSql()));
  qktest::runSql(legacy_.filePath(), "insert into UserLoginInfo values('uo','old.table','" +
                                         obscured + "','t')");
  // Those texts are on disk now.
  ASSERT_FALSE(filesHolding({obscured}).empty());

  ASSERT_TRUE(QKDBUserLogin::recordLogin(
      *helper_,
      {.userId = "u1", .name = "ann", .password = kPassword, .lastLoginTime = "t1", .role = "1"}));
  ASSERT_TRUE(QKDBShareInfo::saveSettings(*helper_, "u1", "/a.doc", kLinkPassword, "2030-01-01"));
  // This store takes the password already in its protected form, so the obscured text is passed
  // and not kPassword. Opening the file here also moves the password of the planted row id-old.
  ASSERT_TRUE(legacy_.insertUserWithUserSlug("ann", obscured));
  auto fresh = std::make_shared<DBUserInfo>();
  fresh->userId = "u2";
  fresh->name = "table.user";
  fresh->password = obscured;
  fresh->last_login_time = "t";
  ASSERT_TRUE(users.insertData({QKDBOperationParams::kMethodSingle, {fresh}}));
  // Reading replaces what the earlier version left.
  EXPECT_EQ(QKDBUserLogin::replaceLegacyPasswords(*helper_), 1);
  ASSERT_TRUE(QKDBShareInfo::settings(*helper_, "u1", "/old.doc"));
  auto all = legacy_.getAllUser();
  ASSERT_TRUE(all);
  // The planted slug.old and the new ann. The user table.user is in the file's other table and
  // does not appear here.
  ASSERT_EQ(all->size(), 2u);
  for (const auto& user : *all) EXPECT_EQ(user->password, kPassword);
  ASSERT_TRUE(users.queryData({QKDBOperationParams::kMethodAll, {}}));
  // Closed before the scan, so the files are read when this connection no longer writes to them.
  QKSQLiteDatabaseQueue::queueForPath(legacy_.filePath())->close();

  std::vector<std::string> forms = formsOf(kPassword);
  for (const std::string& form : formsOf(kLinkPassword)) forms.push_back(form);
  // Compared with an empty list and not by size, so that a failure prints the path and form of
  // what was found.
  EXPECT_EQ(filesHolding(forms), std::vector<std::string>{});
}

}  // namespace

/*
 * Runs the launch check and the set-up against real SQLite files and reads the outcome back with
 * SQL on the same files, not through the helper. Each test starts without database files or a
 * stored version, on a shared helper that counts the rebuilds of the transfer records. A test
 * chooses its edition with an EditionScope, puts the preferences and the file into some state, and
 * then runs the check before the set-up, as a launch does. Several tests call the set-up alone
 * first, because that gives them tables in a file that records no version yet.
 */
#include "storage/QKDatabaseService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKDBShareInfo.h"
#include "storage/QKStorageTesting.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"
#include "testing/ScopedOverride.h"

namespace {

// The tables of the public edition. The private edition has the same ones without
// PhotoUploadedInfo, which editionTables() and fill() leave out for it.
const char* const kAllTables[] = {"UserLoginInfo", "FileListInfo", "RecentInfo",
                                  "CollectInfo",   "UpLoadInfo",   "PhotoUploadedInfo",
                                  "DownLoadInfo",  "ShareInfo"};

// The shared helper's file, started empty for each test.
class QKDatabaseServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    removeFiles();
    defaults()->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
    // Every test begins with the first-use key set; the one that needs a new installation removes
    // it again.
    defaults()->setObject(Json("1"), QKUnity::kIsFirstUseKey);
  }
  void TearDown() override {
    removeFiles();
    defaults()->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
  }

  static void removeFiles() {
    // Closed before the files go: on POSIX a connection left open would go on working on the
    // unlinked file, and the next test would not see its writes at the path.
    QKDBHelper::sharedDBHelper()->dataBaseQueue()->close();
    // The log and its index go with the database, so that a new file of the same name never meets
    // an old log. Removing a file that is not there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(QKDBHelper::databaseFilePath() + suffix);
    }
    // The set-up makes this second file too; left behind, its user rows would reach the next test.
    std::filesystem::remove(QKUtil::getDatabaseFilePath());
  }
  static std::shared_ptr<platform::NSUserDefaults> defaults() {
    return platform::NSUserDefaults::standardUserDefaults();
  }
  static std::string path() { return QKDBHelper::databaseFilePath(); }

  // Every table of the edition with one row.
  static void fill(bool withPhotos) {
    for (const char* table : kAllTables) {
      if (!withPhotos && std::string(table) == "PhotoUploadedInfo") continue;
      // Names just enough columns for one row. RecentInfo, for example, gets "insert into
      // RecentInfo(fileName) values('x')", and PhotoUploadedInfo the same with userid.
      std::string columns =
          std::string(table) == "UserLoginInfo"  ? "userid,username,password,lastlogintime,role"
          : std::string(table) == "FileListInfo" ? "id,userid,filename"
          : std::string(table) == "ShareInfo" || std::string(table) == "PhotoUploadedInfo"
              ? "userid"
              : "fileName";
      std::string values = std::string(table) == "UserLoginInfo"  ? "'u','n','p','t','r'"
                           : std::string(table) == "FileListInfo" ? "'f','u','n'"
                                                                  : "'x'";
      // Replaces the single column chosen above: a ShareInfo row is given both its file and its
      // user.
      if (std::string(table) == "ShareInfo") {
        columns = "fileName,userid";
        values = "'x','u'";
      }
      // A plain insert, so a second fill() of the same file would add rows and break the tests
      // that expect exactly one.
      qktest::runSql(
          path(), std::string("insert into ") + table + "(" + columns + ") values(" + values + ")");
    }
  }

  static std::set<std::string> editionTables(bool withPhotos) {
    std::set<std::string> tables(std::begin(kAllTables), std::end(kAllTables));
    if (!withPhotos) tables.erase("PhotoUploadedInfo");
    return tables;
  }

  // Counts the rebuilds of the transfer records into the test's figure.
  struct CountingTransferRebuilder : QKDBHelper::TransferRecordTableRebuilder {
    // Keeps a reference to the caller's counter, which therefore has to outlive the rebuilder.
    explicit CountingTransferRebuilder(int& rebuilds) : rebuilds(rebuilds) {}
    void rebuildTransferRecordTable() override { ++rebuilds; }
    int& rebuilds;
  };

  // Declared before helper_, whose initialiser hands out a reference to it; members are destroyed
  // in reverse order, so the counter also outlives that member.
  int transferRebuilds_ = 0;

 private:
  // The helper behind the door is the test's own, on the app's file, with
  // a rebuilder that counts.
  std::shared_ptr<QKDBHelper> countingHelper() {
    auto helper = QKDBHelper::helperWithFilePath(QKDBHelper::databaseFilePath());
    helper->setTransferRecordTableRebuilder(std::make_shared<CountingTransferRebuilder>(transferRebuilds_));
    return helper;
  }
  // Set while the fixture is constructed, so before SetUp(), and destroyed after TearDown(): both
  // calls of removeFiles() close the connection of this helper.
  const qktest::ScopedOverride<std::shared_ptr<QKDBHelper>> helper_{&QKDBHelper::installShared,
                                                                    countingHelper()};
};

TEST_F(QKDatabaseServiceTest, AFirstLaunchBuildsEverythingAndStoresTheVersion) {
  qktest::EditionScope edition("VersionPublic");
  // Nothing is stored and a new file has user_version 0, so neither record says 1 and the check
  // rebuilds.
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(qktest::tablesIn(path()), editionTables(true));
  EXPECT_EQ(transferRebuilds_, 1);
  EXPECT_EQ(defaults()->objectForKey(QKDatabaseService::kDataBaseVersionKey), Json(1));

  // Creates only what is missing in the app database, so the tables made by the check stay as they
  // are; the legacy task database first appears here.
  QKDatabaseService::setupDatabase();
  EXPECT_EQ(qktest::tablesIn(path()), editionTables(true));
  for (const char* table : kAllTables) EXPECT_EQ(qktest::rowCount(path(), table), 0) << table;
  EXPECT_EQ(qktest::tablesIn(QKUtil::getDatabaseFilePath()),
            (std::set<std::string>{"user", "task"}));
}

TEST_F(QKDatabaseServiceTest, TheCurrentVersionKeepsTheRows) {
  qktest::EditionScope edition("VersionPublic");
  // With no version stored, the set-up makes the tables but leaves user_version at 0.
  QKDatabaseService::setupDatabase();
  fill(true);
  // The three forms take different paths to the same answer: the integer comparison, the text
  // through std::stoll, and the floating-point comparison. In the first pass the file still says
  // 0, so the stored value alone keeps the rows.
  for (const Json& stored : {Json(1), Json("1"), Json(1.0)}) {
    SCOPED_TRACE(stored.dump());
    defaults()->setObject(stored, QKDatabaseService::kDataBaseVersionKey);
    QKDatabaseService::checkDataBaseVersion();
    QKDatabaseService::setupDatabase();
    for (const char* table : kAllTables) EXPECT_EQ(qktest::rowCount(path(), table), 1) << table;
  }
  EXPECT_EQ(transferRebuilds_, 0);
}

TEST_F(QKDatabaseServiceTest, AnotherVersionRebuildsTheTablesOfTheEdition) {
  struct Case {
    const char* edition;
    Json stored;
    bool withPhotos;
  };
  // 2 is a readable but different version; "x" makes std::stoll throw, which counts as not
  // current. Both lead to a rebuild.
  for (const Case& c :
       {Case{"VersionPublic", Json(2), true}, Case{"VersionPublic", Json("x"), true},
        Case{"VersionPrivate", Json(2), false}}) {
    SCOPED_TRACE(std::string(c.edition) + " " + c.stored.dump());
    // Each case needs a new file, since the rows and the recorded version of the previous case
    // would change its result.
    removeFiles();
    transferRebuilds_ = 0;
    qktest::EditionScope edition(c.edition);
    // Both editions' tables with a row each: the private edition leaves the
    // photo table it does not have alone.
    qktest::EditionScope publicTables("VersionPublic");
    // Runs while the public scope is in force, so the photo table exists in the private case as
    // well.
    QKDBHelper::sharedDBHelper()->createAllTables();
    fill(true);
    {
      // Puts the case's own edition in force for the launch only, over the public scope used to
      // make the tables.
      qktest::EditionScope running(c.edition);
      defaults()->setObject(c.stored, QKDatabaseService::kDataBaseVersionKey);
      QKDatabaseService::checkDataBaseVersion();
      QKDatabaseService::setupDatabase();
      for (const char* table : kAllTables) {
        // Dropped and recreated tables are empty. The photo table keeps its row in the private
        // case, because the check skips it and the set-up drops nothing.
        bool untouched = !c.withPhotos && std::string(table) == "PhotoUploadedInfo";
        EXPECT_EQ(qktest::rowCount(path(), table), untouched ? 1 : 0) << table;
      }
    }
    EXPECT_EQ(transferRebuilds_, 1);
    EXPECT_EQ(defaults()->objectForKey(QKDatabaseService::kDataBaseVersionKey), Json(1));
  }
}

// The preferences hold the schema version and the first use, and can be
// damaged on their own: a launch after that keeps every row, in both
// editions.
TEST_F(QKDatabaseServiceTest, DamagedPreferencesKeepTheRows) {
  for (const char* name : {"VersionPublic", "VersionPrivate"}) {
    SCOPED_TRACE(name);
    qktest::EditionScope edition(name);
    const bool withPhotos = std::string(name) == "VersionPublic";
    removeFiles();
    transferRebuilds_ = 0;
    // A new installation.
    defaults()->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
    defaults()->removeObjectForKey(QKUnity::kIsFirstUseKey);
    // The first use is also recorded in a file outside the preferences, so removing the keys alone
    // would not make a new installation.
    std::filesystem::remove(platform::AppDirectories::home() / QKUnity::kFirstUseRecordFile);
    auto launch = [] {
      QKDatabaseService::checkDataBaseVersion();
      QKDatabaseService::setupDatabase();
    };
    launch();
    fill(withPhotos);
    // After the first launch the file itself carries the version, in both editions; the second
    // launch depends on it.
    EXPECT_EQ(qktest::querySql(path(), "PRAGMA user_version"),
              (std::vector<std::vector<std::string>>{{"1"}}));

    qktest::damageStandardPreferences();
    // Without this the test could pass for the wrong reason: a version still stored would decide
    // before the file's record is consulted.
    ASSERT_FALSE(defaults()->objectForKey(QKDatabaseService::kDataBaseVersionKey));
    launch();
    for (const std::string& table : editionTables(withPhotos)) {
      EXPECT_EQ(qktest::rowCount(path(), table), 1) << table;
    }
    // The one rebuild is that of the first launch. The second finds 1 in the file, stores it in
    // the preferences again and returns early.
    EXPECT_EQ(transferRebuilds_, 1);
    EXPECT_EQ(defaults()->objectForKey(QKDatabaseService::kDataBaseVersionKey), Json(1));
  }
}

// A file of an earlier version has the version in the preferences only: the
// check records it in the file, and the preferences can go from then on.
TEST_F(QKDatabaseServiceTest, TheVersionOfAnEarlierInstallationIsRecordedInTheFile) {
  qktest::EditionScope edition("VersionPublic");
  // The set-up without a check leaves tables with user_version 0, the state the next assertion
  // confirms.
  QKDatabaseService::setupDatabase();
  fill(true);
  ASSERT_EQ(qktest::querySql(path(), "PRAGMA user_version"),
            (std::vector<std::vector<std::string>>{{"0"}}));
  defaults()->setObject(Json(1), QKDatabaseService::kDataBaseVersionKey);
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(qktest::querySql(path(), "PRAGMA user_version"),
            (std::vector<std::vector<std::string>>{{"1"}}));

  qktest::damageStandardPreferences();
  // Now only the file's record is left to decide, and the rows survive because the check above
  // wrote it.
  QKDatabaseService::checkDataBaseVersion();
  for (const char* table : kAllTables) EXPECT_EQ(qktest::rowCount(path(), table), 1) << table;
  EXPECT_EQ(transferRebuilds_, 0);
}

TEST_F(QKDatabaseServiceTest, TheSetUpTakesOutThePasswordsOfEarlierVersions) {
  qktest::FastVerifiers fast;
  qktest::EditionScope edition("VersionPublic");
  // Makes the tables first, so that rows with passwords in the old form can be planted for the
  // second set-up to convert.
  QKDatabaseService::setupDatabase();
  const std::string obscured = QKUtil::rc4EncryptPassword("old-secret");
  qktest::runSql(path(),
                 "insert into UserLoginInfo values('u1','ann','" + obscured +
                     "','t','1');"
                     "insert into ShareInfo(fileName,userid,fileSharePass) values('/a','u1','" +
                     obscured + "')");
  qktest::runSql(QKUtil::getDatabaseFilePath(),
                 "insert into user values('id1','ann','" + obscured + "','t',NULL)");

  QKDatabaseService::setupDatabase();
  auto login = qktest::querySql(path(), "select password from UserLoginInfo");
  ASSERT_EQ(login.size(), 1u);
  // The login password is no longer readable from the column; what is there can only be checked
  // against a candidate.
  EXPECT_TRUE(QKDBSecrets::verifyPassword("old-secret", login[0][0]));
  EXPECT_EQ(qktest::querySql(path(), "select fileSharePass from ShareInfo"),
            (std::vector<std::vector<std::string>>{{""}}));
  EXPECT_EQ(qktest::querySql(QKUtil::getDatabaseFilePath(), "select password from user"),
            (std::vector<std::vector<std::string>>{{""}}));
  // The share password has to stay readable, so it moves to the secrets, under an account made
  // from the user and the file path, and its column is emptied.
  EXPECT_EQ(QKDBSecrets::secret(QKDBSecrets::kShareLinkPasswordService,
                                QKDBShareInfo::secretAccount("u1", "/a")),
            "old-secret");
}

}  // namespace

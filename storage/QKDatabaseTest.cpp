/*
 * Exercises the legacy task database on a file of its own: sign-ins, the list of users, deletion,
 * and what the calls give when the file does not exist. Passwords go in encrypted and come back
 * readable, while the row's column stays empty and the secret is kept under the user's id. Rows
 * are planted and inspected with SQL on the file, so that the class is not checked by itself. The
 * last test covers the time patterns that the sorting relies on.
 */
#include "storage/QKDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimeZone.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKStorageTesting.h"

namespace {

class QKDatabaseTest : public testing::Test {
 protected:
  // file_ has to be declared before database_, which takes its path from it.
  QKDatabaseTest() : file_("QKTask.db"), database_(file_.path()) {}
  // createDatabase() gives true only when it makes the file, so this also shows that each test
  // starts without one.
  void SetUp() override { ASSERT_TRUE(database_.createDatabase()); }

  qktest::DatabaseFile file_;
  QKDatabase database_;
};

TEST(QKDatabasePathTest, IsTheLegacyTaskDatabase) {
  EXPECT_EQ(QKDatabase().filePath(), QKUtil::getDatabaseFilePath());
}

TEST_F(QKDatabaseTest, CreatesBothTablesOnceOnly) {
  EXPECT_EQ(qktest::tablesIn(file_.path()), (std::set<std::string>{"user", "task"}));
  qktest::runSql(file_.path(), "insert into task(user_id) values('u')");
  // False means here that the file was there already; the row planted before shows that the second
  // call changed nothing.
  EXPECT_FALSE(database_.createDatabase());
  EXPECT_EQ(qktest::rowCount(file_.path(), "task"), 1);
}

TEST_F(QKDatabaseTest, ASignInKeepsItsIdAndChangesOnlyTimeAndPassword) {
  const std::string first = QKUtil::rc4EncryptPassword("first");
  auto id = database_.insertUserWithUserSlug("ann", first);
  ASSERT_TRUE(id);
  // The length of a UUID as text: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(id->size(), 36u);
  EXPECT_EQ(database_.uuidInDBWithUserSlug("ann"), id);
  // The time is kept to the second, and both sign-ins may fall into the same one. Setting it back
  // to 1999 makes the update visible.
  qktest::runSql(file_.path(), "update user set last_login_time = '19990101000000'");

  EXPECT_EQ(database_.insertUserWithUserSlug("ann", QKUtil::rc4EncryptPassword("second")), id);
  auto rows = qktest::querySql(file_.path(), "select id, name, password, reserved from user");
  // Still one row with the first id. The password column is empty although a password was given,
  // and reserved stays NULL.
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{*id, "ann", "", "NULL"}}));
  auto user = database_.getUserWithUserName("ann");
  ASSERT_TRUE(user);
  // Comes from the secrets, since the column was just shown to be empty.
  EXPECT_EQ(user->password, "second");
  EXPECT_NE(user->last_login_time, "19990101000000");
  EXPECT_FALSE(user->userId);

  // Without a kept password nothing is kept.
  ASSERT_TRUE(database_.insertUserWithUserSlug("ann", ""));
  EXPECT_EQ(database_.getUserWithUserName("ann")->password, "");
  // Signing in with an empty password also removes the secret kept by the sign-in before.
  EXPECT_FALSE(QKDBSecrets::secret(QKDBSecrets::kTaskUserPasswordService, *id));
}

TEST_F(QKDatabaseTest, ListsTheLatestSignInFirst) {
  // A present but empty list means that there are no users; no list at all means that the database
  // could not be read, as without its file.
  ASSERT_TRUE(database_.getAllUser());
  EXPECT_TRUE(database_.getAllUser()->empty());
  // The earlier sign-in is inserted first, so the order of insertion would give the wrong answer.
  // The times compare as text: '20250102120000' is greater than '20241230120000'.
  qktest::runSql(file_.path(),
                 "insert into user values('1','early','','20241230120000',NULL);"
                 "insert into user values('2','late','','20250102120000','r')");
  auto users = database_.getAllUser();
  ASSERT_TRUE(users);
  ASSERT_EQ(users->size(), 2u);
  EXPECT_EQ((*users)[0]->name, "late");
  EXPECT_EQ((*users)[0]->reserved, "r");
  EXPECT_EQ((*users)[1]->name, "early");

  auto unknown = database_.getUserWithUserName("nobody");
  // An unknown name gives a user without a name, not nothing; callers have to look at the name.
  ASSERT_TRUE(unknown);
  EXPECT_FALSE(unknown->name);
}

TEST_F(QKDatabaseTest, DeleteUserWithIdDeletesTheRowAndItsPassword) {
  auto id = database_.insertUserWithUserSlug("ann", QKUtil::rc4EncryptPassword("pw"));
  ASSERT_TRUE(id);
  // A second user shows that the deletion is limited to the given id.
  ASSERT_TRUE(database_.insertUserWithUserSlug("bob", ""));
  EXPECT_TRUE(database_.deleteUserWithId(*id));
  EXPECT_EQ(qktest::querySql(file_.path(), "select name from user"),
            (std::vector<std::vector<std::string>>{{"bob"}}));
  EXPECT_FALSE(QKDBSecrets::secret(QKDBSecrets::kTaskUserPasswordService, *id));
}

TEST(QKDatabaseNoFileTest, WithoutTheFileNothingIsGiven) {
  qktest::DatabaseFile file("QKTask.db");
  QKDatabase database(file.path());
  // createDatabase() was not called, and the insert must not make up for it: the list below is
  // still refused afterwards.
  EXPECT_FALSE(database.insertUserWithUserSlug("ann", ""));
  EXPECT_FALSE(database.getAllUser());
  EXPECT_FALSE(database.getUserWithUserName("ann"));
  EXPECT_FALSE(database.deleteUserWithId("x"));
}

// Around the new year the week-based year ("YYYY") is already the next
// one; the times the readers sort by use the calendar year.
TEST(QKDatabaseDateTest, OrderingTimesUseTheCalendarYear) {
  platform::NSDateFormatter formatter;
  // A fixed locale and time zone keep the expected texts independent of the machine's settings.
  formatter.setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
  formatter.setTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
  // 2024-12-30 12:00:00 UTC, in the first week of 2025.
  auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1735560000));
  struct Case {
    const char* pattern;
    const char* text;
  };
  // A week-based pattern would write 20251230120000 for this date, which sorts after
  // 20250102120000 although the day comes before it.
  for (const Case& c : {Case{QKDatabase::kLoginTimeFormat, "20241230120000"},
                        Case{QKDBTables::kRecentInfoDateFormat, "2024-12-30 12:00:00"},
                        Case{QKDBTables::kDownLoadInfoDateFormat, "2024-12-30 12:00"}}) {
    formatter.setDateFormat(c.pattern);
    EXPECT_EQ(formatter.stringFromDate(date), c.text);
  }
}

}  // namespace

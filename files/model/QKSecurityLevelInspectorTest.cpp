#include "files/model/QKSecurityLevelInspector.h"

#include <gtest/gtest.h>

#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "files/model/QKFileListModel.h"
#include "testing/ScopedOverride.h"
#include "transport/QKSession.h"

namespace {

using Files = QKSecurityLevelInspector::Files;

std::shared_ptr<QKFileListModel> fileIn(const char* nsid) {
  auto model = std::make_shared<QKFileListModel>();
  model->nsid = nsid;
  return model;
}

class QKSecurityLevelInspectorTest : public testing::Test {
 protected:
  // Answers as the test says, at once; twice when asked to.
  struct ScriptedGroupQuestion : QKSecurityLevelInspector::GroupQuestion {
    explicit ScriptedGroupQuestion(QKSecurityLevelInspectorTest& test) : test(test) {}
    void ask(const QKLoginModel& user,
             const Files& files,
             QKSecurityLevelInspector::Completion answer) override {
      test.asked_.push_back(files.size());
      test.askedFor_.push_back(user.userId.value_or(""));
      answer(test.pass_, test.pass_ ? std::nullopt : std::optional<std::string>("denied"));
      if (test.answerTwice_) answer(true, std::nullopt);
    }
    QKSecurityLevelInspectorTest& test;
  };

  // The inspector the class operations ask through: the test's own, asking
  // the scripted question.
  static std::shared_ptr<QKSecurityLevelInspector> scriptedInspector(QKSecurityLevelInspectorTest& test) {
    auto inspector = std::make_shared<QKSecurityLevelInspector>();
    inspector->setGroupQuestion(std::make_shared<ScriptedGroupQuestion>(test));
    return inspector;
  }

  std::vector<std::string> inspect(const Files& files) {
    std::vector<std::string> said;
    QKSecurityLevelInspector::inspectFiles(
        files, [&](bool pass, const std::optional<std::string>& message) {
          said.push_back(std::string(pass ? "YES" : "NO") + (message ? " " + *message : ""));
        });
    return said;
  }

  bool pass_ = true;
  bool answerTwice_ = false;
  std::vector<size_t> asked_;
  std::vector<std::string> askedFor_;

 private:
  // The tenant's switch the tests set, put back after them.
  const qktest::ScopedOverride<bool> switch_{
      [] { return QKTenantCapability::sharedInstance().securityLevelEnable; },
      [](bool enable) { QKTenantCapability::sharedInstance().securityLevelEnable = enable; }};
  const qktest::ScopedOverride<std::shared_ptr<QKSecurityLevelInspector>> installed_{
      &QKSecurityLevelInspector::installShared, scriptedInspector(*this)};
};

TEST_F(QKSecurityLevelInspectorTest, TheTenantSwitchDecidesWhetherToAsk) {
  QKTenantCapability::sharedInstance().securityLevelEnable = false;
  pass_ = false;
  EXPECT_EQ(inspect({fileIn("1")}), std::vector<std::string>{"YES"});  // before returning
  EXPECT_TRUE(asked_.empty());

  QKTenantCapability::sharedInstance().securityLevelEnable = true;
  EXPECT_EQ(inspect({}), std::vector<std::string>{"NO No file to delete."});
  EXPECT_EQ(inspect({nullptr}), std::vector<std::string>{"NO No file to delete."});
  EXPECT_TRUE(asked_.empty());
  // The whole selection goes to the question, whose answer counts once.
  answerTwice_ = true;
  EXPECT_EQ(inspect({fileIn("1"), fileIn("2")}), std::vector<std::string>{"NO denied"});
  EXPECT_EQ(asked_, std::vector<size_t>{2});
  pass_ = true;
  EXPECT_EQ(inspect({fileIn("1")}), std::vector<std::string>{"YES"});

  // No installed question: nothing passes unasked.
  QKSecurityLevelInspector::sharedInspector().setGroupQuestion(nullptr);
  EXPECT_EQ(inspect({fileIn("1")}), std::vector<std::string>{"NO"});
  QKSecurityLevelInspector::inspectFiles({fileIn("1")}, nullptr);  // no block is allowed
}

// A caller handed a session asks by that session's switch and for its
// user, whatever the process's signed-in session says.
TEST_F(QKSecurityLevelInspectorTest, TheHandedSessionsSwitchDecidesForItsUser) {
  auto session = std::make_shared<QKSession>();
  QKLoginModel::of(*session).userId = "20002";
  for (const bool processLevels : {false, true}) {
    SCOPED_TRACE(processLevels ? "the process's levels on" : "the process's levels off");
    QKTenantCapability::sharedInstance().securityLevelEnable = processLevels;
    asked_.clear();
    askedFor_.clear();
    pass_ = false;
    std::vector<std::string> said;
    const auto record = [&](bool pass, const std::optional<std::string>& message) {
      said.push_back(std::string(pass ? "YES" : "NO") + (message ? " " + *message : ""));
    };
    QKTenantCapability::of(*session).securityLevelEnable = false;
    QKSecurityLevelInspector::inspectFiles({fileIn("1")}, *session, record);
    EXPECT_EQ(said, std::vector<std::string>{"YES"});  // before returning
    EXPECT_TRUE(asked_.empty());

    QKTenantCapability::of(*session).securityLevelEnable = true;
    QKSecurityLevelInspector::inspectFiles({fileIn("1")}, *session, record);
    QKSecurityLevelInspector::inspectFiles({}, *session, record);
    EXPECT_EQ(said, (std::vector<std::string>{"YES", "NO denied", "NO No file to delete."}));
    EXPECT_EQ(askedFor_, std::vector<std::string>{"20002"});
    QKSecurityLevelInspector::inspectFiles({fileIn("1")}, *session, nullptr);  // no block is allowed
  }
}

}  // namespace

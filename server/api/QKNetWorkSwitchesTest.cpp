/*
 * Drives the switch, privilege and file-check calls of the QKNetWork facade against a reference
 * server and checks both the answers and the requests behind them. A test scripts the server's
 * state or injects a fault and then calls the facade. The block it passes writes what it heard as
 * a short text into a BlockCalls, and settle() runs the main queue until the answer is in. The
 * test then compares the text, the thread and the parameters sent. Login, tenant and privilege
 * objects are shared singletons, so tests preset the values they depend on, and several put them
 * back at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKTenantCapability.h"
#include "files/model/QKDcModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "files/model/QKSpaceNode.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsMedia.h"

// A namespace of its own: the folder's tests are compiled together.
namespace switches_test {

using nlohmann::json;
using qktest::BlockCalls;
using qktest::RefEdition;
using qktest::RefFault;
using Body = RefFault::Body;
using Files = std::vector<std::shared_ptr<QKFileListModel>>;

// The result starts with a space so that it can be appended directly to a flag: "NO" with code
// "1001" reads "NO 1001". A network error is told by its type before its code is looked at, and an
// error without a code shows as "?", which keeps it apart from no error at all.
std::string errorCode(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return " network";
  return " " + error->code.value_or("?");
}
// A bare "NO" therefore means a failure that came without an error object, which is a different
// outcome from "NO 1006". The tables below rely on that difference.
std::string flagText(bool success, const std::shared_ptr<ErrorInfo>& error) {
  return (success ? "YES" : "NO") + errorCode(error);
}
const char* yesNo(bool value) {
  return value ? "YES" : "NO";
}

// The file's own id comes first and the id of its space second: file("1", "9") is file 1 in space
// 9. Both are texts, so swapping them compiles and shows up only in the requests.
std::shared_ptr<QKFileListModel> file(const char* neid, const char* nsid) {
  auto model = std::make_shared<QKFileListModel>();
  model->neid = neid;
  model->nsid = nsid;
  return model;
}

// The result of a blocking call made where it may block: off the main queue.
template <class R>
R offMain(const std::function<R()>& call) {
  // R must be default constructible, since the result exists before the worker fills it. For an
  // optional the starting value is nullopt, for a bool it is false.
  R result{};
  std::thread worker([&] { result = call(); });
  // The join makes the captures by reference valid and the result readable. It also holds the
  // calling thread, so a call that needed the main queue to run in order to finish would hang here
  // when the caller is the main thread.
  worker.join();
  return result;
}

// Adds the waiting and the watermark text to the wire fixture. The suite is parameterised by
// edition, so each expectation has to hold for both editions named at the end.
class QKNetWorkSwitchesTest : public qktest::FacadeWireTest {
 protected:
  // Waits for the calls to settle: the first has come, and nothing more
  // comes while the main queue runs dry.
  void settle(const BlockCalls& calls) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers must therefore
    // cope with an empty list afterwards, as waterMark() does. The second pump gives a surplus
    // answer the chance to arrive, so that a comparison with a one-element list can catch it.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.said.empty(); }));
    qktest::pumpUntilIdle();
  }

  // Replaces the whole list of entries; nothing is merged with what an earlier case stored.
  void setConfigs(json items) { server().setState("configs", std::move(items)); }

  // Makes one watermark request and folds the answer into a text: success and error, enabled,
  // download, then the watermark text. The text is quoted so that an empty one reads "" and an
  // absent one nil. EXPECT is used here because gtest's ASSERT macros need a function returning
  // void.
  std::string waterMark() {
    BlockCalls calls;
    facade_->waterMarkServerInfoWithCompletion(
        [&](bool success, const std::shared_ptr<ErrorInfo>& error, bool enabled, bool download,
            const std::optional<std::string>& text) {
          calls.add(flagText(success, error) + " " + yesNo(enabled) + " " + yesNo(download) + " " +
                    (text ? "\"" + *text + "\"" : "nil"));
        });
    settle(calls);
    EXPECT_EQ(calls.said.size(), 1u);
    return calls.said.empty() ? "" : calls.said[0];
  }
};

TEST_P(QKNetWorkSwitchesTest, TheWatermarkReplyTable) {
  struct Case {
    const char* name;
    json configs;
    const char* said;
  };
  // Entries are matched by the exact name, including the spelling "wartermark_text". In the
  // overriding case is_open_watermark is first true and then "false", so download ends as NO; the
  // number 12 comes out as the text "12"; and as no watermark_enable entry is there, enabled stays
  // NO. With a list, even an empty one, the call succeeds with both flags off and an empty text.
  // An object in its place makes the call fail with a nil text.
  const Case cases[] = {
      {"only the feature switch", json::parse(R"([{"name":"watermark_enable","value":true}])"),
       "YES YES NO \"\""},
      {"all three", json::parse(R"([{"name":"watermark_enable","value":"1"},
                       {"name":"is_open_watermark","value":true},
                       {"name":"wartermark_text","value":"Confidential"},
                       {"name":"custom_nodes_sort","value":[]}])"),
       "YES YES YES \"Confidential\""},
      {"a later entry overrides", json::parse(R"([{"name":"is_open_watermark","value":true},
                       {"name":"is_open_watermark","value":"false"},
                       {"name":"wartermark_text","value":12}])"),
       "YES NO NO \"12\""},
      {"entries of other kinds are skipped",
       json::parse(
           R"([7,"watermark_enable",{"value":true},{"name":"watermark_enable","value":"yes"}])"),
       "YES YES NO \"\""},
      {"no entries", json::array(), "YES NO NO \"\""},
      {"an object instead of a list", json{{"name", "watermark_enable"}, {"value", true}},
       "NO NO NO nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setConfigs(c.configs);
    EXPECT_EQ(waterMark(), c.said);
    auto last = server().lastRequest();
    ASSERT_TRUE(last);
    // The lookup asks for the whole configuration: config_id goes out as an empty parameter and no
    // name is sent, unlike the single-entry lookups of the blocking calls further down.
    EXPECT_EQ(last->endpoint, "config.get");
    EXPECT_EQ(received(), (qktest::SessionParams{{"config_type", "0"}, {"config_id", ""}}));
  }
  // Each call gets its own injected fault, so the second injection decides the second answer. In
  // both failures the flags fall back to NO and the text to nil.
  server().injectFault("/v2/config/get", RefFault::withBody(Body::NotJSON));
  EXPECT_EQ(waterMark(), "NO 1001 NO NO nil") << "the transport's error for a page";
  server().injectFault("/v2/config/get", RefFault::withBody(Body::ServiceError));
  EXPECT_EQ(waterMark(), "NO server error NO NO nil");
}

TEST_P(QKNetWorkSwitchesTest, TheEODSwitchIsOnWhateverTheWatermarkAnswers) {
  setConfigs(json::parse(R"([{"name":"watermark_enable","value":true}])"));
  // The good reply comes first and the failing one second. The entry watermark_enable stays true
  // in both rounds, so enabled turning NO in the second is the work of the fault alone.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    if (fails) server().injectFault("/v2/config/get", RefFault::withBody(Body::ServiceError));
    BlockCalls calls;
    facade_->waterMarkAndEODStatusOfServerWithCompletion(
        [&](bool success, const std::shared_ptr<ErrorInfo>& error, bool enabled, bool,
            const std::optional<std::string>&, bool eod) {
          // The download flag and the text are left out because the watermark table already covers
          // them. A failure reads "NO server error NO EOD YES": the last flag stays on while the
          // others fall.
          calls.add(flagText(success, error) + " " + yesNo(enabled) + " EOD " + yesNo(eod));
        });
    settle(calls);
    EXPECT_EQ(calls.said,
              std::vector<std::string>{fails ? "NO server error NO EOD YES" : "YES YES EOD YES"});
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
  }
}

// Three attempts against a server that always fails: three requests, one
// after the other, and one answer, the third failure.
TEST_P(QKNetWorkSwitchesTest, TheUserConfigurationRetriesAsOftenAsAsked) {
  struct Case {
    long attempts;
    int failures;  // of the server, before it answers
    size_t requests;
    bool answered, succeeded;
  };
  // With {3, 2, 3} the first two attempts use up both failures and the third succeeds, so the
  // answer carries no error. With {3, 0, 1} the first success ends the attempts. With {1, 100, 1}
  // a single attempt is not repeated. Zero attempts send nothing, yet the block is still called,
  // with a null response.
  const Case cases[] = {
      {3, 100, 3, true, false}, {3, 2, 3, true, true},   {3, 0, 1, true, true},
      {1, 100, 1, true, false}, {0, 0, 0, false, false},
  };
  server().setState("user_configs", json::array({{{"config_type", 1},
                                                  {"config_id", "1"},
                                                  {"name", "delivery_need_pwd"},
                                                  {"values", json::array({1})}}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.attempts) + " attempts, " + std::to_string(c.failures) +
                 " failures");
    // Needed between cases: after the first one, 3 of its 100 failures are spent and 97 are still
    // waiting, which would spoil the cases meant to succeed.
    server().clearFaults();
    server().clearRequests();
    if (c.failures) {
      server().injectFault("/v2/config/get", RefFault::withBody(Body::ServiceError), c.failures);
    }
    // Null responses are stored too, so the size counts calls of the block and not useful answers.
    // The case with zero attempts depends on this to see its one null answer.
    std::vector<std::shared_ptr<QKConfigResponse>> answers;
    std::vector<bool> onMain;
    facade_->requestUserConfigWithRetryTimes(
        c.attempts, [&](const std::shared_ptr<QKConfigResponse>& response) {
          answers.push_back(response);
          onMain.push_back(platform::isMainThread());
        });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !answers.empty(); }));
    // Waiting for the first answer is not enough to prove there is only one; a further answer or
    // attempt still queued comes out here, before the counts are compared.
    qktest::pumpUntilIdle();
    ASSERT_EQ(answers.size(), 1u) << "one answer, however many attempts";
    EXPECT_EQ(onMain, std::vector<bool>{true});
    // "Answered" means that a response object came at all. A response carrying an error counts as
    // answered but not as succeeded.
    EXPECT_EQ(static_cast<bool>(answers[0]), c.answered);
    if (answers[0]) {
      EXPECT_EQ(!answers[0]->errorInfo, c.succeeded);
    }
    const auto sent = server().requestsTo("/v2/config/get");
    ASSERT_EQ(sent.size(), c.requests);
    // Every attempt must repeat the same parameters, so the retries are checked as well as the
    // first request. This lookup names no entry.
    for (const auto& request : sent) {
      EXPECT_EQ(request.parameter("config_type"), "1");
      EXPECT_EQ(request.parameter("config_id"), "1");
      EXPECT_FALSE(request.parameter("name"));
    }
  }
}

TEST_P(QKNetWorkSwitchesTest, TheTenantsClassificationSwitch) {
  struct Case {
    const char* name;
    json switches;
    std::optional<RefFault> fault;
    const char* said;
    bool enabled;
  };
  // The switch is read from a boolean or from the text "1", and an absent key means off. The two
  // faulty cases script the switch as true, so ending up disabled shows that the error, and not
  // the stored value, decided.
  const Case cases[] = {
      {"on", {{"security_classification_switch", true}}, std::nullopt, "", true},
      {"on as text", {{"security_classification_switch", "1"}}, std::nullopt, "", true},
      {"off", {{"security_classification_switch", false}}, std::nullopt, "", false},
      {"absent", json::object(), std::nullopt, "", false},
      {"error reply",
       {{"security_classification_switch", true}},
       RefFault::withBody(Body::ServiceError),
       " server error",
       false},
      {"not JSON",
       {{"security_classification_switch", true}},
       RefFault::withBody(Body::NotJSON),
       " 1001",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite of the expected value, so a switch that was never written fails the
    // case. For the two faulty replies this means going from on to off: a failed request turns the
    // switch off instead of leaving it alone.
    QKTenantCapability::sharedInstance().securityLevelEnable = !c.enabled;
    server().setState("security_switches", c.switches);
    if (c.fault) server().injectFault("/v2/security/switch/get", *c.fault);
    BlockCalls calls;
    facade_->requestTenantCapabilities("1", "10001", [&](const std::shared_ptr<ErrorInfo>& error) {
      // The singleton is read inside the block and not after settle(), because the order is what
      // matters: a caller may act on the switch as soon as its block runs.
      calls.add(errorCode(error) + (QKTenantCapability::sharedInstance().securityLevelEnable
                                        ? " enabled"
                                        : " disabled"));
    });
    settle(calls);
    EXPECT_EQ(calls.said, std::vector<std::string>{std::string(c.said) +
                                                   (c.enabled ? " enabled" : " disabled")})
        << "the switch is written before the block hears";
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    EXPECT_EQ(received(), (qktest::SessionParams{{"account_id", "1"}, {"uid", "10001"}}));
  }
  // The capability object is shared by the whole process, so the switch is put back to off for the
  // tests that run later.
  QKTenantCapability::sharedInstance().securityLevelEnable = false;
}

// Every space the files lie in is asked about its own files; all must pass.
TEST_P(QKNetWorkSwitchesTest, ThePermissionCheckAsksEverySpaceOfTheFiles) {
  struct Case {
    const char* name;
    Files files;
    json denied;
    std::optional<RefFault> fault;
    const char* said;
    // One pair for each request expected. The neids of a space are joined by commas in the order
    // of the selection.
    std::vector<std::pair<std::string, std::string>> asked;  // nsid, neids
  };
  // Files 1 and 3 lie in space 9 and file 2 in space 8, so two requests are expected: nsid 9 with
  // "1,3" and nsid 8 with "2". The null entry is skipped and must not lead to a request of its
  // own.
  const Files twoSpaces = {file("1", "9"), file("2", "8"), file("3", "9"), nullptr};
  // When file 2 is denied, space 9 still passes but the combined answer is NO, without an error,
  // since a refusal is a valid reply. Error replies, unreadable replies and a lost connection also
  // answer NO and carry their error along. A flag sent as a text is accepted.
  const Case cases[] = {
      {"two spaces, all allowed",
       twoSpaces,
       json::array(),
       std::nullopt,
       "YES",
       {{"9", "1,3"}, {"8", "2"}}},
      {"a file of the second space denied",
       twoSpaces,
       json::array({"2"}),
       std::nullopt,
       "NO",
       {{"9", "1,3"}, {"8", "2"}}},
      {"one space", {file("5", "7")}, json::array(), std::nullopt, "YES", {{"7", "5"}}},
      {"an error reply",
       {file("5", "7")},
       json::array(),
       RefFault::withBody(Body::ServiceError),
       "NO server error",
       {{"7", "5"}}},
      {"not JSON",
       {file("5", "7")},
       json::array(),
       RefFault::withBody(Body::NotJSON),
       "NO 1001",
       {{"7", "5"}}},
      {"the flag as a text",
       {file("5", "7")},
       json::array(),
       RefFault::withBody(Body::WrongTypes),
       "YES",
       {{"7", "5"}}},
      {"a dropped connection",
       {file("5", "7")},
       json::array(),
       RefFault::dropped(),
       "NO network",
       {{"7", "5"}}},
  };
  QKLoginModel user;
  user.userId = "10001";
  user.accountId = "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests are counted for each case, so those of the previous case have to go. The list of
    // denied files is replaced for the same reason.
    server().clearRequests();
    server().clearFaults();
    server().setState("operate_denied", c.denied);
    if (c.fault) server().injectFault("/v2/security/file/is_enable_operate", *c.fault);
    BlockCalls calls;
    facade_->currentUser(user, c.files, [&](bool allowed, const std::shared_ptr<ErrorInfo>& error) {
      calls.add(flagText(allowed, error));
    });
    settle(calls);
    EXPECT_EQ(calls.said, std::vector<std::string>{c.said});
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    std::vector<std::pair<std::string, std::string>> asked;
    for (const auto& request : server().requestsTo("/v2/security/file/is_enable_operate")) {
      asked.emplace_back(request.parameter("nsid").value_or(""),
                         request.parameter("neids").value_or(""));
      EXPECT_EQ(request.parameter("uid"), "10001");
      EXPECT_EQ(request.parameter("account_id"), "1");
    }
    // Both sides are sorted because the order in which the spaces are asked is left open. The
    // order of the ids inside one "neids" value is still compared exactly.
    std::sort(asked.begin(), asked.end());
    auto expected = c.asked;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
  }

  server().clearRequests();
  // A list holding only a null file counts as empty. The check answers before the call returns, so
  // the result is compared without settle(), and the error carries a message for the user.
  for (const Files& none : {Files{}, Files{nullptr}}) {
    BlockCalls calls;
    facade_->currentUser(user, none, [&](bool allowed, const std::shared_ptr<ErrorInfo>& error) {
      calls.add(flagText(allowed, error) + " " + (error ? error->message.value_or("") : ""));
    });
    EXPECT_EQ(calls.said, std::vector<std::string>{"NO  No file to check."}) << "at once";
  }
  EXPECT_EQ(server().requestCount(), 0u);
}

// The file model's security-level check goes through the facade: one
// request per namespace of the selection, passing only when all pass.
TEST_P(QKNetWorkSwitchesTest, TheSecurityLevelCheckOfTheFileModelAsksEveryNamespace) {
  // The inspector is handed no user, so the test sets the ids on the shared login model and keeps
  // the old values to put back afterwards.
  QKLoginModel& login = QKLoginModel::shardStance();
  const auto savedUser = login.userId;
  const auto savedAccount = login.accountId;
  login.userId = "10001";
  login.accountId = "1";
  // Turned on for the inspector's run and off again at the end, since other tests share the same
  // object.
  QKTenantCapability::sharedInstance().securityLevelEnable = true;
  const Files selection = {file("1", "9"), file("2", "8"), file("3", "9")};
  for (const bool denySecond : {false, true}) {
    SCOPED_TRACE(denySecond ? "one namespace denied" : "all allowed");
    server().clearRequests();
    // Denying file 2 affects only namespace 8. The answer becomes NO although namespace 9 passes,
    // and both namespaces are still expected among the requests.
    server().setState("operate_denied", denySecond ? json::array({"2"}) : json::array());
    BlockCalls calls;
    QKSecurityLevelInspector::inspectFiles(
        selection, [&](bool pass, const std::optional<std::string>&) { calls.add(yesNo(pass)); });
    settle(calls);
    EXPECT_EQ(calls.said, std::vector<std::string>{denySecond ? "NO" : "YES"});
    std::vector<std::string> nsids;
    for (const auto& request : server().requestsTo("/v2/security/file/is_enable_operate")) {
      nsids.push_back(request.parameter("nsid").value_or(""));
    }
    std::sort(nsids.begin(), nsids.end());
    EXPECT_EQ(nsids, (std::vector<std::string>{"8", "9"}));
  }
  // The test body has only EXPECT checks before this point, and a failed ASSERT inside settle()
  // does not end the test, so the shared values are restored even when a round fails.
  QKTenantCapability::sharedInstance().securityLevelEnable = false;
  login.userId = savedUser;
  login.accountId = savedAccount;
}

// The data-loss-prevention check of a download: what the server scripted
// comes back in the reply as it was sent, the neids as one JSON list.
TEST_P(QKNetWorkSwitchesTest, TheLeakCheckOfADownloadHandsTheServersWarningOn) {
  struct Case {
    const char* name;
    json warning;
    Files files;
    const char* said;
    std::optional<std::string> sentNeids;  // none: no request
  };
  // The text and warnType of this warning must reach the caller through the body of the reply,
  // because the error itself only says dlp_forbidden.
  const json toast = {{"message", "Contains ID numbers"}, {"extra_info", {{"warnType", "toast"}}}};
  // A warning limited to file 7 does not concern file 1, so that check passes. An empty warning
  // object still refuses, which sets it apart from null, where there is no warning. An empty
  // selection or one of null files only fails with -10002 before a request is sent.
  const Case cases[] = {
      {"no warning", nullptr, {file("1", "9"), file("2", "9")}, "YES", std::string(R"(["1","2"])")},
      {"a toast warning", toast, {file("1", "9")},
       "NO dlp_forbidden message Contains ID numbers warnType toast", std::string(R"(["1"])")},
      {"a warning for other files only", json{{"message", "x"}, {"neids", {"7"}}},
       {file("1", "9")}, "YES", std::string(R"(["1"])")},
      {"a refusal without message or extra_info", json::object(), {file("1", "9")},
       "NO dlp_forbidden", std::string(R"(["1"])")},
      {"no files", nullptr, {}, "NO -10002", std::nullopt},
      {"an absent file only", nullptr, {nullptr}, "NO -10002", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState(qktest::kRefDLPWarningKey, c.warning);
    server().clearRequests();
    BlockCalls calls;
    facade_->checkDLPStateWithFileModels(
        c.files, [&](bool succeeded, const std::shared_ptr<HttpResponse>& reply) {
          std::string said = flagText(succeeded, reply ? reply->errorInfo : nullptr);
          // The body is read only for a refusal, and each part only if it is there. The refusal
          // without message or extra_info therefore gives just "NO dlp_forbidden".
          if (!succeeded && reply && reply->responseObject) {
            const json& body = *reply->responseObject;
            if (body.contains("message")) said += " message " + body["message"].get<std::string>();
            if (body.contains("extra_info")) {
              said += " warnType " + body["extra_info"].value("warnType", "");
            }
          }
          calls.add(said);
        });
    settle(calls);
    EXPECT_EQ(calls.said, std::vector<std::string>{c.said});
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    const auto sent = server().requestsTo("/v2/dlp/check");
    // For an empty selection the proof is that no request was made, and there are no parameters
    // left to compare.
    if (!c.sentNeids) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameter("neids").value_or(""), *c.sentNeids);
  }
  // Null means no warning; this takes the last scripted one out of the server's state.
  server().setState(qktest::kRefDLPWarningKey, nullptr);
}

TEST_P(QKNetWorkSwitchesTest, OfflineDocumentControlOfTheUserAndOfFiles) {
  // File 2 is the only managed one. Asking about files 1 and 2 together gives YES for the
  // selection, while asking about file 1 alone gives NO.
  server().setState("odc_managed", json::array({"2"}));
  struct Case {
    const char* name;
    std::function<void(QKNetWork::ODCManagedCompletion)> ask;
    const char* said;
    std::optional<std::string> sentNeids;  // none: no request
  };
  // Each answer holds two flags: whether the call succeeded and whether the document control
  // applies. Without a file both are NO, no error is given and nothing is sent. That failure must
  // not be taken for the "YES NO" of a file that is known to be unmanaged.
  const Case cases[] = {
      {"the user", [&](auto done) { facade_->userODCManagedWithCompletion(done); }, "YES YES",
       std::string()},
      {"a managed file among others",
       [&](auto done) {
         facade_->userODCManagedWithFileModels({file("1", "9"), file("2", "9")}, done);
       },
       "YES YES", std::string(R"(["1","2"])")},
      {"one file", [&](auto done) { facade_->userODCManagedWithFileModel(file("1", "9"), done); },
       "YES NO", std::string(R"(["1"])")},
      {"no files", [&](auto done) { facade_->userODCManagedWithFileModels({}, done); }, "NO NO",
       std::nullopt},
      {"no file", [&](auto done) { facade_->userODCManagedWithFileModel(nullptr, done); }, "NO NO",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    BlockCalls calls;
    c.ask([&](bool success, const std::shared_ptr<ErrorInfo>& error, bool managed) {
      calls.add(flagText(success, error) + " " + yesNo(managed));
    });
    settle(calls);
    EXPECT_EQ(calls.said, std::vector<std::string>{c.said});
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    const auto sent = server().requestsTo("/v2/odc/user/managed");
    if (!c.sentNeids) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    // The question about the user names no file; a missing parameter and an empty one read the
    // same here. For files the ids go as one JSON list under "neid", even when there is just one.
    EXPECT_EQ(sent[0].parameter("neid").value_or(""), *c.sentNeids);
  }
}

TEST_P(QKNetWorkSwitchesTest, DataCentresPassTheGateFirst) {
  server().setState(
      "data_centers",
      json::parse(R"([{"id":"dc-1","alias":"HybridCloud"},{"id":"dc-2","alias":"East"}])"));
  // Returns all recorded answers instead of the first, so that a second call of the block would
  // fail the comparison. A nil list adds nothing to the text.
  auto ask = [&] {
    BlockCalls calls;
    facade_->requestDataCenterListWithCompletion(
        [&](bool success, const std::shared_ptr<ErrorInfo>& error,
            const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list) {
          std::string text = flagText(success, error);
          if (list) {
            for (const auto& dc : *list)
              text += " " + dc->dcId.value_or("") + "=" + dc->alias.value_or("");
          }
          calls.add(text);
        });
    settle(calls);
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    return calls.said;
  };
  EXPECT_EQ(ask(), std::vector<std::string>{"YES dc-1=HybridCloud dc-2=East"});
  // This endpoint takes "accountId", whereas the tenant and permission requests send "account_id".
  EXPECT_EQ(received(), (qktest::SessionParams{{"accountId", "1"}, {"uid", "10001"}}));

  // The good list is kept, wrapped in an object for one call, and then put back, because the last
  // comparison of this test reads it from the server's state again.
  const json list = server().state("data_centers");
  server().setState("data_centers", {{"list", list}});
  EXPECT_EQ(ask(), std::vector<std::string>{"NO -10001"}) << "a list that is no list";
  server().setState("data_centers", list);

  server().clearRequests();
  // Offline the answer is a bare "NO" with no error object, unlike the other operations, which
  // report 1006. The lower-level call hands its block a null response in the same situation.
  setOnline(false);
  EXPECT_EQ(ask(), std::vector<std::string>{"NO"});
  std::vector<std::shared_ptr<SessionResponse>> results;
  facade_->getDcListWithAccountId(
      "1", "10001", [&](const std::shared_ptr<SessionResponse>& r) { results.push_back(r); });
  qktest::pumpUntilIdle();
  EXPECT_EQ(results, std::vector<std::shared_ptr<SessionResponse>>{nullptr});
  EXPECT_EQ(server().requestCount(), 0u) << "the gate sends nothing";
  EXPECT_TRUE(QKHUDHelper::lastToastMessage()) << "the gate's toast";

  setOnline(true);
  // The null answer of the offline call is still in the list. Left there, it would satisfy the
  // wait below at once, and results[0] would be that old null.
  results.clear();
  facade_->getDcListWithAccountId(
      "1", "10001", [&](const std::shared_ptr<SessionResponse>& r) { results.push_back(r); });
  ASSERT_TRUE(qktest::pumpUntil([&] { return !results.empty(); }));
  ASSERT_TRUE(results[0]);
  EXPECT_FALSE(results[0]->errorInfo);
  // This call hands over the reply's JSON as the server sent it; the list call above it turns the
  // same data into QKDcModel objects.
  EXPECT_EQ(results[0]->responseObject, server().state("data_centers"));
}

// The blocking requests, made off the main queue where they may wait.
TEST_P(QKNetWorkSwitchesTest, TheSpaceOrderAndTheApprovalSwitch) {
  setConfigs(json::parse(R"([
      {"name":"custom_nodes_sort","value":[{"id":"share_in","name":"In"},{"id":"self","name":"x"},
                                           "junk",{"id":"ent","name":"Firm"}]},
      {"name":"is_open_approve","value":true}])"));
  // The entry "junk" is no object and is dropped, while the three others keep their positions.
  // This order is the point of the call, so the ids are compared unsorted.
  auto nodes = offMain<std::optional<std::vector<std::shared_ptr<QKSpaceNode>>>>(
      [&] { return facade_->syncCustomNodeSortInfo(); });
  ASSERT_TRUE(nodes);
  std::vector<std::string> ids;
  for (const auto& node : *nodes) ids.push_back(node->spaceId.value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{"share_in", "self", "ent"})) << "the server's order";
  // Single entries are asked for by name and with config_id "0". Checking right after each call
  // matters, as received() is expected to show the request just made.
  EXPECT_EQ(received(),
            (qktest::SessionParams{
                {"config_type", "0"}, {"config_id", "0"}, {"name", "custom_nodes_sort"}}));
  EXPECT_TRUE(offMain<bool>([&] { return facade_->syncRequestApproveEnable(); }));
  EXPECT_EQ(received(),
            (qktest::SessionParams{
                {"config_type", "0"}, {"config_id", "0"}, {"name", "is_open_approve"}}));

  struct Failure {
    const char* name;
    json configs;
    std::optional<RefFault> fault;
  };
  // None of these gives an empty list: the node order comes back as nullopt, so a caller can tell
  // "no order known" from an order without nodes. The approval switch has no such third value and
  // reads NO in every case.
  const Failure failures[] = {
      {"not configured", json::array(), std::nullopt},
      {"value of another kind", json::parse(R"([{"name":"custom_nodes_sort","value":"ent"},
                                               {"name":"is_open_approve","value":[1]}])"),
       std::nullopt},
      {"error reply", json::array(), RefFault::withBody(Body::ServiceError)},
      {"not JSON", json::array(), RefFault::withStatus(200, Body::NotJSON)},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    setConfigs(f.configs);
    // Two faults, one for each of the two blocking calls below. With one, the second call would
    // get a normal reply and its failure would go untested.
    if (f.fault) server().injectFault("", *f.fault, 2);
    EXPECT_FALSE(offMain<std::optional<std::vector<std::shared_ptr<QKSpaceNode>>>>(
        [&] { return facade_->syncCustomNodeSortInfo(); }));
    EXPECT_FALSE(offMain<bool>([&] { return facade_->syncRequestApproveEnable(); }));
    server().clearFaults();
  }

  // Offline the request layer answers at once; the approval switch is NO.
  setConfigs(json::parse(R"([{"name":"is_open_approve","value":true}])"));
  // The count starts at zero here and is not cleared again, so the later checks cover the offline
  // call and the three calls on the main thread together. The stored approval value is true, which
  // means the NO below comes from being offline.
  server().clearRequests();
  setOnline(false);
  EXPECT_FALSE(offMain<bool>([&] { return facade_->syncRequestApproveEnable(); }));
  EXPECT_EQ(server().requestCount(), 0u);
  // The connection has to be back before the main-thread calls. Otherwise their zero requests
  // could be explained by being offline and would prove nothing about the thread.
  setOnline(true);

  // The main queue never waits: there the blocking forms answer their
  // failure value at once, sending nothing.
  EXPECT_FALSE(facade_->syncRequestApproveEnable());
  EXPECT_FALSE(facade_->syncCustomNodeSortInfo());
  EXPECT_FALSE(facade_->syncRequestRolePrivileges());
  EXPECT_EQ(server().requestCount(), 0u);
}

TEST_P(QKNetWorkSwitchesTest, RolePrivilegesAsTheirHolderReadsThem) {
  struct Case {
    const char* name;
    json abilities;
    std::optional<RefFault> fault;
    std::optional<json> privileges;
  };
  // Only a real list under userPrivileges counts. A text such as "100" or a missing key gives nil,
  // just like a failed request, so the holder cannot tell these cases apart.
  const Case cases[] = {
      {"a list", {{"userPrivileges", {100, 117}}, {"role", "admin"}}, std::nullopt, json{100, 117}},
      {"no list", {{"userPrivileges", "100"}}, std::nullopt, std::nullopt},
      {"missing", json::object(), std::nullopt, std::nullopt},
      {"error reply",
       {{"userPrivileges", {100}}},
       RefFault::withBody(Body::ServiceError),
       std::nullopt},
      {"not JSON",
       {{"userPrivileges", {100}}},
       RefFault::withStatus(200, Body::NotJSON),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("abilities", c.abilities);
    if (c.fault) server().injectFault("", *c.fault);
    BlockCalls calls;
    // The starting value is a marker: nullopt is a legitimate answer, so it must not also be what
    // an uncalled block leaves behind.
    std::optional<json> got = json("not called");
    facade_->requestRolePrivilegesWithCompletion([&](const std::optional<json>& privileges) {
      got = privileges;
      calls.add("");
    });
    settle(calls);
    EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    EXPECT_EQ(got, c.privileges);
    // The user's id is part of the path here and not a parameter.
    EXPECT_EQ(server().lastRequest()->path, "/v2/user/get/ability/10001");

    // The asynchronous call has used the first fault, so the blocking one needs its own.
    if (c.fault) server().injectFault("", *c.fault);
    // The blocking form returns the whole abilities object, role included, where the asynchronous
    // one hands over just the list. It still yields nullopt when userPrivileges is no list, even
    // though the object itself arrived.
    auto whole = offMain<std::optional<json>>([&] { return facade_->syncRequestRolePrivileges(); });
    EXPECT_EQ(whole, c.privileges ? std::optional<json>(c.abilities) : std::nullopt);
  }

  // The privilege helper asks through the facade and keeps the answer.
  server().setState("abilities", {{"userPrivileges", {100}}});
  auto& helper = QKRolePrivilegeHelper::helper();
  // Emptied first, so that the wait below ends on the new answer and not on a list left by an
  // earlier test.
  helper.privilegeArray.reset();
  QKRolePrivilegeHelper::helper().reloadPrivileges();
  ASSERT_TRUE(qktest::pumpUntil([&] { return helper.privilegeArray.has_value(); }));
  EXPECT_TRUE(helper.isFileManagementEnable());
  server().injectFault("", RefFault::withBody(Body::ServiceError));
  // The helper still holds the good list at this point. The test waits until the request has
  // reached the server and then until the list is gone, and only then reads the flag.
  const size_t before = server().requestCount();
  QKRolePrivilegeHelper::helper().reloadPrivileges();
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() > before; }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !helper.privilegeArray.has_value(); }));
  EXPECT_FALSE(helper.isFileManagementEnable()) << "a failed request clears every flag";
}

// Pull-to-refresh asks on the main thread: it returns at once and the
// switches arrive later, on the main queue.
TEST_P(QKNetWorkSwitchesTest, TheEditingSwitchesRefreshWithoutHoldingTheMainQueue) {
  // Both values are the opposite of what the server will send, so each must change for the test to
  // pass.
  login().localEditSwitch = false;
  login().docsLimitEnable = true;
  server().setState("user_switches", {{"local_edit_switch", true}, {"docs_limit_enable", false}});
  bool done = false;
  facade_->refreshvDocsPrivilege([&] {
    EXPECT_TRUE(platform::isMainThread());
    done = true;
  });
  // Checked before the queue is pumped again: a refresh that waited for its reply, or called the
  // block directly, would have set done already.
  EXPECT_FALSE(done) << "nothing waited for the reply";
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_TRUE(login().localEditSwitch);
  EXPECT_FALSE(login().docsLimitEnable);

  // The server now offers a different local_edit_switch than the login holds, so applying the
  // reply despite the error would be noticed. The values of the first refresh must survive, and
  // the block is called nonetheless.
  server().setState("user_switches", {{"local_edit_switch", false}, {"docsLimitEnable", true}});
  server().injectFault("/v2/user/info/get", RefFault::withBody(Body::ServiceError));
  done = false;
  facade_->refreshvDocsPrivilege([&] { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_TRUE(login().localEditSwitch) << "a failed request changes nothing";
  EXPECT_FALSE(login().docsLimitEnable);
  login().localEditSwitch = false;
}

// Every asynchronous operation, offline and online with each kind of reply:
// one answer, on the main queue. Offline the newer operations get the
// request layer's "1006" and the data centres the gate's empty answer; a
// page or a reply of no JSON collection carries the transport's "1001"; a
// flag sent as a text ("yes") still reads as one.
TEST_P(QKNetWorkSwitchesTest, EveryOperationAnswersOnceOnTheMainQueue) {
  setConfigs(json::parse(R"([{"name":"watermark_enable","value":true}])"));
  server().setState("abilities", {{"userPrivileges", {100}}});
  server().setState("security_switches", {{"security_classification_switch", true}});
  server().setState("data_centers", json::parse(R"([{"id":"dc-1","alias":"East"}])"));
  // The scripted value is the text "true", not a JSON object or list, which explains the unusual
  // expectation for this operation in the table.
  server().setState("dcz_switch", "true");
  const QKLoginModel& user = login();
  struct Operation {
    const char* name;
    std::function<void(BlockCalls&)> run;
    // What it said for each variant, in the order above.
    std::vector<std::string> said;
  };
  // Each row lists its answers in the order of the variants: offline first, the normal reply
  // second, the error reply third and the lost connection last. The role privileges' block is
  // given no error, so its failures all look like "nil". The user configuration offline is a
  // response with error 1006, not the null it gives for zero attempts.
  const std::vector<Operation> operations = {
      {"watermark",
       [&](BlockCalls& calls) {
         facade_->waterMarkServerInfoWithCompletion(
             [&](bool s, const std::shared_ptr<ErrorInfo>& e, bool on, bool, const auto&) {
               calls.add(flagText(s, e) + " " + yesNo(on));
             });
       },
       {"NO 1006 NO", "YES YES", "NO server error NO", "NO 1001 NO", "NO 1001 NO",
        "NO network NO"}},
      {"role privileges",
       [&](BlockCalls& calls) {
         facade_->requestRolePrivilegesWithCompletion(
             [&](const std::optional<json>& p) { calls.add(p ? p->dump() : "nil"); });
       },
       {"nil", "[100]", "nil", "nil", "nil", "nil"}},
      {"data-centre-zone switch",
       [&](BlockCalls& calls) {
         // Even the normal reply comes with error 1001, because a bare "true" is no JSON
         // collection. The text is still delivered in response, so a caller has to read that and
         // must not take the error alone as a failure.
         facade_->functionSetDczSwitchAccountId("1", [&](const std::shared_ptr<HttpResponse>& r) {
           calls.add(r ? errorCode(r->errorInfo) + (r->response == "true" ? " true" : "") : "nil");
         });
       },
       {" 1006", " 1001 true", " server error", " 1001", " 1001", " network"}},
      {"user configuration",
       [&](BlockCalls& calls) {
         // One attempt, so that each variant stands for one reply and no retry meets a server that
         // has recovered in the meantime.
         facade_->requestUserConfigWithRetryTimes(
             1, [&](const std::shared_ptr<QKConfigResponse>& r) {
               calls.add(r ? "reply" + errorCode(r->errorInfo) : "nil");
             });
       },
       {"reply 1006", "reply", "reply server error", "reply 1001", "reply", "reply network"}},
      {"tenant",
       [&](BlockCalls& calls) {
         facade_->requestTenantCapabilities("1", "10001", [&](const std::shared_ptr<ErrorInfo>& e) {
           calls.add("error" + errorCode(e));
         });
       },
       {"error 1006", "error", "error server error", "error 1001", "error", "error network"}},
      {"permission check",
       [&](BlockCalls& calls) {
         facade_->currentUser(
             user, {file("1", "9")},
             [&](bool ok, const std::shared_ptr<ErrorInfo>& e) { calls.add(flagText(ok, e)); });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"document control",
       [&](BlockCalls& calls) {
         facade_->userODCManagedWithFileModel(file("1", "9"), [&](bool s, const auto& e, bool m) {
           calls.add(flagText(s, e) + " " + yesNo(m));
         });
       },
       {"NO 1006 NO", "YES NO", "NO server error NO", "NO 1001 NO", "YES NO", "NO network NO"}},
      {"leak check",
       [&](BlockCalls& calls) {
         // Also records whether a parsed body came along: a server error keeps its body, which may
         // hold the warning, while a page that is no JSON has none.
         facade_->checkDLPStateWithFileModels(
             {file("1", "9")}, [&](bool s, const std::shared_ptr<HttpResponse>& r) {
               calls.add(flagText(s, r ? r->errorInfo : nullptr) +
                         (r && r->responseObject ? " body" : ""));
             });
       },
       {"NO 1006", "YES body", "NO server error body", "NO 1001", "YES body", "NO network"}},
      {"data centres",
       [&](BlockCalls& calls) {
         facade_->requestDataCenterListWithCompletion([&](bool s, const auto& e, const auto& list) {
           calls.add(flagText(s, e) + " " + (list ? std::to_string(list->size()) : "nil"));
         });
       },
       {"NO nil", "YES 1", "NO server error nil", "NO 1001 nil", "NO 1001 nil", "NO network nil"}},
  };
  for (const Operation& operation : operations) {
    // The index into the variants also selects the expected text, so every row needs as many texts
    // as there are variants, six at present. A new variant needs a further entry in each row, in
    // the same position, or said[v] would read past the end.
    for (size_t v = 0; v < std::size(qktest::kReplyVariants); ++v) {
      const qktest::ReplyVariant variant = qktest::kReplyVariants[v];
      SCOPED_TRACE(std::string(operation.name) + ", " + qktest::variantName(variant));
      // Sets up the variant anew for each run and has to come before the operation, which may send
      // its request at once.
      prepare(variant);
      BlockCalls calls;
      operation.run(calls);
      settle(calls);
      EXPECT_EQ(calls.said, std::vector<std::string>{operation.said[v]});
      EXPECT_EQ(calls.onMain, std::vector<bool>{true});
    }
  }
  setOnline(true);
}

// A nil block is never called, and the operation still asks the server.
TEST_P(QKNetWorkSwitchesTest, ANilBlockStillSends) {
  const QKLoginModel& user = login();
  // Pairs each operation with the path its request must reach, as without a block the request is
  // the only visible sign that it ran.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"/v2/config/get", [&] { facade_->waterMarkServerInfoWithCompletion(nullptr); }},
      {"/v2/config/get", [&] { facade_->waterMarkAndEODStatusOfServerWithCompletion(nullptr); }},
      {"/v2/config/get", [&] { facade_->requestUserConfigWithRetryTimes(2, nullptr); }},
      {"/v2/user/get/ability/10001",
       [&] { facade_->requestRolePrivilegesWithCompletion(nullptr); }},
      {"/v2/functionSet/dczSwitch", [&] { facade_->functionSetDczSwitchAccountId("1", nullptr); }},
      {"/v2/security/switch/get",
       [&] { facade_->requestTenantCapabilities("1", "10001", nullptr); }},
      {"/v2/security/file/is_enable_operate",
       [&] { facade_->currentUser(user, {file("1", "9")}, nullptr); }},
      {"/v2/odc/user/managed",
       [&] { facade_->userODCManagedWithFileModel(file("1", "9"), nullptr); }},
      {"/v2/dlp/check", [&] { facade_->checkDLPStateWithFileModels({file("1", "9")}, nullptr); }},
      {"/v2/dc/clouddc/getDcList", [&] { facade_->requestDataCenterListWithCompletion(nullptr); }},
      {"/v2/dc/clouddc/getDcList", [&] { facade_->getDcListWithAccountId("1", "10001", nullptr); }},
  };
  for (const auto& [path, run] : operations) {
    SCOPED_TRACE(path);
    server().clearRequests();
    run();
    // A copy, because a lambda may not capture a structured binding before C++20.
    const std::string sentTo = path;
    EXPECT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo(sentTo).empty(); }));
    // Lets the reply be handled as well. Calling the missing block would happen at this stage,
    // after the request has been seen.
    qktest::pumpUntilIdle();
  }
  // Nothing to ask: nothing sent, nothing called.
  server().clearRequests();
  // The early exits must respect a missing block too: here the facade would answer without asking
  // the server, so there is no reply to wait for.
  facade_->currentUser(user, {}, nullptr);
  facade_->userODCManagedWithFileModel(nullptr, nullptr);
  facade_->requestUserConfigWithRetryTimes(0, nullptr);
  qktest::pumpUntilIdle();
  EXPECT_EQ(server().requestCount(), 0u);
}

// Runs every test above once for each edition and names the runs after it. An expectation that
// differs between the editions would need to look at the parameter.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkSwitchesTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace switches_test

/*
 * Checks the batch file operations at three levels: the parameters a request builds, the reading
 * of single replies, and whole operations run against a reference server. The first two levels
 * need no server and fix the edition with an EditionScope. The third runs each test once per
 * edition through the fixture, which seeds a small file tree, records what the blocks report in an
 * Outcome and steps the main queue's clock by hand. Replies travel over real HTTP while delays
 * follow the stepped clock, so those tests pump until something is seen and only then advance the
 * time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/service/QKFileOperationRequests.h"
#include "files/service/QKFileOperationResponse.h"
#include "platform/foundation/Dispatch.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

namespace {

using qktest::RefEdition;

// Fills the fields that the private item needs with fixed values and leaves prefix_neid alone, so
// a test that wants it in the output sets it itself.
std::shared_ptr<QKFileListModel> record(const std::string& path, const std::string& neid) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->neid = neid;
  model->pathType = "ent";
  model->from = "";
  model->nsid = "1";
  return model;
}

// What a request would send, as the server reads it.
Json sentJSON(const QKFileOperationBaseRequest& request) {
  // With no "json" parameter the fallback text "null" parses to a JSON null, so a comparison with
  // an object fails as an ordinary expectation.
  return Json::parse(request.requestParams().value("json", std::string("null")));
}

TEST(QKFileOperationParamsTest, ThePrivateEditionSendsTheOperationAsOneJSONText) {
  // The scope lasts until the end of the test, so every request below is asked for its private
  // path and parameters.
  qktest::EditionScope edition("VersionPrivate");
  // A name with the characters a joined text would break on.
  auto odd = record("/a\"b\\c,{d}", "7");
  // Delete asks privateItem() for the prefix and copy and move do not, so this value has to turn
  // up in the expected item below.
  odd->prefix_neid = "p7";
  QKFileDeleteRequest remove(qktest::processUser());
  remove.willDeleteFileModels = {odd};
  remove.ignoreShare = true;
  EXPECT_EQ(remove.requestPath(), "/fileops/batch_delete");
  // The flag travels as the text "true", not as a JSON boolean. Comparing parsed JSON shows that
  // the quote, backslash, comma and braces in the name survive the round trip.
  EXPECT_EQ(sentJSON(remove),
            (Json{{"ignore_share", "true"},
                  {"pathes", {{{"root", "datahalvex"}, {"neid", "7"}, {"nsid", "1"},
                               {"path", "/a\"b\\c,{d}"}, {"path_type", "ent"}, {"from", ""},
                               {"prefix_neid", "p7"}}}}}));

  QKFileCopyRequest copy(qktest::processUser());
  copy.willCopyFileModels = {record("/x", "3")};
  copy.destinationFileModel = record("/into", "9");
  copy.exchangeTaskId = "ex-1";
  // ignoreShare stays false here, and the key is then missing altogether instead of being sent as
  // "false". The exchange task id goes under "other_data", apart from the items.
  const Json copied = sentJSON(copy);
  EXPECT_EQ(copy.requestPath(), "/fileops/batch_copy");
  EXPECT_EQ(copied["to"]["path"], "/into");
  EXPECT_FALSE(copied["to"].contains("prefix_neid"));
  EXPECT_FALSE(copied["from"][0].contains("prefix_neid"));
  EXPECT_EQ(copied["other_data"], (Json{{"task_id", "ex-1"}}));
  EXPECT_FALSE(copied.contains("ignore_share"));

  // With no models there is no "pathes" key, not even an empty list, and the text is just "{}".
  // The private edition still regards such a request as fit to send.
  QKFileDeleteRequest empty(qktest::processUser());
  EXPECT_EQ(sentJSON(empty), Json::object()) << "nothing but what is set";
  EXPECT_TRUE(empty.shouldSendRequestWithParams(empty.requestParams()));
  QKFileMoveRequest move(qktest::processUser());
  EXPECT_EQ(move.requestPath(), "/fileops/batch_move");
}

TEST(QKFileOperationParamsTest, ThePublicCloudNamesTheOperationAndItsItemsByNeid) {
  qktest::EditionScope edition("VersionPublic");
  // The expected params also decide the send check below: a case with "info" must be sendable, one
  // without must not.
  struct Case {
    const char* name;
    std::shared_ptr<QKFileOperationBaseRequest> request;
    Json params;
  };
  auto move = std::make_shared<QKFileMoveRequest>(qktest::processUser());
  // The second record has an empty neid and still gets its own entry, so "op_info" keeps one entry
  // per model, in order.
  move->willMoveFileModels = {record("/x", "3"), record("/y", "")};
  move->destinationFileModel = record("/into", "9");
  move->autoRename = true;
  auto moveNoDestination = std::make_shared<QKFileMoveRequest>(qktest::processUser());
  // Without a destination the whole "info" is left out, items included, and only "op" remains.
  moveNoDestination->willMoveFileModels = {record("/x", "3")};
  auto rename = std::make_shared<QKFileRenameRequest>(qktest::processUser());
  rename->willRenameFileModel = record("/x", "3");
  rename->theFileName = "new \"name\".txt";
  auto emptyDelete = std::make_shared<QKFileDeleteRequest>(qktest::processUser());
  // "info" is itself JSON text inside the parameters, hence the dump() calls. Move lists its items
  // in an array, while rename carries a single object with the new name beside the neid.
  const Case cases[] = {
      {"move", move,
       {{"op", "move"}, {"auto_rename", "1"},
        {"info", Json{{"op_info", {{{"neid", "3"}}, {{"neid", ""}}}}, {"to_info", {{"neid", "9"}}}}.dump()}}},
      {"move without destination", moveNoDestination, {{"op", "move"}}},
      {"rename", rename,
       {{"op", "rename"},
        {"info", Json{{"op_info", {{"neid", "3"}, {"fileName", "new \"name\".txt"}}}}.dump()}}},
      {"empty delete", emptyDelete, {{"op", "delete"}}},
  };
  for (const auto& c : cases) {
    Json params = c.request->requestParams();
    // Parsing and dumping again gives the text the same form as the expected one, so the
    // comparison is about content and not about spacing.
    if (params.contains("info")) params["info"] = Json::parse(params["info"].get<std::string>()).dump();
    EXPECT_EQ(params, c.params) << c.name;
    EXPECT_EQ(c.request->requestPath(), "/fileops/manage") << c.name;
    EXPECT_EQ(c.request->shouldSendRequestWithParams(c.request->requestParams()),
              c.params.contains("info"))
        << c.name;
  }
}

// The body is stored both parsed and as text, as the two members stand for one reply. Passing
// nullopt leaves the status, or both forms of the body, without a value from here.
std::shared_ptr<HttpResponse> reply(std::optional<std::string> status, std::optional<Json> body) {
  auto response = std::make_shared<HttpResponse>();
  response->status_code = std::move(status);
  if (body) {
    response->responseObject = body;
    response->response = body->dump();
  }
  return response;
}

// Each reply read as the first answer and as a poll, in the private edition.
TEST(QKFileOperationResponseTest, RepliesAreReadOnceIntoSuccessTaskAndError) {
  qktest::EditionScope edition("VersionPrivate");
  // The fields succeed, async, taskId and results belong to the reading as a first answer;
  // pollSucceed and finish belong to the reading of the same reply as a poll.
  struct Case {
    const char* name;
    std::shared_ptr<HttpResponse> reply;
    bool succeed, async;
    const char* taskId;
    size_t results;
    bool pollSucceed, finish;
  };
  auto offline = HttpResponse::responseWithNotReachable();
  auto dropped = reply(std::nullopt, std::nullopt);
  dropped->errorInfo = ErrorInfo::errorInfoWithType("networkeError", "-1004", "lost");
  // Status 200 alone is not enough: this reply carries an error because its body could not be
  // read, and both readings must fail.
  auto notJSON = reply("200", std::nullopt);
  notJSON->response = "<html>";
  notJSON->errorInfo = ErrorInfo::errorInfoWithType("error", "1001", "not json");
  // Only task type 2 counts as a task, as a number or as text; with type 1 the id is still read
  // but nothing is asynchronous. The cancelled and failed task bodies differ between the readings:
  // as a first answer they succeed, as a poll they fail, because only a poll reports on a task's
  // fate.
  const Case cases[] = {
      {"synchronous", reply("200", Json{{"result", {{{"path", "/a"}}, {{"path", "/b"}}}}}), true, false, "", 2, true, false},
      {"one result object", reply("200", Json{{"result", {{"path", "/a"}}}}), true, false, "", 1, true, false},
      {"a task", reply("200", Json{{"task_type", 2}, {"task_id", "t1"}}), true, true, "t1", 0, true, false},
      {"a task type that is no task", reply("200", Json{{"task_type", 1}, {"task_id", "t1"}}), true, false, "t1", 0, true, false},
      {"a task without id", reply("200", Json{{"task_type", "2"}}), true, true, "", 0, true, false},
      {"finished", reply("200", Json{{"is_finish", true}, {"progress", 100}}), true, false, "", 0, true, true},
      {"the task was cancelled", reply("200", Json{{"type", "cancel"}}), true, false, "", 0, false, false},
      {"a failed task", reply("200", Json{{"state", 500}, {"code", "x"}}), true, false, "", 0, false, false},
      {"refused", reply("403", Json{{"type", "error"}, {"code", "permission denied"}}), false, false, "", 0, false, false},
      {"offline", offline, false, false, "", 0, false, false},
      {"dropped", dropped, false, false, "", 0, false, false},
      {"not JSON", notJSON, false, false, "", 0, false, false},
  };
  for (const auto& c : cases) {
    auto first = QKFileOperationResponse::fileOperationWithHttpResponse<QKFileOperationManageResponse>(c.reply);
    EXPECT_EQ(first->isSucceed(), c.succeed) << c.name;
    EXPECT_EQ(first->isAsync(), c.async) << c.name;
    EXPECT_EQ(first->taskId, c.taskId) << c.name;
    // A reply without results may give a null list, which counts as zero. A single result object
    // counts as a list of one.
    EXPECT_EQ(first->result() ? first->result()->size() : 0u, c.results) << c.name;
    // The error must be present exactly when the reading failed, so callers can rely on it in a
    // failed block that was given a response.
    EXPECT_EQ(first->responseError() == nullptr, c.succeed) << c.name;
    auto poll = QKFileOperationResponse::fileOperationWithHttpResponse<QKFileOperationProgressResponse>(c.reply);
    EXPECT_EQ(poll->isSucceed(), c.pollSucceed) << c.name;
    EXPECT_EQ(poll->isFinish(), c.finish) << c.name;
  }
  auto refused = QKFileOperationResponse::fileOperationWithHttpResponse<QKFileOperationManageResponse>(
      reply("403", Json{{"code", "permission denied"}, {"message", "no"}, {"request_id", "r9"}}));
  // ASSERT stops the test here, since the next lines follow the pointer.
  ASSERT_NE(refused->responseError(), nullptr);
  EXPECT_EQ(refused->responseError()->errorType, 0);
  EXPECT_EQ(refused->responseError()->code, "permission denied");
  EXPECT_EQ(refused->responseError()->requestId, "r9");
  // A connection error keeps the code of its ErrorInfo in msgCode and has another errorType than
  // the server's own refusal above.
  auto lost = QKFileOperationResponse::fileOperationWithHttpResponse<QKFileOperationManageResponse>(dropped);
  ASSERT_NE(lost->responseError(), nullptr);
  EXPECT_EQ(lost->responseError()->errorType, 2);
  EXPECT_EQ(lost->responseError()->msgCode, "-1004");
}

// Batch operations against the reference server, on the stepped clock of
// the main queue.
class QKFileOperationRequestTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    seedFiles();
  }

  // Puts back the starting tree and forgets the recorded requests. Tests that loop call it at the
  // start of a round, because a finished copy, move or delete changes the tree and the request
  // counts add up.
  void seedFiles() {
    server().clearRequests();
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/a.txt", {{"neid", "a1"}}},
                                {"/docs/b.txt", {{"neid", "b1"}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
  }

  // Counters rather than flags, so that an outcome reported twice shows as 2. The response stays
  // null when an operation fails without one.
  struct Outcome {
    std::vector<double> progress;
    std::vector<uint64_t> progressStates;
    int succeeded = 0;
    int failed = 0;
    std::shared_ptr<QKFileOperationResponse> response;
  };

  // The blocks hold the outcome and never the request. A block that held its own request would
  // keep it alive and spoil the check that a finished operation lets itself go.
  void follow(QKFileOperationBaseRequest& request, const std::shared_ptr<Outcome>& outcome) {
    request.requestProgressBlock = [outcome](uint64_t state, double fraction) {
      outcome->progress.push_back(fraction);
      outcome->progressStates.push_back(state);
    };
    request.requestSucceedBlock = [outcome](const auto& response) {
      ++outcome->succeeded;
      outcome->response = response;
    };
    request.requestFailedBlock = [outcome](const auto& response) {
      ++outcome->failed;
      outcome->response = response;
    };
  }

  // The server sees the poll path with "/v2" in front of kProgressPath.
  size_t polls() { return server().requestsTo("/v2/async/query").size(); }

  // Pumps until the server has seen `count` polls (the replies come over
  // real HTTP, the delays on the stepped clock).
  bool waitForPolls(size_t count) {
    return qktest::pumpUntil([&] { return polls() >= count; });
  }

  // Returns at the first outcome of either kind, so a test still has to check which one it was.
  bool done(const Outcome& outcome) {
    return qktest::pumpUntil([&] { return outcome.succeeded + outcome.failed > 0; });
  }

  // The neids match those in seedFiles(), which matters in the public edition, where items are
  // named by neid and not by path.
  std::shared_ptr<QKFileOperationBaseRequest> copyToInto() {
    auto copy = std::make_shared<QKFileCopyRequest>(qktest::processUser());
    copy->willCopyFileModels = {record("/docs/a.txt", "a1"), record("/docs/b.txt", "b1")};
    copy->destinationFileModel = record("/into", "f1");
    return copy;
  }

  bool exists(const std::string& path) { return server().state("files").contains(path); }

  // As a fixture member it covers the whole test body: a poll's delay passes only when a test
  // advances it.
  platform::ManualClock clock_;
};

TEST_P(QKFileOperationRequestTest, CopyMoveAndDeleteAnswerAtOnceWithoutPolling) {
  struct Case {
    const char* name;
    // A factory instead of a finished request: the table would otherwise own the request and the
    // weak pointer below could never expire.
    std::function<std::shared_ptr<QKFileOperationBaseRequest>()> make;
    std::vector<std::string> present, gone;
  };
  const Case cases[] = {
      {"copy", [&] { return copyToInto(); }, {"/docs/a.txt", "/into/a.txt", "/into/b.txt"}, {}},
      {"move",
       [] {
         auto move = std::make_shared<QKFileMoveRequest>(qktest::processUser());
         move->willMoveFileModels = {record("/docs/a.txt", "a1")};
         move->destinationFileModel = record("/into", "f1");
         return move;
       },
       {"/into/a.txt"},
       {"/docs/a.txt"}},
      {"delete",
       [] {
         auto remove = std::make_shared<QKFileDeleteRequest>(qktest::processUser());
         // Deleting the folder must take its child along, so /docs/a.txt is listed as gone too.
         remove->willDeleteFileModels = {record("/docs", "d1")};
         return remove;
       },
       {"/into"},
       {"/docs", "/docs/a.txt"}},
  };
  for (const auto& c : cases) {
    // Without a fresh tree the move would find /into/a.txt already there from the copy before it.
    seedFiles();
    auto outcome = std::make_shared<Outcome>();
    std::weak_ptr<QKFileOperationBaseRequest> weak;
    {
      // The inner block drops the test's only strong reference while the operation is still
      // running.
      auto request = c.make();
      follow(*request, outcome);
      request->start();
      request->start();  // while it runs: ignored
      EXPECT_TRUE(request->isLoading()) << c.name;
      weak = request;
    }  // the caller lets go; the operation holds itself
    ASSERT_TRUE(done(*outcome)) << c.name;
    EXPECT_EQ(outcome->succeeded, 1) << c.name;
    EXPECT_TRUE(outcome->progress.empty()) << c.name;
    EXPECT_EQ(polls(), 0u) << c.name;
    EXPECT_EQ(weak.lock(), nullptr) << c.name << ": let go once done";
    // The private edition has a path for each operation, built here from the case name, so the
    // names have to stay "copy", "move" and "delete". A single request also proves that the second
    // start() did nothing.
    const std::string path = isPrivate() ? std::string("/v2/fileops/batch_") + c.name : "/v2/fileops/manage";
    EXPECT_EQ(server().requestsTo(path).size(), 1u) << c.name;
    for (const auto& p : c.present) EXPECT_TRUE(exists(p)) << c.name << " " << p;
    for (const auto& p : c.gone) EXPECT_FALSE(exists(p)) << c.name << " " << p;
  }
}

TEST_P(QKFileOperationRequestTest, ATaskIsPolledOnceASecondWithItsProgressUntilItFinishes) {
  server().setState("batch_async", true);
  // Each poll gets the next value. Three values mean three progress calls, and the fourth poll
  // brings the finish.
  server().setState("batch_progress", Json::array({45.5, 99.7, 100}));
  auto request = copyToInto();
  auto outcome = std::make_shared<Outcome>();
  follow(*request, outcome);
  request->start();
  ASSERT_TRUE(waitForPolls(1)) << "the first poll follows the task's answer";
  ASSERT_TRUE(request->progressTaskId());
  EXPECT_FALSE(request->progressTaskId()->empty());
  for (size_t poll = 2; poll <= 4; ++poll) {
    // The last poll's reply must be taken before the clock moves, or the step could fall before
    // the next delay has begun. Poll 2 waits for one progress call, poll 3 for two.
    ASSERT_TRUE(qktest::pumpUntil([&] { return outcome->progress.size() == poll - 1; }));
    clock_.advanceSeconds(0.9);
    qktest::pumpUntilIdle();
    EXPECT_EQ(polls(), poll - 1) << "not before a second has passed";
    clock_.advanceSeconds(0.1);
    ASSERT_TRUE(waitForPolls(poll));
  }
  ASSERT_TRUE(done(*outcome));
  EXPECT_EQ(outcome->succeeded, 1);
  // The private edition keeps the last percent for the finish.
  const std::vector<double> expected =
      isPrivate() ? std::vector<double>{0.45, 0.99, 0.99} : std::vector<double>{0.455, 0.997, 1.0};
  ASSERT_EQ(outcome->progress.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(outcome->progress[i], expected[i], 1e-6);
  for (uint64_t state : outcome->progressStates) EXPECT_EQ(state, QKFileOperationBaseRequest::kPolling);
  EXPECT_EQ(request->requestState(), QKFileOperationBaseRequest::kDone);
  // The percentage falls back to 0 at the end, but the task id stays readable and matches the one
  // in the last poll.
  EXPECT_EQ(request->progress(), 0);
  EXPECT_TRUE(exists("/into/a.txt")) << "the server did the work at the end";
  EXPECT_EQ(server().lastRequest()->parameter("task_id"), request->progressTaskId());
}

TEST_P(QKFileOperationRequestTest, ATaskThatFailsOrIsCancelledOnTheServerFails) {
  for (const char* outcome : {"fail", "cancel"}) {
    seedFiles();
    server().setState("batch_async", true);
    // The first poll reports 50 percent and the second one brings the bad outcome, which is why
    // two polls are expected in the end.
    server().setState("batch_progress", Json::array({50}));
    server().setState("batch_outcome", outcome);
    auto request = copyToInto();
    auto said = std::make_shared<Outcome>();
    follow(*request, said);
    request->start();
    ASSERT_TRUE(waitForPolls(1)) << outcome;
    ASSERT_TRUE(qktest::pumpUntil([&] { return !said->progress.empty(); })) << outcome;
    clock_.advanceSeconds(1);
    ASSERT_TRUE(done(*said)) << outcome;
    EXPECT_EQ(said->failed, 1) << outcome;
    // The failed block receives the reply of the poll that told of the failure, not the first
    // answer, so the cast has to succeed.
    auto poll = std::dynamic_pointer_cast<QKFileOperationProgressResponse>(said->response);
    ASSERT_NE(poll, nullptr) << outcome;
    ASSERT_NE(poll->responseError(), nullptr) << outcome;
    EXPECT_FALSE(exists("/into/a.txt")) << outcome;
    // Five seconds would be enough for five more polls at the default delay of one second.
    clock_.advanceSeconds(5);
    qktest::pumpUntilIdle();
    EXPECT_EQ(polls(), 2u) << outcome << ": no poll after the end";
  }
}

TEST_P(QKFileOperationRequestTest, CancellingOrLosingTheScreenStopsThePolls) {
  server().setState("batch_async", true);
  // More values than polls expected, so the task is still running when it is abandoned and silence
  // cannot come from a finish.
  server().setState("batch_progress", Json::array({10, 20, 30, 40}));
  for (bool byCancel : {true, false}) {
    server().clearRequests();
    // The request keeps only a weak pointer to its owner, so this is the one strong reference and
    // reset() below ends the screen.
    auto screen = std::make_shared<platform::Object>();
    auto request = copyToInto();
    request->setOwner(screen);
    auto said = std::make_shared<Outcome>();
    follow(*request, said);
    request->start();
    ASSERT_TRUE(waitForPolls(1));
    ASSERT_TRUE(qktest::pumpUntil([&] { return !said->progress.empty(); }));
    // After cancel() the state is kIdle at once, without pumping. Losing the owner is noticed only
    // when the next poll falls due, so no state is checked in that branch.
    if (byCancel) {
      request->cancel();
      EXPECT_EQ(request->requestState(), QKFileOperationBaseRequest::kIdle);
      EXPECT_FALSE(request->isLoading());
    } else {
      screen.reset();
    }
    clock_.advanceSeconds(10);
    qktest::pumpFor(std::chrono::milliseconds(0));
    qktest::pumpUntilIdle();
    EXPECT_EQ(polls(), 1u) << (byCancel ? "cancel" : "screen gone");
    EXPECT_EQ(said->succeeded + said->failed, 0) << "nobody is told";
  }
}

TEST_P(QKFileOperationRequestTest, CancellingTheFirstRequestDropsItsReply) {
  auto request = copyToInto();
  auto said = std::make_shared<Outcome>();
  follow(*request, said);
  request->start();
  // The reply belongs to a run that cancel() has already ended, so it must be dropped when it
  // arrives, and the state has to stay kIdle instead of reaching kDone.
  request->cancel();
  qktest::pumpFor(std::chrono::milliseconds(0));
  clock_.advanceSeconds(1);
  qktest::pumpUntilIdle();
  EXPECT_EQ(said->succeeded + said->failed, 0);
  EXPECT_EQ(request->requestState(), QKFileOperationBaseRequest::kIdle);
}

TEST_P(QKFileOperationRequestTest, AnEndlessTaskGivesUpAfterTheOverallLimit) {
  server().setState("batch_async", true);
  server().setState("batch_progress", Json::array({10, 20, 30, 40, 50}));
  auto request = copyToInto();
  // Polls go out at 0, 3000 and 6000 seconds. The fourth would fall at 9000, beyond the two hours
  // (7200 seconds) of kMaximumPollingTime, so the operation fails after three polls.
  request->progressRequestDelay = 3000;  // past the limit by the fourth poll
  auto said = std::make_shared<Outcome>();
  follow(*request, said);
  request->start();
  for (size_t poll = 1; poll <= 3; ++poll) {
    ASSERT_TRUE(waitForPolls(poll));
    ASSERT_TRUE(qktest::pumpUntil([&] { return said->progress.size() == poll; }));
    clock_.advanceSeconds(3000);
  }
  ASSERT_TRUE(done(*said));
  EXPECT_EQ(said->failed, 1);
  // A null response tells the time limit apart from a failure the server reported, so failed
  // blocks must cope with null.
  EXPECT_EQ(said->response, nullptr);
  EXPECT_EQ(polls(), 3u);
}

TEST_P(QKFileOperationRequestTest, ARefusedSendIsSilentInThePrivateEditionAndAFailureInThePublic) {
  auto request = std::make_shared<QKFileDeleteRequest>(qktest::processUser());
  auto said = std::make_shared<Outcome>();
  follow(*request, said);
  // The inspect block turns the parameters down before anything is sent, so both editions leave
  // the server without a request and differ only in whether the caller hears of it.
  request->requestParamsInspectBlock = [](const Json&) { return false; };
  request->start();
  qktest::pumpUntilIdle();
  EXPECT_EQ(said->failed, isPrivate() ? 0 : 1);
  EXPECT_EQ(request->requestState(),
            isPrivate() ? QKFileOperationBaseRequest::kIdle : QKFileOperationBaseRequest::kDone);
  EXPECT_EQ(server().requestCount(), 0u);
  // An empty delete: the public cloud has no "info" to send.
  request->requestParamsInspectBlock = nullptr;
  // The same request can be started again after a refusal. In the public edition the second
  // failure is checked without pumping, so the block has to run within start(); the private
  // edition really sends its empty operation.
  request->start();
  if (!isPrivate()) {
    EXPECT_EQ(said->failed, 2);
    EXPECT_EQ(server().requestCount(), 0u);
  } else {
    ASSERT_TRUE(done(*said));
    EXPECT_EQ(server().lastRequest()->parameter("json"), "{}");
  }
}

TEST_P(QKFileOperationRequestTest, TheServersRefusalFailsWithItsError) {
  auto request = std::make_shared<QKFileMoveRequest>(qktest::processUser());
  request->willMoveFileModels = {record("/docs/a.txt", "a1")};
  request->destinationFileModel = record("/into", "f1");
  auto said = std::make_shared<Outcome>();
  follow(*request, said);
  // The error reply is set up before start(), so it answers the first request and no task ever
  // begins.
  prepare(qktest::ReplyVariant::errorReply);
  request->start();
  ASSERT_TRUE(done(*said));
  EXPECT_EQ(said->failed, 1);
  ASSERT_NE(said->response, nullptr);
  ASSERT_NE(said->response->responseError(), nullptr);
  EXPECT_FALSE(said->response->responseError()->code.value_or("").empty());
}

// Tests written with TEST_P run only through this line, once for each edition listed; isPrivate()
// picks the expectations that differ.
INSTANTIATE_TEST_SUITE_P(Editions, QKFileOperationRequestTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace

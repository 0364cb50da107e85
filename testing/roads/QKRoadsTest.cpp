/*
 * Drives whole user journeys against the reference server and repeats each under every reply form,
 * so a value misread in one form fails with that form's name in the trace. The first fixture calls
 * the facade and keeps one session per round: signIn comes first because the later steps use its
 * session, and logout ends it. The second fixture works real screens in a window and judges them
 * by what they show and by what the server then holds. Calls answer through callbacks that write
 * to locals, and the test pumps the run loop until those locals change. Server state seeded in
 * SetUp has to agree with the ids and paths the steps use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "comments/QKCommentSelectUserViewController.h"
#include "comments/model/QKComment.h"
#include "details/grants/QKAuthoriseController.h"
#include "files/browse/QKFullTextSearchDataSource.h"
#include "files/browse/QKFullTextSearchViewController.h"
#include "comments/model/QKComment.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "commonuse/screens/QKCommonUsePictureListViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "links/select/QKDeliverySelectViewController.h"
#include "platform/ui/UIScreen.h"
#include "app/config/server/QKServerConfig.h"
#include "account/manager/QKAuthorizeService.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "platform/foundation/AppDirectories.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/QKDBHelper.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/LoginScreenTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefReplyForms.h"
#include "testing/wiring/AppSources.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transport/QKCommentUser.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKNavSearchBar.h"

// The main roads of a person's day against the reference server, through
// the facade and the screens' own requests: sign-in with its second
// verification, a folder of more than one page, a search, an upload and a
// download, a link made, listed and deleted, a comment mentioning someone,
// the logout. The same roads under every form a real server writes its
// replies in.
namespace roads_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using qktest::RefReplyForm;
using qktest::RefRequest;

// The same constant is seeded as the account's code on the server and sent back by signIn, so the
// two sides cannot drift apart.
constexpr const char* kCode = "135790";
constexpr const char* kBigFolder = "/Many";
// Has to stay above the listing's limit of 50, or one page would hold everything and the check for
// at least two pages would fail. With 60, full pages bring 50 and then 10.
constexpr int kBigFolderEntries = 60;
// Ties three places together: the user known to the server, the person picked for the mention and
// the id expected in the comment request.
constexpr const char* kMentioned = "20002";

// Gives the failure messages one short word per error. The network type is tested before the code,
// so a transport error reads "network" whatever code it carries, and an error without a code reads
// "?".
std::string codeOf(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "none";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

class QKRoadsTest : public qktest::FacadeWireTest {
 protected:
  // Runs before every test of this fixture. The base SetUp goes first, since the rest needs its
  // server, and the local folders are emptied before anything is seeded.
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKDBHelper::sharedDBHelper()->createAllTables();
    // The call hands back the queue that was set, which TearDown puts in place again, so the
    // change does not outlast the test.
    savedQueue_ = QKNetWork::shardstance()->setTransferQueue(nullptr);
    qktest::useAppSources<qktest::SourceOwner::transferEngine>();
    // A file left here by an earlier run could otherwise pass for the one this run downloads.
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::create_directories(scratch());
    // A folder of more than one page of the listing.
    server().updateState("files", [](Json& files) {
      // The folder gets its own entry, marked as a directory, before the files below it are
      // stored.
      files[kBigFolder] = {{"neid", "900"}, {"is_dir", true}, {"bytes", 0}};
      return Json();
    });
    for (int i = 0; i < kBigFolderEntries; ++i) {
      // Counting from 100 gives every name three digits, so sorting by name is also sorting by
      // number: entry-100 to entry-159. It also lets the search for "entry-101" match one file
      // only, the one with i = 1.
      const std::string name = std::string(kBigFolder) + "/entry-" + std::to_string(100 + i) + ".txt";
      // A failed assertion here leaves SetUp at once, and gtest then does not run the test body.
      ASSERT_TRUE(qktest::refStoreFile(server(), name, "entry " + std::to_string(i)));
    }
    // A file to comment on, and people who may comment on it.
    server().updateState("files", [](Json& files) {
      // The id "7" and "ns1" are repeated by the link and comment steps in their file models, and
      // comment_paths below maps the same id back to this path. Change them together.
      files["/Docs/plan.txt"] = {{"neid", "7"}, {"nsid", "ns1"}};
      return Json();
    });
    // The braces build an object with the key "/" whose value is a list of one grant,
    // {"agent_type": "all"}.
    server().setState("grants", {{"/", Json::array({{{"agent_type", "all"}}})}});
    server().setState("comment_paths", {{"7", "/Docs/plan.txt"}});
    // Json::array keeps the outer level a list: [{"uid": "20002", "user_name": "Li Lei"}].
    server().setState("auth_users", Json::array({{{"uid", kMentioned}, {"user_name", "Li Lei"}}}));
  }

  // Undoes SetUp in an order that matters: the transfers are deleted before their folders go, and
  // the base TearDown comes last because the lines above still use the server and the facade.
  void TearDown() override {
    server().setReplyForm(RefReplyForm::Plain);
    // Covers the directions 0 to 4. A new direction value would need this bound raised, or its
    // tasks would stay behind for the next test.
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::remove_all(scratch());
    QKNetWork::shardstance()->setTransferQueue(savedQueue_);
    facade_->clearLocalSession();
    FacadeWireTest::TearDown();
  }

  // Holds the files to upload. It lies apart from the download folder, so a source file cannot be
  // taken for a downloaded one.
  static fs::path scratch() { return platform::AppDirectories::tmp() / "roads"; }

  // The last request to the endpoint, if one was sent.
  std::optional<RefRequest> lastTo(const std::string& endpoint) {
    // Walks the whole log and lets each later match replace the earlier one. The result is a copy,
    // so it stays valid after the log is cleared.
    std::optional<RefRequest> last;
    for (const auto& request : server().requests()) {
      if (request.endpoint == endpoint) last = request;
    }
    return last;
  }
  // The request's method and the keys it carried, "S" left out.
  static std::string shapeOf(const std::optional<RefRequest>& request) {
    // Turns a missing request into text, so a comparison with the expected shape fails readably
    // instead of reading an empty optional.
    if (!request) return "not sent";
    std::string shape = request->method + " " + request->path;
    // The set sorts the keys and drops repeats, so the shape does not depend on the order in which
    // the parameters were sent. Expected strings must therefore list their keys in sorted order,
    // as in "captcha user_slug vantor_token". Values are not part of the shape and are checked
    // separately.
    std::set<std::string> keys;
    for (const auto& [key, value] : request->parameters()) {
      if (key != "S") keys.insert(key);
    }
    for (const auto& key : keys) shape += " " + key;
    return shape;
  }

  // Password, then the code the server asks for.
  void signIn() {
    // Each round starts signed out, so a session id found at the end comes from this sign-in and
    // not from the round before.
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    login().isLogin = std::nullopt;
    login().sessionId = std::nullopt;
    // lastTo and requestsTo read the whole log, so clearing it here keeps requests of an earlier
    // round from satisfying this round's checks.
    server().clearRequests();
    // Listing the account here makes the server answer the password with a demand for the code.
    // The token and the code it will accept are seeded next to it.
    server().setState("captcha_users", Json::array({account_.user}));
    server().setState("vantor_token", "VT");
    server().setState("codes", {{account_.user, kCode}});
    bool called = false;
    bool success = false;
    std::shared_ptr<SessionResponse> reply;
    facade_->loginWithUserName(account_.user, account_.password, false, "",
                               [&](bool ok, const std::shared_ptr<ErrorInfo>&,
                                   const std::shared_ptr<SessionResponse>& response) {
                                 called = true;
                                 success = ok;
                                 reply = response;
                               });
    // An ASSERT in a helper leaves only the helper, so the test asks HasFatalFailure after signIn
    // returns.
    ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
    ASSERT_FALSE(server().requestsTo("/v2/user/login").empty()) << "no login was sent";
    // The first step is meant to end without success: the reply must still carry userInfo, because
    // the token for the second step is read from it.
    ASSERT_FALSE(success) << "the login did not ask for the code";
    ASSERT_TRUE(reply && reply->userInfo) << "no reply asking for the code";
    const std::string token = qk_stringValueForKey(*reply->userInfo, "vantor_token");
    EXPECT_EQ(token, "VT");

    // An empty string means no answer yet. Both outcomes write something, "YES" or "NO" with the
    // code, so one variable serves as the wait condition and the result. The other steps use the
    // same pattern.
    std::string said;
    facade_->userCaptcheVerify(account_.user, token, std::string(kCode),
                               [&](bool ok, const std::shared_ptr<ErrorInfo>& error,
                                   const std::shared_ptr<SessionResponse>&) {
                                 said = ok ? "YES" : "NO " + codeOf(error);
                               });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !said.empty(); }));
    ASSERT_EQ(said, "YES");
    EXPECT_EQ(shapeOf(lastTo("user.captche_verify")),
              "POST /v2/user/captche_verify captcha user_slug vantor_token");
    EXPECT_EQ(lastTo("user.captche_verify")->parameter("captcha"), kCode);
    // Both sides are asked: the facade must hold a session id, and the server must know that very
    // id.
    ASSERT_TRUE(facade_->sessionid());
    ASSERT_TRUE(server().session(*facade_->sessionid()));
    // Lets the work started by the sign-in finish before the session is handed to the transfers.
    qktest::pumpUntilIdle();
    // The transfers run in the new session, as the app hands it to them.
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), *facade_->sessionid()));
  }

  // Page after page, each from where the rows held end, until the total.
  void listTheBigFolder() {
    // Rows are gathered over all pages, and their number is the next offset. With full pages the
    // requests go out with offset "0", then "50", and the loop ends when 60 rows meet a total of
    // 60.
    std::vector<std::string> names;
    std::optional<int64_t> total;
    int pages = 0;
    // The total is unknown until the first reply, so the first page is always asked for. The cap
    // of ten pages ends the loop if the total is never reached; page size times ten must stay at
    // or above the folder's 60 entries.
    while (pages < 10 && (!total || static_cast<int64_t>(names.size()) < *total)) {
      bool done = false;
      size_t before = names.size();
      QKNetWork::FolderListing listing{
          .file = QKFileRef{.path = kBigFolder, .pathType = "ent", .from = "", .prefixNeid = "", .neid = ""},
          .list = true,
          .limit = 50,
          .offset = std::to_string(names.size()),
          .sortBy = "asc",
          .orderBy = "name"};
      facade_->metaDatawithPathTypeWithPath(listing, [&](const std::shared_ptr<EntryResponse>& reply) {
        // Set before the assertion, which on failure returns from the callback only. The wait
        // below then ends for a bad reply too, instead of running to its time limit.
        done = true;
        ASSERT_TRUE(reply && !reply->errorInfo && reply->entry) << codeOf(reply ? reply->errorInfo : nullptr);
        // A missing list counts as an empty page, and a null row is skipped, so it lowers the
        // count checked at the end.
        for (const auto& row : reply->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
          if (row) names.push_back(row->path.value_or("?"));
        }
        // Read from the raw reply through the integer helper, as the reply form may change how the
        // number is written.
        if (reply->responseObject) total = qk_integerValueForKey(*reply->responseObject, "total");
      });
      ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
      ++pages;
      // A page that brought no rows would be asked for again with the same offset, so the loop
      // stops and the count below reports the shortfall.
      if (names.size() == before) break;
    }
    ASSERT_EQ(names.size(), static_cast<size_t>(kBigFolderEntries));
    // The right count alone could hide one entry listed twice and another left out. Equal sizes of
    // the set and the list rule that out.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_GE(pages, 2);
    // The second page as the listing writes it.
    const std::string second = std::to_string(server().replyForm() == RefReplyForm::ShortPages
                                                  ? qktest::kRefShortPage
                                                  : 50);
    bool sentSecond = false;
    for (const auto& request : server().requestsTo(std::string("/v2/metadata/datahalvex") + kBigFolder)) {
      // The other pages are passed over, and sentSecond makes the test fail if no request had this
      // offset, since the checks below would then never run.
      if (request.parameter("offset") != second) continue;
      sentSecond = true;
      EXPECT_EQ(shapeOf(request),
                "GET /v2/metadata/datahalvex/Many content_type include_deleted limit list neid offset "
                "orderby path path_type sort with_seed");
      EXPECT_EQ(request.parameter("limit"), "50");
      EXPECT_EQ(request.parameter("list"), "true");
    }
    EXPECT_TRUE(sentSecond);
  }

  // Searches inside the big folder for a name that one entry bears, so any other count means a
  // wrong filter or a misread list.
  void search() {
    std::string said;
    facade_->searchWithPathType(
        {.file = {.path = kBigFolder, .pathType = "ent", .from = ""}, .content = "entry-101"},
        [&](const std::shared_ptr<EntryResponse>& reply) {
          // Every link of the chain is tested before the list is read. A reply without error but
          // without a list gives "NO none", which differs from "0 found".
          said = reply && !reply->errorInfo && reply->entry && reply->entry->entryArray
                     ? std::to_string(reply->entry->entryArray->size()) + " found"
                     : "NO " + codeOf(reply ? reply->errorInfo : nullptr);
        });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, "1 found");
  }

  // Waits until the task has finished or failed and returns the state it then has. After the time
  // limit it returns the state still current, so callers must compare the result with
  // kQKTaskStateFinished.
  static int32_t waitForEnd(const std::string& taskId) {
    auto state = [&] {
      auto info = QKTransferManager::getTaskInfo(taskId);
      // A task that is not known gives -1, which counts as not ended, so the wait goes on.
      return info ? info->task_state() : -1;
    };
    qktest::pumpUntil([&] { return state() == kQKTaskStateFinished || state() == kQKTaskStateFailed; },
                      std::chrono::seconds(60));
    if (state() == kQKTaskStateFailed) {
      // Adds the transfer's own error to the report, which the caller's comparison of two state
      // numbers would not show.
      const auto error = QKTransferManager::getTaskInfo(taskId)->snapshot().transmissionError;
      ADD_FAILURE() << "the transfer failed: "
                    << (error ? std::to_string(error->code()) + " " + error->message() : "no error");
    }
    return state();
  }

  // The tag goes into the content and into both names, so rounds with different tags neither
  // overwrite nor mistake each other's files.
  void uploadAndDownload(const std::string& tag) {
    const std::string content = "the bytes of " + tag;
    const std::string remote = "/Documents/road-" + tag + ".txt";
    const fs::path local = scratch() / ("road-" + tag + ".txt");
    qktest::writeFile(local, content);
    // Starting an upload only gives a task id. The outcome comes from waitForEnd, and the bytes
    // are then compared on the server.
    const auto up = facade_->uploadFile(local.string(), remote, "ent", "", "", std::nullopt);
    ASSERT_TRUE(up && !up->empty());
    ASSERT_EQ(waitForEnd(*up), kQKTaskStateFinished) << "upload";
    EXPECT_EQ(qktest::refFileContent(server(), remote), content);

    const auto down = facade_->downloadFile({.localPath = remote, .remote = {.path = remote, .pathType = "ent"}});
    ASSERT_TRUE(down && !down->empty());
    ASSERT_EQ(waitForEnd(*down), kQKTaskStateFinished) << "download";
    // relative_path drops the leading slash, "/Documents/x.txt" becoming "Documents/x.txt". Joined
    // as an absolute path it would replace everything to its left, and the test would read the
    // wrong place.
    EXPECT_EQ(qktest::readFile(platform::AppDirectories::home() / "Documents/File/ent" /
                               fs::path(remote).relative_path()),
              content);
  }

  // The three calls hang together through the code: the creation returns it, the listing must
  // contain it and the deletion sends it.
  void linkMadeListedAndDeleted() {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = "/Docs/plan.txt";
    file->pathType = "ent";
    file->neid = "7";
    file->nsid = "ns1";
    auto delivery = std::make_shared<QKDelivery>();
    delivery->neid = "7";
    delivery->mode = "r";
    std::string made;
    std::optional<std::string> code;
    facade_->createAnDelivery(delivery, file,
                              [&](bool ok, const QKNetWork::ErrorRef& error, QKNetWork::DeliveryRef link) {
                                made = ok ? "YES" : "NO " + codeOf(error);
                                // The link may be null when the call fails, so the code is taken
                                // only when there is one. The assertions below tell the two cases
                                // apart.
                                if (link) code = link->code;
                              });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !made.empty(); }));
    ASSERT_EQ(made, "YES");
    ASSERT_TRUE(code && !code->empty());

    std::string listed;
    std::vector<std::string> codes;
    facade_->deliveryListOfFileModel(file, [&](bool ok, QKNetWork::Deliveries links, const QKNetWork::ErrorRef& error) {
      listed = ok ? "YES" : "NO " + codeOf(error);
      for (const auto& link : links) {
        if (link) codes.push_back(link->code.value_or("?"));
      }
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !listed.empty(); }));
    ASSERT_EQ(listed, "YES");
    // Asks only that the new link is among those listed, so other links of the file do no harm.
    EXPECT_NE(std::find(codes.begin(), codes.end(), *code), codes.end());

    std::string deleted;
    // A fresh object carrying nothing but the code shows that the code is enough for deleting.
    auto only = std::make_shared<QKDelivery>();
    only->code = code;
    facade_->deleteOneDelevery(only, [&](bool ok, const std::shared_ptr<ErrorInfo>& error) {
      deleted = ok ? "YES" : "NO " + codeOf(error);
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !deleted.empty(); }));
    EXPECT_EQ(deleted, "YES");
    EXPECT_EQ(shapeOf(lastTo("delivery.batch_delete")), "POST /v2/delivery/batch_delete codes[]");
    // The shape above proves only that the key was sent; this proves that it names the link just
    // made.
    EXPECT_EQ(lastTo("delivery.batch_delete")->parameter("codes[]"), *code);
  }

  // The picker asks whether the person may comment before the mention is
  // taken; then the comment goes out naming them.
  void commentWithAMention() {
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = std::string("plan.txt");
    file->filePath = std::string("/Docs/plan.txt");
    file->pathType = std::string("ent");
    file->neid = std::string("7");
    file->nsid = std::string("ns1");
    // 4095 is 0xFFF, the twelve lowest bits all set.
    file->access_mode = Json(4095);
    auto picker =
        std::make_shared<QKCommentSelectUserViewControllerVersionPrivate>(qktest::processUser());
    picker->setFileModel(file);
    bool picked = false;
    // Only the fact of the call counts, so the object handed over is ignored.
    picker->setDidSelectUserBlock([&](const platform::ObjectPtr&) { picked = true; });
    auto user = std::make_shared<QKCommentUser>();
    user->userId = kMentioned;
    user->userName = std::string("Li Lei");
    // The wait below also ends on a toast, so one left from an earlier step would end it too soon
    // and read as a refusal.
    QKHUDHelper::resetToastRecordForTesting();
    picker->selectTheUser(user);
    // Either the picker hands the person over or it shows a message. Waiting for both makes a
    // refusal fail at once, with its text, rather than at the time limit.
    ASSERT_TRUE(qktest::pumpUntil([&] { return picked || QKHUDHelper::lastToastMessage().has_value(); }));
    ASSERT_TRUE(picked) << "the mention was refused: " << QKHUDHelper::lastToastMessage().value_or("");

    auto comment = std::make_shared<QKComment>();
    comment->content = std::make_shared<QKCommentContent>();
    comment->content->commentType = 2;
    // The words hold only the person's name. The id travels on its own in atUserIdString, and the
    // check below looks for it in the request as commTos.
    comment->content->words = "Please check this @Li Lei";
    comment->atUserIdString = std::string(kMentioned);
    std::string said;
    facade_->createComment(comment, file,
                           [&](bool ok, const QKNetWork::Error& error, const std::shared_ptr<QKComment>&) {
                             said = ok ? "YES" : "NO " + codeOf(error);
                           });
    ASSERT_TRUE(qktest::pumpUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, "YES");
    auto sent = lastTo("comment.create_comment");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->parameter("commTos"), kMentioned);
  }

  void logout() {
    // Taken before the call, so the server can be asked afterwards about the very session that was
    // ended.
    const std::string session = facade_->sessionid().value_or("");
    bool called = false;
    bool succeeded = false;
    facade_->logoutWithCompletion([&](bool ok, const std::shared_ptr<ErrorInfo>&) {
      called = true;
      succeeded = ok;
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(shapeOf(lastTo("user.logout")), "POST /v2/user/logout account_id uid user_slug");
    EXPECT_EQ(lastTo("user.logout")->parameter("user_slug"), account_.user);
    EXPECT_FALSE(server().session(session)) << "the server still holds the session";
    qktest::pumpUntilIdle();
  }

  // The queue that was in place before SetUp, held for TearDown.
  std::shared_ptr<QKNetWork::TransferQueue> savedQueue_;
};

TEST_P(QKRoadsTest, TheMainRoadsPassUnderEveryReplyForm) {
  // All forms run in one test without a new SetUp between them, so files and comments of earlier
  // rounds remain on the server. Each step has to bear that.
  for (RefReplyForm form : qktest::allRefReplyForms()) {
    SCOPED_TRACE(std::string("replies ") + qktest::refReplyFormName(form));
    // Set before the sign-in, so the login replies come in this form as well.
    server().setReplyForm(form);
    const std::string tag = qktest::refReplyFormName(form);
    {
      // The braces around each step end its trace with it, so a failure names only the step it
      // happened in.
      SCOPED_TRACE("sign-in");
      signIn();
      // Without a session the other steps would fail one after another and bury the cause, so the
      // test ends here.
      if (HasFatalFailure()) return;
    }
    {
      SCOPED_TRACE("listing");
      listTheBigFolder();
    }
    {
      SCOPED_TRACE("search");
      search();
    }
    {
      SCOPED_TRACE("upload and download");
      uploadAndDownload(tag);
    }
    {
      SCOPED_TRACE("link");
      linkMadeListedAndDeleted();
    }
    {
      SCOPED_TRACE("comment");
      commentWithAMention();
    }
    {
      SCOPED_TRACE("logout");
      logout();
    }
  }
}

// The suite runs for the one edition listed; the generator gives the test its name.
INSTANTIATE_TEST_SUITE_P(Editions, QKRoadsTest, ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The screens that read a reply's "none" and its flags, as a person meets
// them, under every form of the replies: the server varies its flags (true,
// 1, "1", "YES" and "NO", the texts "true" and "false") and writes an empty
// list (a folder without grants, a search without hits) as [], null, {} or
// not at all.
class QKRoadsScreensTest : public login_screen_testing::LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    // The neid and path of "/Docs" are the ones docs() uses, so the screens' requests find this
    // entry. Keep the two in step.
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/Docs", {{"neid", "500"}, {"is_dir", true}, {"access_mode", 0x7FF}}}});
  }
  void TearDown() override {
    // Back to plain before the base cleans up, so no other test meets a changed form.
    server().setReplyForm(RefReplyForm::Plain);
    LoginScreenTest::TearDown();
  }

  // A new model on every call, so what one screen does to its folder cannot reach the next.
  static std::shared_ptr<QKFileListModel> docs() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = "/Docs";
    folder->filePath = "/Docs";
    folder->pathType = "ent";
    folder->neid = "500";
    folder->nsid = "1";
    folder->isDir = true;
    return folder;
  }

  // A plain screen under the window, which the screens are presented from.
  std::shared_ptr<platform::UIViewController> showBase() {
    auto base = std::make_shared<platform::UIViewController>();
    window()->setRootViewController(base);
    window()->makeKeyAndVisible();
    window()->layoutIfNeeded();
    return base;
  }

  // Looks the text up by its key, so the checks follow the string table instead of repeating the
  // wording.
  static std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
};

TEST_P(QKRoadsScreensTest, TheScreensReadEachFormOfNone) {
  for (RefReplyForm form : qktest::allRefReplyForms()) {
    SCOPED_TRACE(std::string("replies ") + qktest::refReplyFormName(form));
    server().setReplyForm(form);
    {
      SCOPED_TRACE("a search without hits");
      auto base = showBase();
      auto search =
          std::make_shared<QKFullTextSearchViewControllerVersionPrivate>(qktest::processUser());
      // The folder is set before the screen is presented, so it is there when the screen loads.
      search->setCurrentFileModel(docs());
      search->presentFromViewController(base, false);
      qktest::pumpUntilIdle();
      QKHUDHelper::resetToastRecordForTesting();
      ASSERT_TRUE(qktest::typeText(*search->searchBar()->textField(), "nothing-of-the-kind"));
      ASSERT_TRUE(search->searchBar()->textField()->pressReturn());
      // Ends on the table's change of type or on a toast. Which of the two came is settled by the
      // check for no toast below.
      ASSERT_TRUE(qktest::pumpUntil([&] {
        return search->tableType() == QKFullTextSearchDataSource::kTitleHits ||
               QKHUDHelper::lastToastMessage().has_value();
      })) << "the search never answered";
      window()->layoutIfNeeded();
      // An empty list in an unexpected form, if read as a failure, would end the wait through a
      // toast and be caught here.
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
      EXPECT_NE(search->view()->describeTree().find(text("no search reuslt")), std::string::npos);
      base->dismissViewControllerAnimated(false);
      // Lets the dismissal settle before the next block installs a new root.
      qktest::pumpUntilIdle();
    }
    {
      SCOPED_TRACE("the first grant of a folder without grants");
      // Reset in every round, because the grant saved in the round before would otherwise still be
      // there and the folder would not be empty.
      server().setState(qktest::kRefGrantsKey, {{"/Docs", Json::array()}, {"next_id", 2}});
      auto base = showBase();
      auto grants = std::make_shared<QKAuthoriseController>(qktest::processUser());
      grants->setFileModel(docs());
      base->presentViewController(std::make_shared<platform::UINavigationController>(grants), false);
      QKHUDHelper::resetToastRecordForTesting();
      ASSERT_TRUE(qktest::pumpUntil(
          [&] { return grants->hasLoadedGrants() || QKHUDHelper::lastToastMessage().has_value(); }));
      // The wait also ends on a toast, so this separates a loaded list from a failed load and
      // prints the message.
      ASSERT_TRUE(grants->hasLoadedGrants()) << QKHUDHelper::lastToastMessage().value_or("");
      // Asked only after loading is confirmed; before that, an empty list would prove nothing.
      EXPECT_TRUE(grants->authoriseData().empty());
      auto added = std::make_shared<QKAuthoriseModel>();
      added->agent_id = "10003";
      added->agent_type = "user";
      added->privilege_id = "3003";
      grants->setAuthoriseUsers({added});
      auto save = grants->saveItem();
      // Checks that the added user has enabled the button, so a later failure is not put down to
      // the save itself.
      ASSERT_TRUE(save && save->isEnabled());
      save->sendAction();
      // The screen closes itself once the save is through. If it stays, the wait runs out and the
      // message shows the toast, if there was one.
      ASSERT_TRUE(qktest::pumpUntil([&] { return base->presentedViewController() == nullptr; }))
          << QKHUDHelper::lastToastMessage().value_or("no toast");
      // Reads the server's own state, so a screen that closed without storing the grant still
      // fails. Exactly one entry also excludes a double save.
      const Json held = server().state(qktest::kRefGrantsKey)["/Docs"];
      ASSERT_EQ(held.size(), 1u);
      EXPECT_EQ(held[0].value("agent_id", ""), "10003");
    }
  }
}

// A picture group's favourite, as the server marks it, shows as one when
// the picture is selected.
TEST_P(QKRoadsScreensTest, ThePictureGroupShowsTheFavouriteForEachFormOfItsFlag) {
  // The two pictures differ in is_bookmark, so a flag always read as true or always as false fails
  // for one of them.
  server().updateState("files", [](Json& files) {
    files["/Album/IMG_0.jpg"] = {{"neid", "g0"}, {"bytes", 100}, {"access_mode", 0xFFF}, {"is_bookmark", true}};
    files["/Album/IMG_1.jpg"] = {{"neid", "g1"}, {"bytes", 101}, {"access_mode", 0xFFF}, {"is_bookmark", false}};
    return Json();
  });
  // The group's id "grp" comes back as recent_id in the screen's model below, and its neids are
  // the two pictures above.
  server().setState("recents", Json::array({{{"id", "grp"}, {"fileType", 4}, {"neids", {"g0", "g1"}},
                                             {"nsid", "1"}, {"recent_createtime", "2026-01-05T09:30:00+0000"}}}));
  for (RefReplyForm form : qktest::allRefReplyForms()) {
    SCOPED_TRACE(std::string("replies ") + qktest::refReplyFormName(form));
    server().setReplyForm(form);
    // Each picture gets a screen of its own, so only that one is selected when the button is read.
    for (long picture : {0, 1}) {
      SCOPED_TRACE("picture " + std::to_string(picture));
      auto screen = std::make_shared<QKCommonUsePictureListViewControllerVersionPrivate>(qktest::processUser());
      screen->setRecentInfo(QKCommonUseRecentInfo::recentInfoWithDictionary(
          {{"fileType", 4}, {"recent_id", "grp"}, {"count", 2}, {"recent_createtime", "2026-01-05T09:30:00+0000"}}));
      window()->setRootViewController(std::make_shared<platform::UINavigationController>(screen));
      window()->makeKeyAndVisible();
      window()->layoutIfNeeded();
      // Both pictures must have arrived before editing starts, or the index path selected below
      // might not exist yet.
      ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() == 2; }));
      screen->editBarButtonTaped();
      auto grid = screen->selectableCollectionView();
      grid->layoutIfNeeded();
      ASSERT_TRUE(grid->selectItemByTouch(platform::NSIndexPath::indexPathForItem(picture, 0)));
      // Picture 0 is the favourite, so the button must be selected for it and not for picture 1.
      EXPECT_EQ(screen->collectItem()->selected, picture == 0);
      // Takes the screen out of the window and lets its work run out before the next one is built.
      window()->setRootViewController(nullptr);
      qktest::pumpUntilIdle();
    }
  }
}

// The smart share is chosen only by a user whose address the server says
// is verified, in whichever form it writes the flag.
TEST_P(QKRoadsScreensTest, TheSmartShareFollowsTheVerifiedAddressForEachFormOfItsFlag) {
  auto report = std::make_shared<QKFileListModel>();
  report->fileName = "report.pdf";
  report->filePath = "/Docs/report.pdf";
  report->pathType = "ent";
  report->neid = "501";
  // Held until the test ends, since every round below gives the shared manager another config.
  const auto keptConfig = qktest::userConfigKept();
  for (RefReplyForm form : qktest::allRefReplyForms()) {
    // Both cases run under every form, so a flag written as the text "false" must not pass for
    // true merely because it is there.
    for (bool verified : {true, false}) {
      SCOPED_TRACE(std::string("replies ") + qktest::refReplyFormName(form) +
                   (verified ? ", a verified address" : ", an address not verified"));
      server().setReplyForm(form);
      // The address counts as verified when the user is in this list; the empty list is the other
      // case.
      server().setState("email_checked_users",
                        verified ? Json::array({server().options().demo.user}) : Json::array());
      // The sign-in that keeps the signed-in user's facts, as the service does.
      auto& manager = qk_userLoginManager(qktest::processUser());
      // Cleared first, so that a user found after the sign-in was put there by this sign-in and
      // not by the round before.
      manager.currentLoginUserInfo = nullptr;
      bool answered = false;
      // The callback records only that an answer came. Whether the sign-in worked is judged below
      // by the user it kept.
      QKAuthorizeServiceVersionPublic(qktest::processUser())
          .loginWithLoginKey(server().options().demo.user, server().options().demo.password,
                             QKNetWork::kLoginTypeAccount,
                             [&](bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
                                 const std::shared_ptr<SessionResponse>&) { answered = true; });
      ASSERT_TRUE(qktest::pumpUntil([&] { return answered; }));
      ASSERT_TRUE(manager.currentLoginUserInfo) << "the sign-in kept no user";
      auto config = std::make_shared<QKServerConfig>();
      // Switches the smart share on in the config, so that its row can be expected and the
      // verified address alone decides the outcome.
      config->redazEvudeDeliveryEnabled = true;
      manager.setUserConfig(config);

      auto base = showBase();
      auto chooser = QKDeliverySelectViewController::selectDeliveryViewControllerWithFileModel(
          qktest::processUser(), report);
      chooser->showFromViewController(base);
      ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->dataMuArr().size() > 1; }));
      // The row is found by its tag, not by a fixed position, so other rows may come and go. -1
      // stands for not found and fails the next assertion.
      long row = -1;
      for (size_t i = 0; i < chooser->dataMuArr().size(); ++i) {
        if (chooser->dataMuArr()[i]->tag() == QKDelivery::kRedazEvudeKind) row = static_cast<long>(i);
      }
      ASSERT_GE(row, 0) << "no smart share row";
      chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(row, 0));
      // A chosen row starts the closing at once: the table goes below the screen.
      const bool closing =
          chooser->tableView()->frame().origin.y >= platform::UIScreen::mainScreen().bounds().size.height;
      // Compares in both directions: a verified user's tap must close the chooser, and the same
      // tap must leave it open for the others. On a screen 800 points high, a table whose top is
      // at 800 or more counts as closing.
      EXPECT_EQ(closing, verified) << (verified ? "the smart share was not taken"
                                                : "an unverified address chose the smart share");
      base->dismissViewControllerAnimated(false);
      qktest::pumpUntilIdle();
    }
  }
}

TEST_P(QKRoadsScreensTest, TheSignInContinuesOnTheSecondVerificationForEachFormOfItsFlag) {
  // Being listed here is what makes the server ask this user for the second verification. It holds
  // for all rounds, so it is set once.
  server().setState("captcha_users", Json::array({server().options().demo.user}));
  for (RefReplyForm form : qktest::allRefReplyForms()) {
    SCOPED_TRACE(std::string("replies ") + qktest::refReplyFormName(form));
    server().setReplyForm(form);
    // The request looked at below is the first in the log, so those of earlier rounds must be
    // gone.
    server().clearRequests();
    QKHUDHelper::resetToastRecordForTesting();
    auto screen = showLogin();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(qktest::typeText(*screen->nameInputCell()->inputTextField(), server().options().demo.user));
    ASSERT_TRUE(qktest::typeText(*screen->passInputCell()->inputTextField(), server().options().demo.password));
    ASSERT_TRUE(qktest::tap(screen->loginButton()));
    // Any change of the shown screen ends the wait, and the check of the class name then decides
    // whether it was the right one. If nothing changes, the toast is printed as the likely reason.
    ASSERT_TRUE(qktest::pumpUntil([&] { return shownScreen() != screen; }))
        << "the sign-in stopped on its screen; toast " << QKHUDHelper::lastToastMessage().value_or("none");
    EXPECT_EQ(std::string(platform::Runtime::classOf(*shownScreen())->name()), "QKSMSOAuthViewController");
    // No button is pressed on the new screen: it has to ask for the code by itself, and for the
    // user typed on the screen before.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/user/captche_send").empty(); }));
    EXPECT_EQ(server().requestsTo("/v2/user/captche_send").front().parameter("user_slug"),
              server().options().demo.user);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, QKRoadsScreensTest, ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace roads_test

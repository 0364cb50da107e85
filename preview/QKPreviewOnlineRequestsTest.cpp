/*
 * Checks how preview requests are built and routed: the address for each mode and kind of file,
 * the session cookie it carries, and the error when there is no page to load. The fixture gives
 * the reference server a small file tree and puts the session id among the shared cookies. Its
 * route() turns the router's callback into a Routed value, which the tests compare with addresses
 * made from the server's own base. The last test stands outside the fixture and checks the rule
 * that can turn editing off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewService.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace previewonlinetest {
namespace {

using qktest::FacadeCalls;
using qktest::RefEdition;
using qktest::RefFault;
using URLRequest = std::shared_ptr<platform::NSURLRequest>;

// The eleven low bits, all set. The editable rule is also tried with 0x1, a mask that lacks the
// upload right.
constexpr int kAllRights = 0x7FF;

// The fixed values come back in the expected addresses, such as version "7" as the rev parameter.
// The name is what follows the last slash, so "/docs/report.docx" gives "report.docx"; a path
// without a slash is kept whole, because npos + 1 wraps to 0.
std::shared_ptr<QKFileListModel> record(const std::string& path, const std::string& neid) {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  file->fileName = path.substr(path.rfind('/') + 1);
  file->pathType = "ent";
  file->from = "0";
  file->prefix_neid = "p1";
  file->neid = neid;
  file->nsid = "5";
  file->filehash = "h1";
  file->fileVersion = "7";
  file->access_mode = kAllRights;
  return file;
}

std::shared_ptr<QKPreviewRequest> requestFor(const std::shared_ptr<QKFileListModel>& file, long mode = 0) {
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  request->previewMode = mode;
  return request;
}

std::string addressOf(const URLRequest& request) {
  // The placeholder text lets a missing request fail a comparison readably, where a null pointer
  // would end the run.
  return request && request->URL() ? request->URL()->absoluteString() : "(none)";
}

// The session id the request's "Cookie" header carries, "" for none.
std::string sessionCookieOf(const URLRequest& request) {
  const std::string cookie = request ? request->valueForHTTPHeaderField("Cookie").value_or("") : "";
  const std::string key = std::string(QKShareCookie::kSessionIdKey) + "=";
  const size_t at = cookie.find(key);
  if (at == std::string::npos) return "";
  const size_t end = cookie.find(';', at);
  // With the key "k=" and the header "a=1; k=xyz; b=2", at is 5 and end is 10, so the value starts
  // at 7 and has 10 - 5 - 2 = 3 characters: "xyz". Without a semicolon after it the value runs to
  // the end of the header.
  return cookie.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

// What the router said, in a few words.
struct Routed {
  bool converting = false;
  URLRequest request;
  std::optional<std::string> type;
  std::shared_ptr<ErrorInfo> error;
};

class QKPreviewOnlineRequestsTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/report.docx", {{"neid", "n1"}, {"bytes", 2048}}},
                                {"/docs/paper.pdf", {{"neid", "n2"}, {"bytes", 4096}}},
                                {"/docs/plan.dwg", {{"neid", "n3"}, {"bytes", 100}}}});
    // Requests take their session from the shared cookies, so without this line the checks for a
    // session id would find none.
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
  }
  // The cookies and the CAD switch are reached through static calls and outlive the fixture, so
  // they are reset here to keep one test from changing the next.
  void TearDown() override {
    QKShareCookie::cleanShareCookies();
    QKLoginModel::shardStance().canPreviewCADView = false;
    FacadeWireTest::TearDown();
  }

  // Routes the request; the one answer it gave (the test fails on a second).
  Routed route(const std::shared_ptr<QKPreviewRequest>& request) {
    Routed routed;
    FacadeCalls calls = run([&](FacadeCalls& into) {
      QKPreviewHelper::routerOnlinePreviewRequestWithPreviewRequest(
          *facade_, request, [&routed, &into](bool converting, const URLRequest& made, const std::optional<std::string>& type,
                                    const std::shared_ptr<ErrorInfo>& error) {
            // The answer is stored before the call is recorded, so a recorded call has its values
            // in place.
            routed = {converting, made, type, error};
            into.add("routed");
          });
    });
    return routed;
  }
  // Each request of the session carries the app's agent.
  static void expectSessionHeaders(const URLRequest& request, const std::string& sessionId) {
    // A failed ASSERT leaves this helper only, not the calling test; it is here to keep the next
    // lines from reading a null request. An empty sessionId states that no session cookie may be
    // carried, while the agent is still required.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->valueForHTTPHeaderField("User-Agent"), QKUserAgentHelper::userAgentString());
    EXPECT_EQ(sessionCookieOf(request), sessionId) << addressOf(request);
  }
};

TEST_P(QKPreviewOnlineRequestsTest, TheNormalRouteConvertsThenLoadsTheServersAddressWithTheSession) {
  // One round of conversion for n1: the first route uses it up and answers "converting", and the
  // second gets the address.
  server().setState(qktest::kRefPreviewConversionsKey, {{"n1", 1}});
  auto request = requestFor(record("/docs/report.docx", "n1"));
  Routed first = route(request);
  EXPECT_TRUE(first.converting) << "still converting: no request yet";
  EXPECT_FALSE(first.request);
  EXPECT_FALSE(first.error);

  Routed done = route(request);
  EXPECT_FALSE(done.converting);
  EXPECT_FALSE(done.error);
  EXPECT_EQ(addressOf(done.request), server().url("/v/preview/view/n1"));
  EXPECT_EQ(done.type, "office");
  expectSessionHeaders(done.request, session_.id);

  // A stream is shown in the server's PDF viewer page.
  server().setState(qktest::kRefPreviewKindsKey, {{"n2", "stream"}});
  Routed stream = route(requestFor(record("/docs/paper.pdf", "n2")));
  EXPECT_EQ(stream.type, "stream");
  // The stream's address is wrapped in the viewer page's address, while the office kind above
  // loads its address directly.
  EXPECT_EQ(addressOf(stream.request), QKNetWork::previewStreamJs(server().url("/v/preview/view/n2")));
  expectSessionHeaders(stream.request, session_.id);

  // History versions ask with the upload revision.
  server().clearRequests();
  (void)route(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kRevisionMode));
  // Stops the test before front() is called on an empty list. The list was cleared just before the
  // route, so its first entry belongs to the revision request, and "7" is the fileVersion set by
  // record().
  ASSERT_FALSE(server().requestsTo("/v2/preview/router").empty());
  EXPECT_EQ(server().requestsTo("/v2/preview/router").front().parameter("rev"), "7");
}

TEST_P(QKPreviewOnlineRequestsTest, TheCADRouteLoadsTheServersDrawingPageForTheAddress) {
  // The CAD page is used only with this switch on; TearDown turns it off again.
  QKLoginModel::shardStance().canPreviewCADView = true;
  auto drawing = record("/docs/plan.dwg", "n3");
  // A precondition: if the file did not count as a drawing, the rest would be testing the normal
  // route.
  ASSERT_TRUE(QKPreviewHelper::isOneTypeOfCADWithFileModel(drawing));
  Routed routed = route(requestFor(drawing));
  EXPECT_FALSE(routed.error);
  // The drawing's own address travels inside the page's address, so it is percent-encoded to keep
  // its slashes and colon from being read as part of the outer one.
  EXPECT_EQ(addressOf(routed.request), server().baseURL() + QKPreviewHelper::kCADPageFormat +
                                           qk_URLEncode(server().url("/v/preview/view/n3")));
  EXPECT_EQ(routed.type, "file");
  expectSessionHeaders(routed.request, session_.id);
}

TEST_P(QKPreviewOnlineRequestsTest, AFailedRouteAnswersItsErrorOnceAndNoRequest) {
  // The cases fail at two different calls of the route, the router and the state query, and both
  // must end in the same outcome: an error, with neither a request nor a type.
  const struct {
    const char* name;
    const char* path;
    RefFault fault;
    int times;
  } cases[] = {
      {"the router refuses", "/v2/preview/router", RefFault::withBody(RefFault::Body::ServiceError), 1},
      {"the state's connection drops", "/v2/preview/stat", RefFault::dropped(), kDropEveryTry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case injected, so that each case meets only its own fault.
    server().clearFaults();
    server().injectFault(c.path, c.fault, c.times);
    Routed routed = route(requestFor(record("/docs/report.docx", "n1")));
    EXPECT_FALSE(routed.converting);
    EXPECT_FALSE(routed.request);
    EXPECT_FALSE(routed.type);
    EXPECT_TRUE(routed.error);
  }
  server().clearFaults();
  // A file the server does not know: the router's own refusal.
  Routed unknown = route(requestFor(record("/docs/gone.docx", "n9")));
  EXPECT_FALSE(unknown.request);
  EXPECT_TRUE(unknown.error);
  // No request: nothing at all.
  bool called = false;
  // Called directly and not through route(), because here the right outcome is that no answer
  // comes.
  QKPreviewHelper::routerOnlinePreviewRequestWithPreviewRequest(*facade_, nullptr, [&](bool, const URLRequest&, const auto&,
                                                                             const auto&) { called = true; });
  // Gives a callback that was put off the time to arrive; checking at once would miss it.
  qktest::pumpFor(std::chrono::milliseconds(20));
  EXPECT_FALSE(called);
}

TEST_P(QKPreviewOnlineRequestsTest, EditingOpensTheEditorsPageAndTheSessionGoesOnlyToTheSessionsHosts) {
  // The document editor is a page of the server: no server call.
  server().clearRequests();
  Routed docs = route(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kDocsEditingMode));
  // The editor's address is built from the neid alone, which is why no server call is needed and
  // the request count below stays 0.
  EXPECT_EQ(addressOf(docs.request), server().baseURL() + "/" + QKPreviewHelper::kDocsEditPath + "?neid=n1");
  expectSessionHeaders(docs.request, session_.id);
  EXPECT_EQ(server().requestCount(), 0u);

  // The online editor on the server's own host gets the session; on a host
  // of its own it does not.
  Routed own = route(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kWpsEditingMode));
  EXPECT_EQ(addressOf(own.request), server().url("/office/edit/n1"));
  expectSessionHeaders(own.request, session_.id);
  // The same server under another host name. Only the host differs from the case before, so a
  // missing cookie can come from nothing else.
  server().setState(qktest::kRefOnlineEditorHostKey, server().baseURL("localhost"));
  Routed foreign = route(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kWpsEditingMode));
  EXPECT_EQ(addressOf(foreign.request), server().url("/office/edit/n1", "localhost"));
  expectSessionHeaders(foreign.request, "");
  // Nor does any other host a request is made for.
  for (const char* address : {"https://evil.example/x", "http://127.0.0.1:1/x"}) {
    SCOPED_TRACE(address);
    // A request is still made for a foreign address and still carries the agent; only the session
    // is left out.
    expectSessionHeaders(QKPreviewHelper::sessionRequestWithURL(facade_->session(), platform::NSURL::URLWithString(address)), "");
  }
  // An editor the server has no page for: the error, no request.
  server().injectFault("/v2/third_party/edit", RefFault::withBody(RefFault::Body::ServiceError));
  // The fault reaches the editor's endpoint, so this mode, unlike the document editor above,
  // depends on an answer from the server.
  Routed refused = route(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kWpsEditingMode));
  EXPECT_FALSE(refused.request);
  EXPECT_TRUE(refused.error);
}

// The requests are built from the facade the caller hands (the signed-in
// user's, read from the screen's context): its server, and the session's
// cookies for that server's host, not for the process's.
TEST_P(QKPreviewOnlineRequestsTest, RequestsAreTheHandedUsers) {
  qktest::HandedUser user;
  const std::string host = server().baseURL("localhost");
  // Both hosts are moved, so neither address of the handed facade is the one the fixture's facade
  // uses.
  user.facade->setHostUrl(host);
  user.facade->setFileHostUrl(host);
  auto made = QKPreviewHelper::onlinePreviewRequestWithPreviewRequest(
      *user.facade, requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kDocsEditingMode));
  EXPECT_EQ(addressOf(made), host + "/" + QKPreviewHelper::kDocsEditPath + "?neid=n1");
  expectSessionHeaders(made, session_.id);
  auto shown = platform::NSURL::URLWithString(host + "/x");
  // One address with two sessions: the handed user's session sends its cookie there, and the
  // fixture's, whose host is another, does not. The pair shows that the session passed in decides,
  // not the address alone.
  expectSessionHeaders(QKPreviewHelper::sessionRequestWithURL(user.facade->session(), shown), session_.id);
  expectSessionHeaders(QKPreviewHelper::sessionRequestWithURL(facade_->session(), shown), "");
}

TEST_P(QKPreviewOnlineRequestsTest, TheRequestAtOnceAndThePreviewImageByEdition) {
  auto pdf = record("/docs/paper.pdf", "n2");
  auto docx = record("/docs/report.docx", "n1");
  struct Case {
    std::shared_ptr<QKFileListModel> file;
    long mode;
    std::string address;
  };
  // A PDF is loaded as the file itself and a document as a preview image, each with the flag true
  // in revision mode. Editing ignores both and opens the editor's page.
  const Case cases[] = {
      {pdf, 0, QKNetWork::URLStringForPreviewFileWithFileModel(pdf, false)},
      {pdf, QKPreviewRequest::kRevisionMode, QKNetWork::URLStringForPreviewFileWithFileModel(pdf, true)},
      {docx, 0, QKNetWork::URLStringForPreviewImageWithFileModel(docx, false, "", "")},
      {docx, QKPreviewRequest::kRevisionMode, QKNetWork::URLStringForPreviewImageWithFileModel(docx, true, "", "")},
      {docx, QKPreviewRequest::kDocsEditingMode,
       server().baseURL() + "/" + QKPreviewHelper::kDocsEditPath + "?neid=n1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    auto made = QKPreviewHelper::onlinePreviewRequestWithPreviewRequest(*facade_, requestFor(c.file, c.mode));
    EXPECT_EQ(addressOf(made), c.address);
    expectSessionHeaders(made, session_.id);
  }
  // The loop would pass even if both builders ignored the revision flag, since expected and made
  // addresses would then agree; this line rules that out.
  EXPECT_NE(cases[0].address, cases[1].address) << "the revision is asked for";
  EXPECT_FALSE(QKPreviewHelper::onlinePreviewRequestWithPreviewRequest(*facade_, nullptr));

  // The preview image: the size as text, a thumbnail when not logging.
  auto image = QKPreviewHelper::previewImageURLWithFileModel(docx, {120, 80}, false, false);
  ASSERT_TRUE(image);
  // The expected parts repeat the values of record(), with the size 120 by 80 turned into text.
  // The nsid "5" is not among them and is passed separately.
  QKPreviewImageParts parts{.path = "/docs/report.docx", .pathType = "ent", .from = "0", .prefixNeid = "p1",
                            .neid = "n1", .hash = "h1", .rev = "7", .width = "120", .height = "80"};
  // With both flags false the last two arguments are true and false; with both true, as in the
  // logged image below, they become false and true.
  EXPECT_EQ(image->absoluteString(), QKNetWork::previewImage(parts, "5", true, false));
  auto logged = QKPreviewHelper::previewImageURLWithFileModel(docx, {120, 80}, true, true);
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->absoluteString(), QKNetWork::previewImage(parts, "5", false, true));
  EXPECT_FALSE(QKPreviewHelper::previewImageURLWithFileModel(nullptr, {120, 80}, false, false));
  // The public cloud's router serves the same image, without the private
  // deployment's CSRF pair.
  qktest::EditionScope publicEdition("VersionPublic");
  // Made after the switch of edition, while image was made before it, so the two differ by edition
  // alone.
  auto publicImage = QKPreviewHelper::previewImageURLWithFileModel(docx, {120, 80}, false, false);
  ASSERT_TRUE(publicImage);
  EXPECT_EQ(publicImage->path(), image->path());
  // The private address has to contain the pair, or its absence from the public one would prove
  // nothing.
  EXPECT_NE(image->query().value_or("").find("S="), std::string::npos);
  EXPECT_EQ(publicImage->query().value_or("").find("S="), std::string::npos) << publicImage->absoluteString();
}

// The fixture's tests run for the private edition; the public one is entered only inside the image
// test, through its scope.
INSTANTIATE_TEST_SUITE_P(Editions, QKPreviewOnlineRequestsTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

// Notes and texts are edited only with an upload right into a known parent
// and no upload approval.
TEST(QKPreviewEditableRuleTest, EditingNeedsTheParentsUploadRightAndNoUploadApproval) {
  qktest::EditionScope edition("VersionPrivate");
  struct Case {
    const char* name;
    bool parent;
    int parentRights;
    bool uploadApproval;
    bool editable;
  };
  // Each refused case changes one condition of the first, so a failure points to the condition
  // that was not respected.
  const Case cases[] = {
      {"upload right, no approval", true, kAllRights, false, true},
      {"upload approval", true, kAllRights, true, false},
      {"no parent", false, kAllRights, false, false},
      {"no upload right", true, 0x1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = requestFor(record("/docs/notes.txt", "t1"));
    // Starts as editable, because the rule can only be seen at work when there is something to
    // turn off.
    request->editable = true;
    if (c.parent) {
      request->parentFileModel = record("/docs", "d1");
      request->parentFileModel->isDir = true;
      request->parentFileModel->access_mode = c.parentRights;
    }
    auto response = std::make_shared<QKPreviewResponse>();
    response->needUploadApproval = c.uploadApproval;
    // The rule writes its result into the request itself; the response only supplies the approval
    // flag.
    QKPreviewServiceVersionPrivate::applyEditableRule(request, response);
    EXPECT_EQ(request->editable, c.editable);
  }
  // Never turned on.
  auto request = requestFor(record("/docs/notes.txt", "t1"));
  request->editable = false;
  request->parentFileModel = record("/docs", "d1");
  // The parent has all rights from record(), and even so a request that came in as not editable
  // stays that way.
  QKPreviewServiceVersionPrivate::applyEditableRule(request, std::make_shared<QKPreviewResponse>());
  EXPECT_FALSE(request->editable);
}

}  // namespace
}  // namespace previewonlinetest

/*
 * Drives the facade's address builders, router chain, movie stream, editing address, size verdict,
 * image download and original-image transfer, comparing the answers as plain text. The builders
 * are static and their results are checked part by part through parsed(). The other operations run
 * against a reference server: a test starts one inside run(), its completion adds a line to a
 * FacadeCalls recorder, and the test then compares first() and the requests the server saw. SetUp
 * seeds the files whose neids the tests name, and tests change server state in the middle, so the
 * order of statements within a test matters. Each test runs once per edition, and some branch on
 * isPrivate().
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSURL.h"
#include "server/api/QKNetWork.h"
#include "testing/Edition.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transport/QKShareCookie.h"

namespace facadepreviewstest {
namespace {

using nlohmann::json;
using qktest::FacadeCalls;
using qktest::facadeErrorText;
using qktest::facadeFlagText;
using qktest::ReplyVariant;
using ErrorRef = QKNetWork::ErrorRef;
using Text = std::optional<std::string>;

// An address as its parts: the query a set of decoded pairs, in any order.
struct Address {
  std::string host;
  std::string path;
  // A map makes the order of parameters irrelevant to a comparison. It also means that a key
  // occurring twice keeps only its last value.
  std::map<std::string, std::string> query;
};

// Answers nullopt only when the text is no URL; a missing host, path or query becomes an empty
// string. The query is cut at each '&' and then at the first '=', and only the pieces are decoded:
// "a=1%262&b" gives a → "1&2" and b → "".
std::optional<Address> parsed(const std::string& text) {
  auto url = platform::NSURL::URLWithString(text);
  if (!url) return std::nullopt;
  Address address{url->host().value_or(""), url->path().value_or(""), {}};
  // Still percent-encoded on purpose: decoding first would turn an encoded '&' or '=' inside a
  // value into a separator. The viewer case, whose value is itself an address with "?x=1&y=2",
  // depends on this.
  const std::string query = url->percentEncodedQuery().value_or("");
  size_t start = 0;
  while (start < query.size()) {
    size_t end = query.find('&', start);
    // The last pair has no '&' behind it, so it runs to the end of the query; start then becomes
    // size + 1 and the loop stops.
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    // Without '=' equals is npos, and substr(0, npos) takes the whole pair as the key.
    const std::string key = pair.substr(0, equals);
    // The npos test is needed because npos + 1 wraps to 0, which would hand back the whole pair as
    // its own value.
    const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
    // A key that cannot be decoded keeps its raw text, while such a value becomes a marker, so
    // that a comparison fails with something readable instead of passing unnoticed.
    address.query[qk_URLDecode(key).value_or(key)] = qk_URLDecode(value).value_or("(undecodable)");
    start = end + 1;
  }
  return address;
}

// A file model with all the identifying fields filled in. The fixed values "ent", "0", "p1", "5",
// "h1" and "7" come back as expected query values in the tests below, so a change here has to be
// followed there.
std::shared_ptr<QKFileListModel> model(const char* path, const char* neid = "n1") {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  const std::string text = path;
  // "/a/report.docx" gives "report.docx". A path without a slash stays whole, since rfind answers
  // npos and npos + 1 is 0.
  file->fileName = text.substr(text.rfind('/') + 1);
  file->pathType = "ent";
  file->from = "0";
  file->prefix_neid = "p1";
  file->neid = neid;
  file->nsid = "5";
  file->filehash = "h1";
  file->fileVersion = "7";
  return file;
}

class QKNetWorkLinksPreviewsTest : public qktest::FacadeWireTest {
 protected:
  // The base fixture is set up before the files are seeded, as the seeding goes to the server it
  // provides.
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The neids n1 and m1 are the ones the tests put into their models. n404 and m9 are left out
    // deliberately: tests use them as unknown files.
    server().setState("files", {{"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/report.docx", {{"neid", "n1"}, {"bytes", 2048}}},
                                {"/docs/movie.mp4", {{"neid", "m1"}, {"bytes", 4096}}},
                                {"/docs/archive.zip", {{"neid", "z1"}, {"bytes", 100}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
  }
};

// Every address builder, compared as a parsed address with its query as a
// set: what each key holds, which keys it must not have.
TEST_P(QKNetWorkLinksPreviewsTest, EveryPreviewAddress) {
  // With a CSRF text set, a missing "S" in the rows below shows that the builder leaves it out,
  // and not merely that there was none to add.
  facade_->setCsrfString("csrf1");
  const std::string host = parsed(server().baseURL())->host;
  // One builder and what its address must hold. Keys named neither in present nor in absent are
  // not checked, so a row can stay short: the document without its revision pins only its type and
  // the two missing keys.
  struct Case {
    const char* name;
    // Kept as a function so that the address is built inside the loop, under the trace that names
    // the row.
    std::function<std::string()> build;
    std::string path;  // "" when the builder must answer ""
    std::map<std::string, std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"an image of a file model at a size, without its revision",
       [] {
         return QKNetWork::URLStringForPreviewImageWithFileModel(model("/a/b.png"), false, "750",
                                                                 "1334");
       },
       "/v2/preview_router",
       {{"type", "pic"},
        {"width", "750"},
        {"height", "1334"},
        {"path", "/a/b.png"},
        {"nsid", "5"},
        {"neid", "n1"},
        {"hash", "h1"},
        {"root", "datahalvex"}},
       {"rev", "preview_agent", "user_type", "device_type"}},
      {"the document of a file model, its revision: no CSRF text in the address",
       [] {
         return QKNetWork::URLStringForPreviewFileWithFileModel(model("/a/report.docx"), true);
       },
       "/v2/preview_router",
       {{"mobile_ios", "mobile_ios"},
        {"type", "doc"},
        {"root", "datahalvex"},
        {"path_type", "ent"},
        {"from", "0"},
        {"prefix_neid", "p1"},
        {"neid", "n1"},
        {"nsid", "5"},
        {"hash", "h1"},
        {"rev", "7"},
        {"user_type", "mobile"},
        {"device_type", "mobile"},
        {"path", "report.docx"}},
       {"S", "width", "height"}},
      {"the document without its revision",
       [] {
         return QKNetWork::URLStringForPreviewFileWithFileModel(model("/a/report.docx"), false);
       },
       "/v2/preview_router",
       {{"type", "doc"}},
       {"rev", "S"}},
      {"an unknown type in the older direct rendering",
       [] { return QKNetWork::previewFile("/a/b.txt", "h"); },
       "",
       {},
       {}},
      {"an image in the older direct rendering",
       [] { return QKNetWork::previewFile("/a/b.jpg", "h2"); },
       "/thumb/files/datahalvex/a/b.jpg",
       {{"w", "320"}, {"h", "568"}, {"hash", "h2"}},
       {}},
      {"an image in the older router form",
       [] { return QKNetWork::previewImage(std::string("/a/b.gif"), "h3", "4", "10", "20"); },
       "/v2/preview_router",
       {{"type", "pic"},
        {"root", "datahalvex"},
        {"path", "/a/b.gif"},
        {"rev", "4"},
        {"hash", "h3"},
        {"width", "10"},
        {"height", "20"}},
       {}},
      {"a document in the older form",
       [] { return QKNetWork::previewImage(std::string("/a/b.docx"), "h3", "4", "10", "20"); },
       "/v2/preview/datahalvex/a/b.docx",
       {{"render", "html5"}, {"_", "1395719552900"}},
       {"hash"}},
      {"the PDF viewer of a stream, the stream address encoded whole",
       [] { return QKNetWork::previewStreamJs("https://files.example.com/s?x=1&y=2"); },
       "/v/preview/static/js/lib/pdfjs/web/viewer.html",
       {{"file", "https://files.example.com/s?x=1&y=2"}},
       {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.build();
    if (c.path.empty()) {
      EXPECT_EQ(text, "");
      // An empty answer has no parts to compare, so the remaining checks are skipped.
      continue;
    }
    auto address = parsed(text);
    // Fatal, because the lines after it dereference the address.
    ASSERT_TRUE(address) << text;
    EXPECT_EQ(address->host, host);
    EXPECT_EQ(address->path, c.path);
    for (const auto& [key, value] : c.present) {
      // Checked before at(), which would throw for a missing key and hide which key it was.
      ASSERT_TRUE(address->query.count(key)) << key << " in " << text;
      EXPECT_EQ(address->query.at(key), value) << key;
    }
    for (const auto& key : c.absent)
      EXPECT_FALSE(address->query.count(key)) << key << " in " << text;
  }
  // An office file in any case: the wopi form with its revision and a number.
  const std::string wopi = QKNetWork::previewFile("/a/B.PDF", "h4");
  // rfind with position 0 can match only at the very start, so this is a prefix test. What follows
  // the last '&' is left open, as is the host's spelling beyond the base address.
  EXPECT_EQ(wopi.rfind(server().baseURL() + "/v1/wopi/datahalvex/a/B.PDF?rev=h4&", 0), 0u) << wopi;
  // The CAD page takes its argument as the query, strictly encoded.
  EXPECT_EQ(QKNetWork::previewStreamJsForCADFile("a=1/b"),
            server().baseURL() + "/v/preview/static/js/lib/cad/preview_cad_h5.html?a%3D1%2Fb");
}

// The PDF address is the private edition's twin; elsewhere there is none.
TEST_P(QKNetWorkLinksPreviewsTest, ThePDFAddressOfTheEdition) {
  // The same identifying values as model() gives, passed as a record of single fields instead of a
  // file model.
  const std::string text = QKNetWork::previewPDF({.path = "/a/b.pdf",
                                                  .pathType = "ent",
                                                  .from = "0",
                                                  .prefixNeid = "p1",
                                                  .neid = "n1",
                                                  .hash = "h1",
                                                  .rev = "7"});
  // The public edition answers an empty string, which ends its half of the test here.
  if (!isPrivate()) {
    EXPECT_EQ(text, "");
    return;
  }
  auto address = parsed(text);
  ASSERT_TRUE(address) << text;
  EXPECT_EQ(address->path, "/v2/preview_router");
  // Only the presence of these keys is required; the one value compared is the revision, below.
  for (const char* key : {"mobile_ios", "type", "root", "path_type", "from", "prefix_neid", "neid",
                          "hash", "rev", "user_type", "path"}) {
    EXPECT_TRUE(address->query.count(key)) << key;
  }
  // The subscript inserts an empty text for a missing key, so it comes after the presence checks;
  // otherwise it would make "rev" seem present.
  EXPECT_EQ(address->query["rev"], "7");
  for (const char* key : {"nsid", "device_type", "S"})
    EXPECT_FALSE(address->query.count(key)) << key;
}

// The 3D page describes the file in a JSON query; the session never goes
// into the address.
TEST_P(QKNetWorkLinksPreviewsTest, The3DPageCarriesNoSession) {
  // Turns the part behind '?' back into JSON. An address without '?' gives a JSON null, and the
  // final false of parse makes bad JSON a discarded value instead of an exception.
  auto describe = [](const std::string& text) {
    const size_t mark = text.find('?');
    if (mark == std::string::npos) return json();
    return json::parse(qk_URLDecode(text.substr(mark + 1)).value_or(""), nullptr, false);
  };
  const std::string full =
      QKNetWork::preview3DFile("/m/car.obj", "ent", "0", "p1", "n8", json(2048));
  EXPECT_EQ(full.rfind(server().baseURL() + "/js/module/preview/preview_3d/preview_3d.html?", 0),
            0u);
  const json description = describe(full);
  EXPECT_EQ(description.value("type_icon", ""), "three_d");
  EXPECT_EQ(description.value("path", ""), "/m/car.obj");
  EXPECT_EQ(description.value("path_type", ""), "ent");
  EXPECT_EQ(description.value("neid", ""), "n8");
  // The size goes in as the number 2048 but must arrive as a text: value() with a text default
  // throws a type error if it finds a number. Its exact wording is left open.
  EXPECT_FALSE(description.value("size", "").empty());
  EXPECT_FALSE(description.contains("cookie"));
  // Searches the whole address, so the session id would be found under any key, not just under
  // "cookie".
  EXPECT_EQ(full.find(session_.id), std::string::npos);
  // An empty path, absent options and the text "(null)" as neid must all drop their keys rather
  // than send empty values. Only the fixed icon type remains.
  const json bare = describe(QKNetWork::preview3DFile("", std::nullopt, std::nullopt, std::nullopt,
                                                      "(null)", std::nullopt));
  EXPECT_EQ(bare, json({{"type_icon", "three_d"}}));
}

// Makes one line of a router completion: "converting" or "NO", then the address, the kind and the
// error, each only when present. A ready file reads "NO <address> office", a refused one "NO
// server error".
std::string routerText(bool converting,
                       const Text& address,
                       const Text& type,
                       const ErrorRef& error) {
  std::string text = converting ? "converting" : "NO";
  if (address) text += " " + *address;
  if (type) text += " " + *type;
  if (error) text += " " + facadeErrorText(error);
  return text;
}

// The router chain: the router, the preview file, its state; converting
// until the state says "success", then the address to load.
TEST_P(QKNetWorkLinksPreviewsTest, TheRouterChainFollowsItsThreeSteps) {
  // One pending conversion for n1: the first ask below hears "converting", and the second finds
  // the file ready. A further ask between them would shift both answers.
  server().setState(qktest::kRefPreviewConversionsKey, {{"n1", 1}});
  auto ask = [this](long mode, const Text& type) {
    return run([&](FacadeCalls& c) {
      facade_->onlinePreviewRouterWithFileModel(
          model("/docs/report.docx"), mode, type,
          [&c](bool converting, Text address, Text kind, const ErrorRef& error) {
            c.add(routerText(converting, address, kind, error));
          });
    });
  };
  // Emptied first, because the list of endpoints and front() below must speak of this ask alone.
  server().clearRequests();
  EXPECT_EQ(ask(0, std::nullopt).first(), "converting");
  std::vector<std::string> endpoints;
  for (const auto& request : server().requests()) endpoints.push_back(request.endpoint);
  EXPECT_EQ(endpoints,
            (std::vector<std::string>{"preview.router", "preview.file", "preview.stat"}));
  // Mode 0 sends an empty revision, although the model has one; kPreviewModeVersion further down
  // sends the model's "7".
  EXPECT_EQ(server().requests().front().parameter("rev"), "");
  // Converted now: the viewer's address and the kind of the second step. A
  // kind asked for follows the server's address; the private server's end
  // with its CSRF pair, after which nothing may come, and no caller asks.
  server().clearRequests();
  const Text kind = isPrivate() ? Text() : Text("pdf");
  // When no kind is asked for, the completion reports the one the server gave, here "office"; an
  // asked "pdf" is reported as it is.
  EXPECT_EQ(ask(QKNetWork::kPreviewModeVersion, kind).first(),
            "NO " + server().baseURL() + "/v/preview/view/n1 " + kind.value_or("office"));
  const auto requests = server().requests();
  // Fatal, since the checks below index the three steps.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].parameter("rev"), "7");
  // In the private edition kind is nullopt, so the parameter must be missing altogether, not
  // merely empty.
  EXPECT_EQ(requests[1].parameter("previewType"), kind);
  // The server's own steps carry the session, as every request to it.
  EXPECT_EQ(requests[2].cookie(QKShareCookie::kSessionIdKey), session_.id);
}

// A failed step ends the chain once, and no later step is asked.
TEST_P(QKNetWorkLinksPreviewsTest, AFailedStepEndsTheChainOnce) {
  const struct {
    const char* name;
    ReplyVariant variant;
    const char* path;
    std::string said;
    // Requests the server has seen when the chain ends, the failing one included: 0 offline, 1 at
    // the router, 2 at the preview file, 3 at the state.
    size_t requests;
  } cases[] = {
      {"offline", ReplyVariant::offline, "/v2/preview/router", "NO 1006", 0},
      {"the router refuses", ReplyVariant::errorReply, "/v2/preview/router", "NO server error", 1},
      {"the preview file refuses", ReplyVariant::errorReply, "/v2/preview/file", "NO server error",
       2},
      {"the preview file is no JSON", ReplyVariant::notJSON, "/v2/preview/file", "NO 1001", 2},
      {"the state refuses", ReplyVariant::errorReply, "/v2/preview/stat", "NO server error", 3},
      {"the state is no JSON", ReplyVariant::notJSON, "/v2/preview/stat", "NO 1001", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.variant, c.path);
    // Emptied for each row, so that the count below starts from zero.
    server().clearRequests();
    FacadeCalls calls = run([&](FacadeCalls& into) {
      facade_->onlinePreviewRouterWithFileModel(
          model("/docs/report.docx"), 0, std::nullopt,
          [&into](bool converting, Text address, Text kind, const ErrorRef& error) {
            into.add(routerText(converting, address, kind, error));
          });
    });
    EXPECT_EQ(calls.first(), c.said);
    EXPECT_EQ(server().requests().size(), c.requests);
  }
  // No file: at once, nothing sent.
  server().clearRequests();
  // Called without run(): the completion must have come by the time the call returns, as first()
  // is read right after it.
  FacadeCalls calls;
  facade_->onlinePreviewRouterWithFileModel(
      nullptr, 0, std::nullopt,
      [&calls](bool converting, Text address, Text kind, const ErrorRef& error) {
        calls.add(routerText(converting, address, kind, error));
      });
  // A missing file gives neither address nor error text, unlike the failed steps above.
  EXPECT_EQ(calls.first(), "NO");
  EXPECT_EQ(server().requests().size(), 0u);
}

// The online movie: the media state, then the stream the router redirects
// to (private edition; elsewhere the plain name answers NO at once).
TEST_P(QKNetWorkLinksPreviewsTest, TheMovieStreamFollowsTheRedirect) {
  // Runs one movie request and returns its line: the flag with any error, then the stream's
  // address if there is one.
  auto movie = [this](std::shared_ptr<QKFileListModel> file) {
    return run([&](FacadeCalls& c) {
             facade_->requestPreviewMovieOnlineWithFileMole(
                 file,
                 [&c](bool ok, const std::shared_ptr<platform::NSURL>& stream, const ErrorRef& e) {
                   c.add(facadeFlagText(ok, e) + (stream ? " " + stream->absoluteString() : ""));
                 });
           })
        .first();
  };
  if (!isPrivate()) {
    server().clearRequests();
    EXPECT_EQ(movie(model("/docs/movie.mp4", "m1")), "NO");
    EXPECT_EQ(server().requests().size(), 0u);
    return;
  }
  // The stream's own address, opened by a token of its own.
  const std::string answered = movie(model("/docs/movie.mp4", "m1"));
  // Everything that is known beforehand. The token differs from run to run, so the text is
  // compared up to "token=" and the rest by its length of 32 characters.
  const std::string stream = "YES " + server().baseURL() + "/media/stream/m1?rev=7&token=";
  EXPECT_EQ(answered.substr(0, stream.size()), stream);
  EXPECT_EQ(answered.size(), stream.size() + 32) << answered;
  EXPECT_EQ(server().lastRequest()->parameter("type"), "av");
  // Not converted yet: no redirect, no address, no error.
  server().setState(qktest::kRefMediaStatesKey, {{"m1", "converting"}});
  EXPECT_EQ(movie(model("/docs/movie.mp4", "m1")), "NO");
  // An unknown file: the state's error, and no stream asked.
  server().clearRequests();
  EXPECT_EQ(movie(model("/docs/none.mp4", "m9")), "NO file not found");
  // The single request is the question for the state; a second one would mean that the stream was
  // asked for in spite of the error.
  EXPECT_EQ(server().requests().size(), 1u);
}

// The editing address is found by neid alone and names the signed-in user. The verdict compares
// the file's size with the server's limit: n1 has 2048 bytes, which the initial limit admits and a
// limit of 1024 does not.
TEST_P(QKNetWorkLinksPreviewsTest, EditingAndTheSizeVerdict) {
  FacadeCalls editing = run([&](FacadeCalls& c) {
    facade_->wpsOnlineEditingURLWithFileNeid(
        "n1", [&c](const std::shared_ptr<platform::NSURL>& url, const ErrorRef& e) {
          c.add((url ? url->absoluteString() : "none") + (e ? " " + facadeErrorText(e) : ""));
        });
  });
  EXPECT_EQ(editing.first(), server().baseURL() + "/office/edit/n1");
  EXPECT_EQ(server().lastRequest()->parameter("third_party_uid"), account_.userId);
  // The path is the same in every call and only the neid varies, which shows that the neid
  // decides: "n404" is not found although its path exists.
  auto verdict = [this](const char* neid) {
    return run([&](FacadeCalls& c) {
             facade_->checkFileSizeByWpsPreview(model("/docs/report.docx", neid),
                                                qktest::facadeFlagRecorder(c));
           })
        .first();
  };
  EXPECT_EQ(verdict("n1"), "YES");
  server().setState(qktest::kRefPreviewSizeLimitKey, 1024);
  EXPECT_EQ(verdict("n1"), "NO");
  EXPECT_EQ(verdict("n404"), "NO file not found");
}

// The image bytes, in both editions: the session's id only to the
// session's host, the language to every host.
TEST_P(QKNetWorkLinksPreviewsTest, AnImageDownloadSendsTheSessionOnlyToItsHost) {
  // Both servers get the same route and bytes, so the host is the only difference between the two
  // downloads.
  auto serve = [](qktest::RefServer& on) {
    on.route("GET", "/img/a.png", [](const httplib::Request&, httplib::Response& response) {
      // Four bytes, the source of "bytes 4" in the expected texts.
      response.set_content(std::string("\x89PNG", 4), "image/png");
    });
  };
  serve(server());
  qktest::RefServer other{qktest::RefServer::Options{}};
  // Fatal, because the later download needs this server's address.
  ASSERT_TRUE(other.start());
  serve(other);
  // Both blocks record, so a failed download shows its error code in the comparison instead of
  // leaving no line at all.
  auto fetch = [this](const std::string& url) {
    return run([&](FacadeCalls& c) {
             facade_->downloadImageWith(
                 url, nullptr,
                 [&c](const QKHttpOperation& operation, const std::optional<Json>&) {
                   c.add("bytes " + std::to_string(operation.responseData.size()));
                 },
                 [&c](const QKHttpOperation&, const platform::Error& error) {
                   c.add("failure " + std::to_string(error.code));
                 });
           })
        .first();
  };
  EXPECT_EQ(fetch(server().baseURL() + "/img/a.png"), "bytes 4");
  EXPECT_EQ(server().lastRequest()->cookie(QKShareCookie::kSessionIdKey), session_.id);
  EXPECT_EQ(fetch(other.baseURL() + "/img/a.png"), "bytes 4");
  auto foreign = other.lastRequest();
  ASSERT_TRUE(foreign);
  // The session's cookie must be missing here while the language cookie is present; the second
  // check proves that cookies were sent to this host at all.
  EXPECT_FALSE(foreign->cookie(QKShareCookie::kSessionIdKey));
  EXPECT_TRUE(foreign->cookie(QKShareCookie::kLanguageKey));
  other.stop();
}

// The original image goes to the transfer engine's queue; without one
// there is no transfer.
struct OriginalImageRecorder final : QKNetWork::TransferQueue {
  // Paths in the order they were queued; a file without a path would be recorded as an empty text.
  std::vector<std::string> queued;
  // Present because the interface asks for it; the test below goes through queueOriginalImage
  // only.
  QKNetWork::OptionalText queueTransfer(const QKNetWork::TransferRequest&) override {
    return std::nullopt;
  }
  // The fixed id lets the test see that the facade hands the queue's answer on unchanged.
  std::string queueOriginalImage(const QKFileListModel& file) override {
    queued.push_back(file.filePath.value_or(""));
    return "task-1";
  }
};

TEST_P(QKNetWorkLinksPreviewsTest, TheOriginalImageGoesToTheTransferQueue) {
  // The setter returns the queue it replaces. It is kept because the queue belongs to the shared
  // instance and would otherwise stay changed for later tests; facade_ uses the same queue.
  auto saved = QKNetWork::shardstance()->setTransferQueue(nullptr);
  EXPECT_EQ(facade_->downloadOriginalImage(model("/a/b.png")), "");
  auto recorder = std::make_shared<OriginalImageRecorder>();
  QKNetWork::shardstance()->setTransferQueue(recorder);
  EXPECT_EQ(facade_->downloadOriginalImage(model("/a/b.png")), "task-1");
  // No file means an empty id and nothing queued, which the one-entry list at the end confirms.
  EXPECT_EQ(facade_->downloadOriginalImage(nullptr), "");
  // Put back before the last check. The checks above are all non-fatal, so a failed one cannot
  // skip this line.
  QKNetWork::shardstance()->setTransferQueue(saved);
  EXPECT_EQ(recorder->queued, std::vector<std::string>{"/a/b.png"});
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkLinksPreviewsTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace facadepreviewstest

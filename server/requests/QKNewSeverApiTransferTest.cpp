/*
 * Exercises the chunked upload, download, authorisation and preview calls of QKNewSeverApi against
 * a reference server, then checks what went over the wire and what the server stored. SetUp signs
 * in and fetches a region address, which the upload steps pass on as their server path. Two styles
 * of call are covered: builders whose requests are sent through run(), and methods that send by
 * themselves and report to a callback, for which the test must pump until the callback has fired.
 * Server state and the request log build up within a test, so the log is cleared before steps that
 * count requests. A last plain test feeds JSON straight to the two commit parsers and needs no
 * server.
 */
#include <algorithm>
#include <random>
#include <thread>

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "testing/requests/RequestWireTest.h"
#include "testing/FixtureBundle.h"
#include "testing/refserver/RefEndpointsFiles.h"

namespace {

using qktest::RefEdition;
using qktest::RefRequest;
using Pairs = RefRequest::Pairs;

// Matches the cut used for uploads and the range size used for downloads. The test files are 2 *
// 65536 + 1 = 131073 bytes long, so they end in a block of a single byte.
constexpr size_t kBlockSize = 64 * 1024;

// The same size and seed give the same bytes on every run, because the output of std::mt19937 is
// fixed by the standard. The cast keeps the low eight bits of each generated number.
std::vector<uint8_t> randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

// Shared setup and helpers for the tests that run once per edition. GoogleTest builds a new
// fixture object for each test, so regionHost_ is fetched again every time.
class TransferRequestsTest : public qktest::RequestWireTest {
 protected:
  // The base setup and the sign-in come before the region query. A failed assertion here is fatal,
  // so a test body does not start with an empty regionHost_.
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    std::shared_ptr<RegionResponse> region;
    api_->regionGet([&](const std::shared_ptr<RegionResponse>& r) { region = r; });
    // The reply arrives through a callback, so the wait ends when the captured pointer is filled.
    // Only then can its error and server path be looked at.
    ASSERT_TRUE(qktest::pumpUntil([&] { return region != nullptr; }));
    ASSERT_FALSE(region->errorInfo);
    ASSERT_TRUE(region->serverPath);
    regionHost_ = *region->serverPath;
  }

  // Parsing with exceptions switched off turns a body that is not JSON into a discarded value,
  // which is handed to parseCommit instead of throwing out of the helper.
  std::shared_ptr<CommitResponse> parsedCommit(const Outcome& outcome) {
    return QKNewSeverApi::parseCommit(Json::parse(outcome.text(), nullptr, false));
  }

  // One chunked upload as the transfer engine runs it: a hash query per
  // block, the blocks the server lacks, one commit of every hash in order.
  std::shared_ptr<CommitResponse> upload(const std::string& path, const std::vector<uint8_t>& file,
                                         bool overwrite, const std::optional<std::string>& parentRev) {
    std::vector<std::string> hashes;
    // For 131073 bytes the offsets are 0, 65536 and 131072, and std::min cuts the last block to
    // one byte. An empty file never enters the loop and is committed with an empty hash list.
    for (size_t offset = 0; offset < file.size(); offset += kBlockSize) {
      const std::vector<uint8_t> block(
          file.begin() + static_cast<long>(offset),
          file.begin() + static_cast<long>(std::min(file.size(), offset + kBlockSize)));
      const std::string hash = qk_sha256String(block);
      // The hash is recorded before the server's answer is known. A block the server already holds
      // is skipped below, yet the commit must still list it or the file would lack that part.
      hashes.push_back(hash);
      auto query = parsedCommit(run(api_->getQueryHashRequest(hash, regionHost_)));
      // A null result means that a query reply could not be parsed or had no needed-block list. An
      // empty list is a different answer: the server has the block and nothing is sent.
      if (!query || !query->neededBlock) return nullptr;
      if (query->neededBlock->empty()) continue;
      // Each query names one hash, so the only block that can be asked for is this one. The check
      // is non-fatal because the fatal macros cannot be used in a function that returns a value.
      EXPECT_EQ(*query->neededBlock, std::vector<Json>{hash});
      // A reply that asks for the block but carries no upload id leaves a null Json here, and
      // reading that as a string throws.
      const auto uploadId = query->uploadId.value_or(Json()).get<std::string>();
      auto sent = run(api_->getUploadDataRequest(uploadId, hash, block, regionHost_));
      EXPECT_EQ(sent.status, 200) << sent.text();
    }
    // The commit rebuilds the file from the order of hashArr, so the hashes must stay in file
    // order. The empty last argument means that no op_type is sent.
    return parsedCommit(run(api_->getCommitReuest(
        {.file = {.path = path, .pathType = "ent", .from = "", .prefixNeid = ""},
         .fileSize = static_cast<int64_t>(file.size()),
         .isOverwrite = overwrite,
         .parentRev = parentRev,
         .hashArr = hashes,
         .serverPath = regionHost_},
        std::nullopt)));
  }

  // Region address from SetUp, passed as the server path of hash queries, block uploads and
  // commits.
  std::string regionHost_;
};

TEST_P(TransferRequestsTest, UploadsInBlocksSendingOnlyTheMissingOnes) {
  const auto file = randomBytes(2 * kBlockSize + 1, 7);
  // The server holds the first block already, as part of another file.
  const std::vector<uint8_t> first(file.begin(), file.begin() + kBlockSize);
  ASSERT_TRUE(upload("/Documents/first.bin", first, false, std::nullopt));
  // Drops the requests of the first upload, so that the counts below cover only the second one.
  // The stored block itself stays on the server.
  server().clearRequests();

  auto committed = upload("/Documents/data.bin", file, false, std::nullopt);
  ASSERT_TRUE(committed);
  ASSERT_FALSE(committed->errorInfo);
  ASSERT_TRUE(committed->entry);
  EXPECT_EQ(committed->entry->path, Json("/Documents/data.bin"));
  // These are the three hash queries, one per block. The commit is not among them, since its path
  // goes on with the file name.
  EXPECT_EQ(server().requestsTo("/v2/commit_chunked_upload/commit/datahalvex").size(), 3u);
  auto blocks = server().requestsTo("/v2/chunked_upload");
  // Three blocks less the one already stored leaves two to send: the full block at 65536 and the
  // single byte at 131072.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].body.size(), 1u);
  for (const auto& block : blocks) {
    EXPECT_EQ(block.header("content-type"), std::nullopt);
    EXPECT_EQ(block.parameterValues("offset"), std::vector<std::string>{});  // in the query
    // Both blocks are sent with offset 0, even the one that starts at 131072 in the file. A block
    // is an upload of its own, and its place in the file comes only from the commit's hash list.
    EXPECT_NE(block.rawQuery.find("offset=0"), std::string::npos);
  }

  auto commit = lastTo("chunked.commit");
  ASSERT_TRUE(commit);
  Pairs pairs = pairsWithoutCSRF(*commit);
  // Seven scalars and three hashes make ten pairs. Only the first seven are sorted before
  // comparing, so their order on the wire is free, while the hashes are checked position by
  // position.
  ASSERT_EQ(pairs.size(), 10u);
  // The scalars first, then one "hashes[]" per block in block order.
  EXPECT_EQ(qktest::pairsByKey(Pairs(pairs.begin(), pairs.begin() + 7)),
            (Pairs{{"bytes", std::to_string(file.size())},
                   {"from", ""},
                   {"is_file_commit", "true"},
                   {"overwrite", "false"},
                   {"parent_rev", ""},
                   {"path_type", "ent"},
                   {"prefix_neid", ""}}));
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> block(
        file.begin() + static_cast<long>(i * kBlockSize),
        file.begin() + static_cast<long>(std::min(file.size(), (i + 1) * kBlockSize)));
    // Block i must sit at pair 7 + i, so the one-byte block is the last pair, number 9. The hash
    // is worked out again from the file and not taken from the upload helper.
    EXPECT_EQ(pairs[7 + i], (std::pair<std::string, std::string>("hashes[]", qk_sha256String(block))));
  }
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/data.bin"),
            std::string(file.begin(), file.end()));
  // Two files with four blocks between them leave three stored, because the shared first block is
  // kept once.
  EXPECT_EQ(qktest::refBlockCount(server()), 3u);

  // Again, through the send-style methods, over the stored file: no block.
  server().clearRequests();
  std::vector<std::string> hashes;
  for (size_t offset = 0; offset < file.size(); offset += kBlockSize) {
    hashes.push_back(qk_sha256String(std::vector<uint8_t>(
        file.begin() + static_cast<long>(offset),
        file.begin() + static_cast<long>(std::min(file.size(), offset + kBlockSize)))));
    std::shared_ptr<CommitResponse> query;
    api_->queryHash(hashes.back(), regionHost_,
                    [&](const std::shared_ptr<CommitResponse>& r) { query = r; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return query != nullptr; }));
    ASSERT_FALSE(query->errorInfo);
    // The list must be present and empty. A reply without any list would fail as well, since an
    // empty optional never equals a vector.
    EXPECT_EQ(query->neededBlock, std::vector<Json>{});
  }
  std::shared_ptr<CommitResponse> again;
  // The first commit left the file at revision r1, so naming r1 as the parent is right for the
  // next commit, which moves the file to r2. The same structure is used once more below, when r1
  // is out of date.
  const QKNewSeverApi::ChunkCommit recommit = {
      .file = {.path = "/Documents/data.bin", .pathType = "ent"},
      .fileSize = static_cast<int64_t>(file.size()),
      .isOverwrite = true,
      .parentRev = "r1",
      .hashArr = hashes,
      .serverPath = regionHost_};
  api_->commitWithFileName(recommit, [&](const std::shared_ptr<CommitResponse>& r) { again = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return again != nullptr; }));
  ASSERT_FALSE(again->errorInfo) << again->response.value_or("");
  EXPECT_EQ(again->entry->rev, Json("r2"));
  EXPECT_TRUE(server().requestsTo("/v2/chunked_upload").empty());
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/data.bin"),
            std::string(file.begin(), file.end()));

  // A stale parent revision does not replace the newer file.
  std::shared_ptr<CommitResponse> stale;
  api_->commitWithFileName(recommit, [&](const std::shared_ptr<CommitResponse>& r) { stale = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return stale != nullptr; }));
  // The refusal comes back as a reply with an error and no entry, so callers have to look at
  // errorInfo before they use entry.
  ASSERT_TRUE(stale->errorInfo);
  EXPECT_FALSE(stale->entry);
}

TEST_P(TransferRequestsTest, DownloadsInRangesThatReassembleTheFile) {
  const auto file = randomBytes(2 * kBlockSize + 1, 11);
  auto committed = upload("/Documents/data.bin", file, false, std::nullopt);
  ASSERT_TRUE(committed && committed->entry);
  server().clearRequests();

  std::vector<uint8_t> assembled;
  // The ranges start at 0, 65536 and 131072 and each asks for a full block. The last reaches past
  // the end of the file, so the server returns only the one byte left, still with status 206.
  for (int64_t i = 0; i < 3; ++i) {
    auto request = api_->getdownloadFileRequest(
        {.file = {.path = "/Documents/data.bin",
                  .pathType = "ent",
                  .from = "",
                  .neid = *committed->entry->neid},
         .rev = " r1 ",
         .fileOffset = i * static_cast<int64_t>(kBlockSize),
         .size = kBlockSize});
    auto got = run(request);
    EXPECT_EQ(got.status, 206) << got.text();
    assembled.insert(assembled.end(), got.data.begin(), got.data.end());
  }
  EXPECT_EQ(assembled, file);
  auto seen = server().requestsTo("/v2/dl_router/datahalvex/Documents/data.bin");
  ASSERT_EQ(seen.size(), 3u);
  // A range names its last byte inclusively, hence the minus one: the third request asks for
  // bytes=131072-196607. The client does not shorten it to the file's size.
  const std::string third = "bytes=" + std::to_string(2 * kBlockSize) + "-" +
                            std::to_string(3 * kBlockSize - 1);
  EXPECT_EQ(seen[2].header("Range"), third);
  // The same range travels a second time in this header, and the two must agree.
  EXPECT_EQ(seen[2].header("x-vantorws-range"), third);
  // The revision was given with blanks around it and arrives trimmed to r1. The empty from is
  // still sent, while the prefix that was not given is absent.
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(seen[2])),
            (Pairs{{"from", ""}, {"neid", *committed->entry->neid},
                   {"path_type", "ent"}, {"rev", "r1"}}));

  // A file inside an archive comes from a full address with the same ranges.
  const std::string csrf = GetParam() == RefEdition::Private ? "&S=" + session_.csrf : "";
  auto whole = run(api_->requestForDownloadFileWithURL(
      server().url("/v2/dl_router/datahalvex/Documents/data.bin?neid=1" + csrf), 1, 2));
  // Offset 1 and size 2 select the bytes at index 1 and 2, which is the half-open span from
  // begin() + 1 to begin() + 3.
  EXPECT_EQ(whole.data, std::vector<uint8_t>(file.begin() + 1, file.begin() + 3));
}

// A file name full of the characters that end or split a URL's parts.
TEST_P(TransferRequestsTest, FileNamesAndValuesNeverChangeTheRequestsParts) {
  // The %20 is literal text in the name and the plus is a real plus. Either would turn into a
  // space if the path were left unencoded or decoded twice.
  const std::string name = "/Documents/a&b=c#d+e%20f?g.txt";
  const std::vector<uint8_t> content = {'x', 'y'};
  std::shared_ptr<EntryResponse> put;
  // The from text is shaped like a further parameter. If it were joined in unencoded, the server
  // would see a second path_type with the value ent instead of one odd from value.
  api_->putFileWithFileName(
      {.file = {.path = name, .from = "&path_type=ent", .prefixNeid = "p"}, .fileContent = content},
      [&](const std::shared_ptr<EntryResponse>& r) { put = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return put != nullptr; }));
  ASSERT_FALSE(put->errorInfo) << put->response.value_or("");
  EXPECT_EQ(put->entry->path, Json(name));
  auto seen = lastTo("files.put");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->path, "/v2/files/datahalvex" + name);
  // No "prefix_neid"; the "from" text stays one value.
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(*seen, true)),
            (Pairs{{"from", "&path_type=ent"}, {"path_type", "self"}}));
  EXPECT_EQ(qktest::refFileContent(server(), name), "xy");

  auto got =
      run(api_->getdownloadFileRequest({.file = {.path = name}, .fileOffset = 0, .size = 2}));
  EXPECT_EQ(got.text(), "xy");

  // Without a session the path is encoded all the same.
  auto anonymous = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(),
                                                 std::nullopt, testSession());
  auto request = anonymous->getDownloadFilePermissionRequest(name, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(request);
  // The reply does not matter here. The request is sent only so that the path can be read back as
  // the server decoded it.
  run(request);
  auto refused = server().lastRequest();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->path, "/v2/dl_router/datahalvex" + name);
}


// Each request of the group as the server received it: endpoint, method,
// path and parameters (sorted by key; repeated keys keep their order).
TEST_P(TransferRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  using Text = std::optional<std::string>;
  const Text none;
  using Case = qktest::ApiWireCase;
  // The send-style cases have to wait for their callback before they return, so that the request
  // has reached the server when the case is checked.
  auto await = [](bool& done) { EXPECT_TRUE(qktest::pumpUntil([&] { return done; })); };
  // A case holds a label, the action, the endpoint name, the method, the path and the expected
  // parameters. The actions capture locals by reference, so they must run before this function
  // returns. Among the cases without a comment of their own, a hash list drops entries that are
  // not text, so b, a and 3 send only b and a, and the packed download compares the JSON text
  // exactly, with its two-space indent.
  const std::vector<Case> cases = {
      {"region builder", [&] { run(api_->getRegionGetRequest()); }, "region.get", "GET",
       "/v2/region/get", {}},
      {"plain download: a blank rev is sent empty, an empty prefix left out",
       [&] {
         // The blank revision is trimmed to nothing but its key is still sent, just as the empty
         // from is. Only the empty prefix is left out.
         run(api_->getdownloadFileRequest(
             {.file = {.path = "/readme.txt", .pathType = "ent", .from = "", .prefixNeid = "",
                       .neid = "3"},
              .rev = "  ",
              .fileOffset = 0,
              .size = 11}));
       },
       "dl_router", "GET", "/v2/dl_router/datahalvex/readme.txt",
       {{"from", ""}, {"neid", "3"}, {"path_type", "ent"}, {"rev", ""}}},
      {"download with the flag off: only what is not empty, and confirm",
       [&] {
         // With the flag off the rule turns round: the empty from and the revision that is blank
         // after trimming vanish, and confirm=yes is added.
         run(api_->getdownloadFileRequest(
             {.file = {.path = "/readme.txt", .pathType = "ent", .from = "", .neid = "3"},
              .rev = " \t",
              .fileOffset = 0,
              .size = 11},
             false));
       },
       "dl_router", "GET", "/v2/dl_router/datahalvex/readme.txt",
       {{"confirm", "yes"}, {"neid", "3"}, {"path_type", "ent"}}},
      {"permission probe",
       [&] {
         // The text (null) is treated like a value that was not given and leaves no parameter
         // behind. The revision is trimmed here too.
         run(api_->getDownloadFilePermissionRequest("/readme.txt", Text(" r1 "), none, none,
                                                    Text("(null)"), Text("3")));
       },
       "dl_router", "GET", "/v2/dl_router/datahalvex/readme.txt",
       {{"neid", "3"}, {"probe", "1"}, {"rev", "r1"}}},
      {"packed download",
       [&] { run(api_->getPackerDownloadFileRequest(Json{{"neids", {1, 2}}}, "/Documents")); },
       "packer_router", "POST", "/v2/packer_router/datahalvex/Documents",
       {{"json", Json{{"op_info", Json{{"neids", {1, 2}}}}}.dump(2)}}},
      {"hash query of a list keeps its order",
       [&] { run(api_->getQueryHashRequest(Json::array({"b", "a", 3}), regionHost_)); },
       "chunked.query_hash", "POST", "/v2/commit_chunked_upload/commit/datahalvex",
       {{"hashes[]", "b"}, {"hashes[]", "a"}}},
      {"hash query of anything but text or list sends no hash",
       [&] { run(api_->getQueryHashRequest(Json(7), regionHost_)); }, "chunked.query_hash",
       "POST", "/v2/commit_chunked_upload/commit/datahalvex", {}},
      {"commit with an operation type",
       [&] {
         // A file without blocks sends no hashes[] at all, while unset text fields go out as empty
         // values. The op_type key appears only because a type is passed.
         run(api_->getCommitReuest({.file = {.path = "/Documents/n.bin"},
                                    .fileSize = 0,
                                    .isOverwrite = true,
                                    .hashArr = {},
                                    .serverPath = regionHost_},
                                   Text("copy")));
       },
       "chunked.commit", "POST", "/v2/commit_chunked_upload/commit/datahalvex/Documents/n.bin",
       {{"bytes", "0"}, {"from", ""}, {"is_file_commit", "true"}, {"op_type", "copy"},
        {"overwrite", "true"}, {"parent_rev", ""}, {"path_type", ""}, {"prefix_neid", ""}}},
      {"whole-file put: path type self, no prefix",
       [&] {
         // The prefix 9 is given on purpose to show that it is not sent. The rev field goes out
         // under the name parent_rev.
         run(api_->getPutFileRequest({.file = {.path = "/Documents/p.txt", .prefixNeid = "9"},
                                      .fileContent = std::vector<uint8_t>{'p'},
                                      .rev = "r1"}));
       },
       "files.put", "POST", "/v2/files/datahalvex/Documents/p.txt",
       {{"from", ""}, {"parent_rev", "r1"}, {"path_type", "self"}}, true},
      {"older upload authorisation: only the keys given",
       [&] {
         bool done = false;
         // Arguments without a value leave their key out entirely, unlike the structure overload
         // in the next case, which sends every key even when it is empty.
         api_->authUpload("/Documents/u.bin", Text("ent"), none, none, 5,
                          [&](const std::shared_ptr<EntryResponse>&) { done = true; });
         await(done);
       },
       "fileops.auth_upload", "GET", "/v2/fileops/auth_upload/datahalvex/Documents/u.bin",
       {{"bytes", "5"}, {"path_type", "ent"}}},
      {"newer upload authorisation: every key",
       [&] {
         bool done = false;
         api_->authUpload({.file = {.path = "/Documents/u.bin"}, .size = 5},
                          [&](const std::shared_ptr<EntryResponse>&) { done = true; });
         await(done);
       },
       "fileops.auth_upload", "GET", "/v2/fileops/auth_upload/datahalvex/Documents/u.bin",
       {{"bytes", "5"}, {"file_type", ""}, {"from", ""}, {"nsid", ""}, {"path_type", ""},
        {"prefix_neid", ""}}},
      {"preview size check",
       [&] {
         bool done = false;
         // The empty third argument leaves no parameter, so only neid and nsid are sent.
         api_->checkFileSizeWithNeid(Text("3"), Text("1"), Text(""),
                                     [&](bool, const std::shared_ptr<ErrorInfo>&) { done = true; });
         await(done);
       },
       "metadata.preview_limit", "GET", "/v2/metadata/preview/limit", {{"neid", "3"}, {"nsid", "1"}}},
      {"content request without a rev sends nothing",
       [&] {
         bool done = false;
         // An empty revision suppresses the other parameters too, although from and the path type
         // are set. Both callbacks end the wait, since the case is about the request and not its
         // outcome.
         api_->getFileWithFileName({.file = {.path = "/readme.txt", .pathType = "ent", .from = "f"},
                                    .rev = "",
                                    .fileOffset = 0,
                                    .size = 4},
                                   [&](const QKHttpOperation&, const std::optional<Json>&) { done = true; },
                                   [&](const QKHttpOperation&, const platform::Error&) { done = true; });
         await(done);
       },
       "dl_router", "GET", "/v2/dl_router/datahalvex/readme.txt", {}},
      {"content request with a rev",
       [&] {
         bool done = false;
         // Once a revision is present, from and path_type go along with it, and path_type is sent
         // even though it is empty.
         api_->getFileWithFileName({.file = {.path = "/readme.txt", .from = "f"},
                                    .rev = "r1",
                                    .fileOffset = 0,
                                    .size = 4},
                                   [&](const QKHttpOperation&, const std::optional<Json>&) { done = true; },
                                   [&](const QKHttpOperation&, const platform::Error&) { done = true; });
         await(done);
       },
       "dl_router", "GET", "/v2/dl_router/datahalvex/readme.txt",
       {{"from", "f"}, {"path_type", ""}, {"rev", "r1"}}},
  };
  expectEachCase(cases);
}

TEST_P(TransferRequestsTest, SignsAnUnauthorisedDownloadWithTheSharedWord) {
  server().setState(qktest::kRefDownloadSignWordKey, "shared-word");
  // The user id is part of the signed text, so it must be set before a signed request is built.
  session().setUserId("10001");
  {
    // Without the word there is nothing to sign with: no request.
    qktest::FixtureBundle bare;
    // The bare bundle has no sign word, so the builder returns no request instead of an unsigned
    // one. The inner scope ends that bundle before the next one is set up.
    EXPECT_FALSE(api_->getdownloadFileRequest(
        {.file = {.path = "/readme.txt", .neid = "3"}, .fileOffset = 0, .size = 4}, true));
  }
  qktest::FixtureBundle bundle({{"Info.plist",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<plist version=\"1.0\"><dict>"
                                 "<key>QKDownloadSignWord</key><string>shared-word</string>"
                                 "</dict></plist>"}});
  // Replaces the server's file table with just the root folder, so that the upload below creates
  // /readme.txt with known content.
  server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}}});
  auto committed = upload("/readme.txt", {'h', 'e', 'l', 'l', 'o'}, true, std::nullopt);
  ASSERT_TRUE(committed && committed->entry);
  const std::string neid = *committed->entry->neid;
  // Offset 1 and size 3 of "hello" give "ell", which shows that a signed download keeps its range.
  auto got = run(api_->getdownloadFileRequest(
      {.file = {.path = "/readme.txt", .neid = neid}, .fileOffset = 1, .size = 3}, true));
  EXPECT_EQ(got.status, 206) << got.text();
  EXPECT_EQ(got.text(), "ell");
  auto seen = lastTo("dl_router");
  ASSERT_TRUE(seen);
  // The client picks the timestamp while building the request, so the test reads it back from what
  // was sent before it can work out the expected signature.
  const std::string timestamp = seen->parameter("timestamp").value_or("");
  EXPECT_EQ(seen->parameter("op"), "preview");
  EXPECT_EQ(seen->parameter("confirm"), "yes");
  // The digest covers timestamp, neid, user id and word, joined by underscores in that order.
  // Client and server must build the same text, so a change of order or separator breaks the
  // match.
  EXPECT_EQ(seen->parameter("checksign"),
            qk_toMD5(timestamp + "_" + neid + "_10001_shared-word"));

  // A signature the server's word does not make is refused.
  server().setState(qktest::kRefDownloadSignWordKey, "other-word");
  // Only the server's word has changed. The client still signs with the one in its bundle, so the
  // two digests differ and the download ends with 403.
  EXPECT_EQ(
      run(api_->getdownloadFileRequest(
              {.file = {.path = "/readme.txt", .neid = neid}, .fileOffset = 0, .size = 4}, true))
          .status,
      403);
}

TEST_P(TransferRequestsTest, MovesToTheRegionAnAuthorisationHandsOut) {
  // The local variable hides the method of the same name even within its own initialiser, so the
  // call needs this->.
  QKSession& session = this->session();
  // Starts without a file host, so that a host seen later can only come from an authorisation
  // reply.
  session.setFileHost(std::nullopt);
  std::vector<std::string> posted;
  // Only the address of this variable is used, as the identity under which the observer is added
  // and later removed.
  int observer = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &observer, QKNewSeverApi::kRegionAddressChangedNotification,
      [&](const platform::NSNotification& notification) {
        auto region = notification.userInfo.find("region");
        // Collects the region only when the notification carries it as text. The dereference below
        // relies on this check.
        if (region != notification.userInfo.end() && region->second.string()) {
          posted.push_back(*region->second.string());
        }
      });
  // Returns after the reply callback has run, so the checks that follow expect the session and the
  // notification to be up to date by then.
  auto authorise = [&] {
    std::shared_ptr<EntryResponse> reply;
    api_->authUpload("/Documents/u.bin", std::nullopt, std::nullopt, std::nullopt, 5,
                     [&](const std::shared_ptr<EntryResponse>& r) { reply = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
  };
  authorise();  // no region in the reply: nothing moves
  EXPECT_FALSE(session.fileHost());
  EXPECT_TRUE(posted.empty());
  server().setState(qktest::kRefUploadRegionKey, "http://region.example:8080");
  authorise();
  EXPECT_EQ(session.fileHost(), "http://region.example:8080");
  EXPECT_EQ(posted, std::vector<std::string>{"http://region.example:8080"});
  // The newer authorisation reads no region.
  bool done = false;
  api_->authUpload({.file = {.path = "/Documents/u.bin"}, .size = 5},
                   [&](const std::shared_ptr<EntryResponse>&) { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_EQ(session.fileHost(), "http://region.example:8080");
  // The server still has a region to hand out, yet the count stays at one, so this overload has
  // announced nothing.
  EXPECT_EQ(posted.size(), 1u);
  // The observer's lambda refers to locals of this test, so it must be removed before they go out
  // of scope.
  platform::NSNotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_P(TransferRequestsTest, ChecksThePreviewSizeAndRefusesIncompleteBlocks) {
  auto check = [&](const char* neid) {
    std::optional<std::pair<bool, std::shared_ptr<ErrorInfo>>> result;
    api_->checkFileSizeWithNeid(std::string(neid), std::string("1"), std::nullopt,
                                [&](bool allowed, const std::shared_ptr<ErrorInfo>& error) {
                                  result.emplace(allowed, error);
                                });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    // If the wait times out there is no result to read, so a refusal without an error is returned
    // and the caller's checks fail in an orderly way.
    return result.value_or(std::make_pair(false, nullptr));
  };
  auto [allowed, none] = check("3");
  EXPECT_TRUE(allowed);
  EXPECT_FALSE(none);
  // The same file that was just allowed is now over the limit, so only the server's setting makes
  // the difference.
  server().setState(qktest::kRefPreviewSizeLimitKey, 4);
  auto [tooLarge, limit] = check("3");
  EXPECT_FALSE(tooLarge);
  ASSERT_TRUE(limit);
  // A file over the limit is reported with an empty code and a readable message, while the unknown
  // neid below brings an error code. Callers can tell the two refusals apart by the code.
  EXPECT_EQ(limit->code, "");
  EXPECT_FALSE(limit->message.value_or("").empty());
  auto [unknown, error] = check("999");
  EXPECT_FALSE(unknown);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, "file not found");

  // Without an upload id or a hash no request is built. The send-style method below likewise
  // returns nothing when the block's data is missing.
  EXPECT_FALSE(api_->getUploadDataRequest(std::nullopt, std::string("h"), regionHost_));
  EXPECT_FALSE(api_->getUploadDataRequest(std::string("u"), std::nullopt, regionHost_));
  server().clearRequests();
  EXPECT_FALSE(api_->uploadWithUploadId(
      {.uploadId = "u", .hash = "h", .chunkData = std::nullopt, .serverPath = regionHost_}, nullptr,
      nullptr, nullptr));
  // The send-style block upload, as the older tasks send it.
  const std::vector<uint8_t> block = {9, 8, 7};
  const std::string hash = qk_sha256String(block);
  std::shared_ptr<CommitResponse> synchronous;
  // This overload returns the reply directly and blocks its thread until it has it. The test
  // thread waits in join without pumping, so the call must be able to finish without it. The join
  // also makes the result visible here.
  std::thread background([&] { synchronous = api_->queryHash(Json::array({hash}), regionHost_); });
  background.join();
  ASSERT_TRUE(synchronous);
  EXPECT_FALSE(synchronous->errorInfo);
  EXPECT_EQ(synchronous->neededBlock, std::vector<Json>{hash});
  // Nothing has been uploaded yet, so the block is still lacking, and this reply supplies the
  // upload id that the send below needs.
  auto asked = parsedCommit(run(api_->getQueryHashRequest(hash, regionHost_)));
  ASSERT_TRUE(asked && asked->uploadId);
  bool stored = false;
  std::uint64_t progressed = 0;
  auto client = api_->uploadWithUploadId(
      {.uploadId = asked->uploadId->get<std::string>(),
       .hash = hash,
       .chunkData = block,
       .serverPath = regionHost_},
      [&](uint64_t, int64_t sent, int64_t) { progressed = static_cast<std::uint64_t>(sent); },
      [&](const QKHttpOperation& operation, const std::optional<Json>&) {
        // Only a completed operation without an error sets the flag. A failed upload therefore
        // shows up as the wait below running out.
        stored = !operation.error;
      },
      [&](const QKHttpOperation&, const platform::Error&) { stored = false; });
  ASSERT_TRUE(client);
  ASSERT_TRUE(qktest::pumpUntil([&] { return stored; }));
  // The progress callback's second number is the running total of bytes sent, so it ends at the
  // block's three bytes.
  EXPECT_EQ(progressed, 3u);
  // The block is stored as soon as it is uploaded, before any commit refers to it.
  EXPECT_EQ(qktest::refBlockCount(server()), 1u);

  // A commit of a block the server never got stores nothing and says what it lacks.
  auto missing = parsedCommit(run(api_->getCommitReuest({.file = {.path = "/Documents/m.bin"},
                                                         .fileSize = 3,
                                                         .isOverwrite = false,
                                                         .hashArr = {qk_sha256String({1, 2, 3})},
                                                         .serverPath = regionHost_},
                                                        std::nullopt)));
  ASSERT_TRUE(missing);
  // The refusal still parses as a commit reply and names the lacking hash, in the same list that a
  // hash query uses.
  EXPECT_EQ(missing->neededBlock, std::vector<Json>{qk_sha256String({1, 2, 3})});
  EXPECT_FALSE(qktest::refFileContent(server(), "/Documents/m.bin"));
}

TEST(QKNewSeverApiCommitTest, ParsesBothGenerationsOfCommitReplies) {
  // A reply that is not a JSON object gives null, which is how callers learn that there is nothing
  // to read.
  EXPECT_FALSE(QKNewSeverApi::parseCommit(Json::array()));
  // The braces decide the JSON type: two plain strings make a list, while a nested key and value
  // pair makes an object, as metadata needs. The metadata object is what ends up in entry.
  auto commit = QKNewSeverApi::parseCommit(
      Json{{"upload_id", "u1"}, {"needed_block", {"a", "b"}}, {"metadata", {{"neid", "7"}}}});
  ASSERT_TRUE(commit);
  EXPECT_EQ(commit->uploadId, Json("u1"));
  EXPECT_EQ(commit->neededBlock, (std::vector<Json>{"a", "b"}));
  EXPECT_EQ(commit->entry->neid, Json("7"));
  EXPECT_FALSE(QKNewSeverApi::getCommitResponse(Json{{"type", "error"}}));
  // This parser reads the camel-case keys uploadId, neededBlock and entry into the same response
  // type, so code that uses the result need not know which form was received.
  auto older = QKNewSeverApi::getCommitResponse(
      Json{{"uploadId", "u2"}, {"neededBlock", {"c"}}, {"entry", {{"neid", "8"}}}});
  ASSERT_TRUE(older);
  EXPECT_EQ(older->uploadId, Json("u2"));
  EXPECT_EQ(older->neededBlock, std::vector<Json>{"c"});
  EXPECT_EQ(older->entry->neid, Json("8"));
}

// Runs each parameterised test once per edition. The edition matters inside the tests as well: the
// range test adds the session's token to its full address only for the private one.
INSTANTIATE_TEST_SUITE_P(Editions, TransferRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace

#include <algorithm>
#include <random>

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "testing/requests/ApiWireFixture.h"
#include "testing/FixtureBundle.h"
#include "testing/refserver/RefEndpointsFiles.h"

namespace {

using qktest::RefEdition;
using qktest::RefRequest;
using Pairs = RefRequest::Pairs;

constexpr size_t kBlockSize = 64 * 1024;

std::vector<uint8_t> randomBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(generator());
  return bytes;
}

Pairs sorted(Pairs pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return pairs;
}

class TransferRequestsTest : public qktest::QKNewSeverApiWireTest {
 protected:
  void SetUp() override {
    QKNewSeverApiWireTest::SetUp();
    std::shared_ptr<RegionResponse> region;
    api_->regionGet([&](const std::shared_ptr<RegionResponse>& r) { region = r; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return region != nullptr; }));
    ASSERT_FALSE(region->errorInfo);
    ASSERT_TRUE(region->serverPath);
    regionHost_ = *region->serverPath;
  }

  std::shared_ptr<CommitResponse> parsedCommit(const Outcome& outcome) {
    return QKNewSeverApi::parseCommit(Json::parse(outcome.text(), nullptr, false));
  }

  // One chunked upload as the transfer engine runs it: a hash query per
  // block, the blocks the server lacks, one commit of every hash in order.
  std::shared_ptr<CommitResponse> upload(const std::string& path, const std::vector<uint8_t>& file,
                                         bool overwrite, const std::optional<std::string>& parentRev) {
    std::vector<std::string> hashes;
    for (size_t offset = 0; offset < file.size(); offset += kBlockSize) {
      const std::vector<uint8_t> block(
          file.begin() + static_cast<long>(offset),
          file.begin() + static_cast<long>(std::min(file.size(), offset + kBlockSize)));
      const std::string hash = qk_sha256String(block);
      hashes.push_back(hash);
      auto query = parsedCommit(run(api_->getQueryHashRequest(hash, regionHost_)));
      if (!query || !query->neededBlock) return nullptr;
      if (query->neededBlock->empty()) continue;
      EXPECT_EQ(*query->neededBlock, std::vector<Json>{hash});
      const auto uploadId = query->uploadId.value_or(Json()).get<std::string>();
      auto sent = run(api_->getUploadDataRequest(uploadId, hash, block, regionHost_));
      EXPECT_EQ(sent.status, 200) << sent.text();
    }
    return parsedCommit(run(api_->getCommitReuest(path, std::string("ent"), std::string(""),
                                                  std::string(""), static_cast<int64_t>(file.size()),
                                                  overwrite, parentRev, hashes, regionHost_,
                                                  std::nullopt)));
  }

  std::string regionHost_;
};

TEST_P(TransferRequestsTest, UploadsInBlocksSendingOnlyTheMissingOnes) {
  const auto file = randomBytes(2 * kBlockSize + 1, 7);
  // The server holds the first block already, as part of another file.
  const std::vector<uint8_t> first(file.begin(), file.begin() + kBlockSize);
  ASSERT_TRUE(upload("/Documents/first.bin", first, false, std::nullopt));
  server().clearRequests();

  auto committed = upload("/Documents/data.bin", file, false, std::nullopt);
  ASSERT_TRUE(committed);
  ASSERT_FALSE(committed->errorInfo);
  ASSERT_TRUE(committed->entry);
  EXPECT_EQ(committed->entry->path, Json("/Documents/data.bin"));
  EXPECT_EQ(server().requestsTo("/v2/commit_chunked_upload/commit/datahalvex").size(), 3u);
  auto blocks = server().requestsTo("/v2/chunked_upload");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].body.size(), 1u);
  for (const auto& block : blocks) {
    EXPECT_EQ(block.header("content-type"), std::nullopt);
    EXPECT_EQ(block.parameterValues("offset"), std::vector<std::string>{});  // in the query
    EXPECT_NE(block.rawQuery.find("offset=0"), std::string::npos);
  }

  auto commit = lastTo("chunked.commit");
  ASSERT_TRUE(commit);
  Pairs pairs = pairsWithoutCSRF(*commit);
  ASSERT_EQ(pairs.size(), 10u);
  // The scalars first, then one "hashes[]" per block in block order.
  EXPECT_EQ(sorted(Pairs(pairs.begin(), pairs.begin() + 7)),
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
    EXPECT_EQ(pairs[7 + i], (std::pair<std::string, std::string>("hashes[]", qk_sha256String(block))));
  }
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/data.bin"),
            std::string(file.begin(), file.end()));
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
    EXPECT_EQ(query->neededBlock, std::vector<Json>{});
  }
  std::shared_ptr<CommitResponse> again;
  api_->commitWithFileName("/Documents/data.bin", std::string("ent"), std::nullopt, std::nullopt,
                           static_cast<int64_t>(file.size()), true, std::string("r1"), hashes,
                           regionHost_, [&](const std::shared_ptr<CommitResponse>& r) { again = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return again != nullptr; }));
  ASSERT_FALSE(again->errorInfo) << again->response.value_or("");
  EXPECT_EQ(again->entry->rev, Json("r2"));
  EXPECT_TRUE(server().requestsTo("/v2/chunked_upload").empty());
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/data.bin"),
            std::string(file.begin(), file.end()));

  // A stale parent revision does not replace the newer file.
  std::shared_ptr<CommitResponse> stale;
  api_->commitWithFileName("/Documents/data.bin", std::string("ent"), std::nullopt, std::nullopt,
                           static_cast<int64_t>(file.size()), true, std::string("r1"), hashes,
                           regionHost_, [&](const std::shared_ptr<CommitResponse>& r) { stale = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return stale != nullptr; }));
  ASSERT_TRUE(stale->errorInfo);
  EXPECT_FALSE(stale->entry);
}

TEST_P(TransferRequestsTest, DownloadsInRangesThatReassembleTheFile) {
  const auto file = randomBytes(2 * kBlockSize + 1, 11);
  auto committed = upload("/Documents/data.bin", file, false, std::nullopt);
  ASSERT_TRUE(committed && committed->entry);
  server().clearRequests();

  std::vector<uint8_t> assembled;
  for (int64_t i = 0; i < 3; ++i) {
    auto request = api_->getdownloadFileRequest("/Documents/data.bin", std::string(" r1 "),
                                                std::string(""), std::string("ent"), std::nullopt,
                                                committed->entry->neid->get<std::string>(),
                                                i * static_cast<int64_t>(kBlockSize), kBlockSize);
    auto got = run(request);
    EXPECT_EQ(got.status, 206) << got.text();
    assembled.insert(assembled.end(), got.data.begin(), got.data.end());
  }
  EXPECT_EQ(assembled, file);
  auto seen = server().requestsTo("/v2/dl_router/datahalvex/Documents/data.bin");
  ASSERT_EQ(seen.size(), 3u);
  const std::string third = "bytes=" + std::to_string(2 * kBlockSize) + "-" +
                            std::to_string(3 * kBlockSize - 1);
  EXPECT_EQ(seen[2].header("Range"), third);
  EXPECT_EQ(seen[2].header("x-vantorws-range"), third);
  EXPECT_EQ(sorted(pairsWithoutCSRF(seen[2])),
            (Pairs{{"from", ""}, {"neid", committed->entry->neid->get<std::string>()},
                   {"path_type", "ent"}, {"rev", "r1"}}));

  // A file inside an archive comes from a full address with the same ranges.
  const std::string csrf = GetParam() == RefEdition::Private ? "&S=" + session_.csrf : "";
  auto whole = run(QKNewSeverApi::requestForDownloadFileWithURL(
      server().url("/v2/dl_router/datahalvex/Documents/data.bin?neid=1" + csrf), 1, 2));
  EXPECT_EQ(whole.data, std::vector<uint8_t>(file.begin() + 1, file.begin() + 3));
}

// A file name full of the characters that end or split a URL's parts.
TEST_P(TransferRequestsTest, FileNamesAndValuesNeverChangeTheRequestsParts) {
  const std::string name = "/Documents/a&b=c#d+e%20f?g.txt";
  const std::vector<uint8_t> content = {'x', 'y'};
  std::shared_ptr<EntryResponse> put;
  api_->putFileWithFileName(name, std::nullopt, std::string("&path_type=ent"), std::string("p"),
                            content, std::nullopt,
                            [&](const std::shared_ptr<EntryResponse>& r) { put = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return put != nullptr; }));
  ASSERT_FALSE(put->errorInfo) << put->response.value_or("");
  EXPECT_EQ(put->entry->path, Json(name));
  auto seen = lastTo("files.put");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->path, "/v2/files/datahalvex" + name);
  // No "prefix_neid"; the "from" text stays one value.
  EXPECT_EQ(sorted(pairsWithoutCSRF(*seen, true)),
            (Pairs{{"from", "&path_type=ent"}, {"path_type", "self"}}));
  EXPECT_EQ(qktest::refFileContent(server(), name), "xy");

  auto got = run(api_->getdownloadFileRequest(name, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt, std::nullopt, 0, 2));
  EXPECT_EQ(got.text(), "xy");

  // Without a session the path is encoded all the same.
  auto anonymous = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL());
  auto request = anonymous->getDownloadFilePermissionRequest(name, std::nullopt, std::nullopt,
                                                             std::nullopt, std::nullopt, std::nullopt);
  ASSERT_TRUE(request);
  run(request);
  auto refused = server().lastRequest();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->path, "/v2/dl_router/datahalvex" + name);
}

INSTANTIATE_TEST_SUITE_P(Editions, TransferRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace

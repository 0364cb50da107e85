/*
 * Checks how a file's name, path, size, hash and deletion state decide its preview type, its size
 * limit, its usable local copy and the answer given before it opens. Records built by named() are
 * wrapped in requests or passed straight to the helper, and the results are compared with fixed
 * values. The edition and the CAD flag are shared state that these answers depend on, so the
 * edition is set through scoped objects and the flag is put back after each fixture test. Answers
 * that come through a callback are awaited by pumping the run loop, except where an immediate
 * answer is the point.
 */
#include "preview/QKPreviewHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "server/api/QKNetWork.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"

namespace {

// The fixed "/Docs/" folder and the "ent" space matter to the copy test: "copy.txt" becomes
// "/Docs/copy.txt", which is looked up on disk as File/ent/Docs/copy.txt. No hash is set, so a
// test that needs a valid copy has to fill it in.
std::shared_ptr<QKFileListModel> named(const std::string& name, bool folder = false) {
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = name;
  file->filePath = "/Docs/" + name;
  file->pathType = "ent";
  file->isDir = folder;
  return file;
}

uint64_t typeOf(const std::string& name) {
  return QKPreviewHelper::previewFileTypeWithPreviewRequest(
      QKPreviewRequest::previewRequestWithPreviewFileModel(named(name)));
}

class QKPreviewHelperTest : public ::testing::Test {
 protected:
  // The flag lives in a process-wide object, so a test that leaves it true would change the type
  // of "plan.dwg" for whichever test runs next.
  void TearDown() override { QKLoginModel::shardStance().canPreviewCADView = false; }
};

TEST_F(QKPreviewHelperTest, TypesOfBothEditions) {
  struct Case {
    const char* name;
    uint64_t privateType;
    uint64_t publicType;
  };
  // Each row holds the name, the private type and the public type. Extensions match whatever their
  // case, and an unknown or empty one gives 12. A trailing number is looked through only when a
  // part extension stands before it: in the public edition "part.prt.3" gives 10, while "part.3"
  // and "part.txt.3" stay at 12.
  const Case cases[] = {
      {"Report.TXT", 6, 6},   {"notes.Pdf", 1, 1},    {"Plan.docx", 2, 2},     {"memo.wps", 2, 12},
      {"pack.7z", 8, 12},     {"pack.zip", 8, 8},     {"photo.HEIC", 7, 7},    {"clip.mkv", 3, 3},
      {"clip.avi", 3, 12},    {"song.flac", 4, 4},    {"a.vanhalnote", 5, 5},  {"README", 12, 12},
      {"name.", 12, 12},      {"plan.dwg", 12, 12},   {"part.prt.3", 12, 10},  {"part.3", 12, 12},
      {"Part.PRT.12", 12, 10}, {"model.STEP", 12, 10}, {"part.txt.3", 12, 12},  {"keynote.key", 12, 12},
  };
  for (const auto& c : cases) {
    {
      // The inner braces end the private scope before the public one is created, so the two never
      // overlap.
      qktest::EditionScope edition("VersionPrivate");
      EXPECT_EQ(typeOf(c.name), c.privateType) << c.name << " (private)";
    }
    qktest::EditionScope edition("VersionPublic");
    EXPECT_EQ(typeOf(c.name), c.publicType) << c.name << " (public)";
  }
  // With the flag off, "plan.dwg" gave 12 in both editions above; the flag alone moves it to 9.
  QKLoginModel::shardStance().canPreviewCADView = true;
  EXPECT_EQ(typeOf("plan.dwg"), 9u);
  // A folder is a folder whatever its name; a web address first in the public edition.
  EXPECT_EQ(QKPreviewHelper::previewFileTypeWithPreviewRequest(
                QKPreviewRequest::previewRequestWithPreviewFileModel(named("x.pdf", true))),
            0u);
  qktest::EditionScope edition("VersionPublic");
  // By its name this record would be type 1, like "notes.Pdf" above; the web address in filePath
  // wins and makes it 11.
  auto link = named("a.pdf");
  link->filePath = "https://example.com/v/f/abc";
  EXPECT_EQ(QKPreviewHelper::previewFileTypeWithPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(link)),
            11u);
}

TEST_F(QKPreviewHelperTest, PredicatesAndBareExtensions) {
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfHeicImageSupportOfflineWithFileModel(named("photo.HEIC")));
  // The same "scan.tiff" is an image but not one supported offline, so the two predicates must not
  // be merged.
  EXPECT_FALSE(QKPreviewHelper::isOneTypeOfImageSupportOfflineWithFileModel(named("scan.tiff")));
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfImageWithFileModel(named("scan.tiff")));
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfOtherSupportOnlineWithFileModel(named("sheet.et")));
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfOtherSupportOfflineWithFileModel(named("a.pages")));
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfvDocsEditWithFileModel(named("a.DOCX")));
  EXPECT_FALSE(QKPreviewHelper::isOneTypeOfvDocsEditWithFileModel(named("a.pptx")));
  // An empty extension matches nothing, an empty list matches nothing, and case is ignored when
  // comparing.
  EXPECT_FALSE(QKPreviewHelper::containsPathExtension("", {"txt"}));
  EXPECT_FALSE(QKPreviewHelper::containsPathExtension("txt", {}));
  EXPECT_TRUE(QKPreviewHelper::containsPathExtension("TXT", {"txt"}));
  // Relies on the flag still being off, so it has to stay above the line that turns it on.
  EXPECT_FALSE(QKPreviewHelper::isSupportedCADType("dwg"));
  QKLoginModel::shardStance().canPreviewCADView = true;
  EXPECT_TRUE(QKPreviewHelper::isSupportedCADType("DWG"));
  {
    qktest::EditionScope edition("VersionPrivate");
    EXPECT_TRUE(QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModel(named("f", true)));
    EXPECT_FALSE(QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModel(named("a.jpeg")));
  }
  qktest::EditionScope edition("VersionPublic");
  EXPECT_TRUE(QKPreviewHelper::isOneTypeOfFileSupportWaterMarkWithFileModel(named("a.jpeg")));
}

TEST_F(QKPreviewHelperTest, SizeLimitsAtTheirEdges) {
  std::string text;
  // The limit itself is still allowed: 5 * 1024 * 1024 = 5242880 passes and one byte more does
  // not. The limit's text is filled in even when the file is within it, and a null pointer is
  // accepted when the text isn't wanted.
  EXPECT_FALSE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate("txt", 5242880, &text));
  EXPECT_EQ(text, "5MB");
  EXPECT_TRUE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate("txt", 5242881, nullptr));
  // The private edition sets no limit for PDF, and the public one below sets none for mp4, so even
  // the largest 64-bit size passes.
  EXPECT_FALSE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate("PDF", INT64_MAX, nullptr));
  // 500 * 1024 * 1024 = 524288000, so this is the first size over the limit.
  EXPECT_TRUE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPrivate("mp4", 524288001, &text));
  EXPECT_EQ(text, "500MB");
  EXPECT_FALSE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic("pdf", 52428800, &text));
  EXPECT_EQ(text, "50MB");
  EXPECT_TRUE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic("pdf", 52428801, nullptr));
  EXPECT_FALSE(QKPreviewHelper::isBeyoundOnlinePreviewSizeLimitWithFilePathExtensionVersionPublic("mp4", INT64_MAX, nullptr));
}

TEST_F(QKPreviewHelperTest, AValidCopyMatchesTheHashOrForAnArchiveEntryItsExtraction) {
  // The whole-file check belongs off the main thread: asked there, it is
  // reported.
  const auto offMain = [](const std::shared_ptr<QKFileListModel>& file) {
    std::optional<std::string> path;
    std::thread([&] { path = QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file); }).join();
    return path;
  };
  const auto root = platform::AppDirectories::documents() / "File";
  qktest::writeFile(root / "ent/Docs/copy.txt", "the copy");
  qktest::writeFile(root / "extract/Docs/entry.txt", "an entry");
  auto copy = named("copy.txt");
  // The hash is taken from the file just written, so this first lookup has to succeed; the later
  // ones change one thing at a time.
  copy->filehash = QKUtil::createFileHash((root / "ent/Docs/copy.txt").string());
  EXPECT_EQ(offMain(copy), (root / "ent/Docs/copy.txt").string());
  copy->filehash = "0123";
  EXPECT_FALSE(offMain(copy)) << "a copy the server changed since";
  copy->filehash = "";
  EXPECT_FALSE(offMain(copy)) << "no hash, no valid copy";
  // The file exists on disk, yet existence is not enough for the "extract" space: without a
  // recorded extraction the copy is refused.
  auto entry = named("entry.txt");
  entry->pathType = "extract";
  entry->filehash = "4242";
  EXPECT_FALSE(offMain(entry)) << "an entry's copy that no extraction of it landed";
  auto climbing = named("copy.txt");
  // From File/ent this path climbs out and back to the very same copy.txt, and its hash matches,
  // so the ".." is the one reason left for the refusal.
  climbing->filePath = "/../ent/Docs/copy.txt";
  climbing->filehash = QKUtil::createFileHash((root / "ent/Docs/copy.txt").string());
  EXPECT_FALSE(offMain(climbing)) << "\"..\" is refused";
  // Puts back the hash emptied above, since the remaining checks need a copy that is valid again.
  copy->filehash = QKUtil::createFileHash((root / "ent/Docs/copy.txt").string());
  {
    qktest::ProgrammingErrors errors;
    (void)QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(copy);
    EXPECT_THAT(errors.messages(), testing::ElementsAre(testing::HasSubstr("on the main thread")));
  }
  // The same answer off the main queue.
  std::optional<std::optional<std::string>> heard;
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(copy, [&](const std::optional<std::string>& path) { heard = path; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return heard.has_value(); }));
  EXPECT_TRUE(heard->has_value());
}

TEST_F(QKPreviewHelperTest, FoldersAndLocalModePassWithoutAsking) {
  qktest::EditionScope edition("VersionPrivate");
  // The record is marked deleted on purpose: local mode must pass in spite of it, and the same
  // request must fail once the mode goes back to 0.
  auto deleted = named("gone.pdf");
  deleted->setDeleted(true);
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(deleted);
  request->previewMode = QKPreviewRequest::kLocalFileMode;
  bool passed = false;
  // No run loop is pumped before the check, so the callback has to run inside this call.
  QKPreviewHelper::preCheckWithPreviewRequest(*QKNetWork::shardstance(), request, [&](bool ok, const std::shared_ptr<ErrorInfo>&) { passed = ok; });
  EXPECT_TRUE(passed) << "answered at once";
  std::shared_ptr<QKPreviewResponse> info;
  QKPreviewHelper::requestPreviewInfo(*QKNetWork::shardstance(), request, [&](const std::shared_ptr<QKPreviewResponse>& r) { info = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return info != nullptr; }));
  EXPECT_TRUE(info->isSucceed);
  EXPECT_TRUE(info->hasPreviewPrivilege && info->hasDownloadPrivilege) << "mode 1 grants both";
  request->previewMode = 0;
  // Clears the earlier answer; otherwise the wait below would end at once on the old response.
  info.reset();
  QKPreviewHelper::requestPreviewInfo(*QKNetWork::shardstance(), request, [&](const std::shared_ptr<QKPreviewResponse>& r) { info = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return info != nullptr; }));
  EXPECT_FALSE(info->isSucceed);
  ASSERT_TRUE(info->error);
  EXPECT_EQ(info->error->type, "ErrorInfo");
  EXPECT_EQ(info->error->message, QKUnity::getLocalizedString("File does not exist or has been deleted."))
      << "deletion is tested before rights";
  auto folder = QKPreviewRequest::previewRequestWithPreviewFileModel(named("Docs", true));
  info.reset();
  QKPreviewHelper::requestPreviewInfo(*QKNetWork::shardstance(), folder, [&](const std::shared_ptr<QKPreviewResponse>& r) { info = r; });
  ASSERT_TRUE(info) << "a folder is answered at once";
  EXPECT_TRUE(info->isSucceed);
}

TEST(QKPreviewRequestTest, FunctionsByModeAndTheErrorFactory) {
  struct Case {
    long mode;
    long stored;
    long functions;
  };
  // A stored value of -1 means "take the default of the mode"; anything else is returned as it is,
  // zero included. So mode 1 gives 34 with -1 stored but 3 with 3 stored, and mode 4, which has no
  // default, gives back -1.
  const Case cases[] = {{0, -1, 189}, {1, -1, 34}, {2, -1, 65}, {3, -1, 61}, {5, -1, 61},
                        {4, -1, -1},  {0, 0, 0},   {1, 3, 3},   {4, 3, 3}};
  for (const auto& c : cases) {
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(named("a.pdf"));
    request->previewMode = c.mode;
    request->setPreviewFunctions(c.stored);
    EXPECT_EQ(request->previewFunctions(), c.functions) << "mode " << c.mode << " stored " << c.stored;
  }
  auto failed = QKPreviewResponse::previewResponseWithErrorDescription("No");
  EXPECT_FALSE(failed->isSucceed);
  ASSERT_TRUE(failed->error);
  EXPECT_EQ(failed->error->type, "ErrorInfo");
  EXPECT_EQ(failed->error->code, "");
  EXPECT_EQ(failed->error->message, "No");
  // The three flags are joined by "or", so a single privilege left on in an error response fails
  // the check.
  EXPECT_FALSE(failed->hasPreviewPrivilege || failed->hasDownloadPrivilege || failed->needDownloadApproval);
}

}  // namespace

/*
 * Checks icon names, thumbnail addresses, caching and feed icons against bundles, sessions and a
 * server made for the test. The fixture starts each test in the private edition, and the public
 * icon test lays its own edition over that. The icon resource's words differ from its keys, so a
 * wrong lookup shows in the resulting name. Tests that load images must pump the run loop, because
 * disk lookups and downloads answer later.
 */
#include "files/model/QKFileIconHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMContext.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/model/QKDongTaiModel.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/UIImageView.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"

namespace {

// Words that differ from their keys, so that a name shows which key it came
// from.
const char* kIcons = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>pdf</key><string>acrobat</string>
  <key>3d</key><string>model</string>
  <key>2021</key><string>year</string>
  <key>prt</key><string>part</string>
  <key>folder_normal</key><string>plain</string>
  <key>folder_team</key><string>team</string>
  <key>folder_cloud_share</key><string>cloudshare</string>
  <key>folder_group</key><string>group</string>
  <key>folder_cloud</key><string>cloud</string>
  <key>folder_share</key><string>share</string>
</dict></plist>)";

// Builds records with just the fields a case needs and leaves the others at their defaults, so an
// expected name depends on nothing else.
class QKFileIconHelperTest : public testing::Test {
 protected:
  static std::shared_ptr<QKFileListModel> file(std::optional<std::string> name) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = std::move(name);
    return model;
  }
  // The name is there to show that a folder's icon ignores it: the private edition looks at
  // dir_type alone once isDir is set.
  static std::shared_ptr<QKFileListModel> folder(std::optional<int64_t> dirType) {
    auto model = std::make_shared<QKFileListModel>();
    model->fileName = "Projects";
    model->isDir = true;
    model->dir_type = dirType;
    return model;
  }
  // The private deployment's thumbnails go to the session's host with its
  // CSRF text.
  void useThumbnailServer(std::optional<std::string> host, std::optional<std::string> csrf) {
    // Either value may be absent. Without a host no thumbnail address can be built, and without
    // the text the address has no "S".
    savedSession_.session().setServerHost(std::move(host));
    savedSession_.session().setCsrfString(std::move(csrf));
  }

 private:
  qktest::EditionScope edition_{"VersionPrivate"};

 protected:
  qktest::SessionScope savedSession_;
};

TEST_F(QKFileIconHelperTest, IconNamesByTypeAndFolderKind) {
  // The bundle has to live as long as the lookups, since the dictionary is reloaded when the main
  // bundle changes.
  qktest::FixtureBundle bundle{{"FileIconResource.plist", kIcons}};
  // The rows cover upper case, a path in front of the name, part numbers of one and two digits,
  // and folder types on both sides of the gap at 5. "gear.prt" without a number is an ordinary
  // extension and gives "part", not "model".
  struct Case {
    std::shared_ptr<QKFileListModel> model;
    const char* icon;
  } cases[] = {
      {file("Report.PDF"), "qk_file_acrobat"},
      {file("/a/b/report.pdf"), "qk_file_acrobat"},
      // A numbered part of a 3D model.
      {file("gear.prt.3"), "qk_file_model"},
      {file("gear.PRT.12"), "qk_file_model"},
      // A plain number as the extension is the key itself.
      {file("photo.2021"), "qk_file_year"},
      {file("gear.prt"), "qk_file_part"},
      {file("README"), "qk_file_other"},
      {file("notes.unknown"), "qk_file_other"},
      {file(std::nullopt), "qk_file_other"},
      {folder(1), "qk_folder_team"},
      {folder(2), "qk_folder_cloudshare"},
      {folder(3), "qk_folder_group"},
      {folder(4), "qk_folder_cloud"},
      {folder(5), "qk_folder_plain"},
      {folder(6), "qk_folder_share"},
      {folder(8), "qk_folder_plain"},
      {folder(std::nullopt), "qk_folder_plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(c.model), c.icon)
        << c.model->fileName.value_or("(no name)") << " " << c.model->dir_type.value_or(-1);
  }
  // A missing record gives an empty name, unlike a record without a name, which gives
  // "qk_file_other" above.
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(nullptr), "");
}

TEST_F(QKFileIconHelperTest, AResourceWithoutTheKeyOrNoResourceAtAll) {
  {
    // The resource holds one entry, under the empty key. "README" has no extension, so its key is
    // empty too and finds "blank" instead of falling back to "other".
    qktest::FixtureBundle bundle{
        {"FileIconResource.plist",
         R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
         R"(<key></key><string>blank</string></dict></plist>)"}};
    // The empty key is an entry like any other.
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("README")), "qk_file_blank");
    // The folder's kind is missing here, and folders have no fallback word, so the bare prefix
    // remains.
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(folder(1)), "qk_folder_");
    // The dictionary is const, and its subscript requires the key to exist, as it does here.
    EXPECT_EQ((*QKFileIconHelper::fileIconDictionary())[""], "blank");
  }
  // The block above has ended its bundle. Finding nothing from here on also shows that the cached
  // words are dropped together with the bundle they came from.
  qktest::FixtureBundle empty;
  EXPECT_EQ(*QKFileIconHelper::fileIconDictionary(), Json::object());
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("a.pdf")), "qk_file_other");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(folder(std::nullopt)), "qk_folder_");
}

TEST_F(QKFileIconHelperTest, PublicIconsByDataCentreTeamAndShare) {
  // "folder_overseas_team" is left out on purpose for the last folder case, and "delivery" has a
  // word that no extension shares.
  qktest::FixtureBundle bundle{
      {"FileIconResource.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>pdf</key><string>acrobat</string>)"
       R"(<key>delivery</key><string>link</string>)"
       R"(<key>3d</key><string>model</string>)"
       R"(<key>folder_normal</key><string>plain</string>)"
       R"(<key>folder_local_share</key><string>localshare</string>)"
       R"(<key>folder_expedite</key><string>fast</string>)"
       R"(<key>folder_fusion_team</key><string>fusionteam</string>)"
       R"(</dict></plist>)"}};
  // Lies over the fixture's private edition until the end of this test, so the calls below reach
  // the public methods through the common entry point.
  qktest::EditionScope publicEdition("VersionPublic");
  struct Shape {
    const char* dcType;
    std::optional<Json> team;
    bool shared;
    const char* icon;
  };
  // Each row picks one cell of the folder table. "0" without a team or sharing is row 0, column 2,
  // "folder_normal". "1" shared with team "0" is row 1, column 1, "folder_local_share". "9" is
  // unknown and takes the last row. "4" with team 1 is row 3, column 0, although it is shared as
  // well, so the team comes first. "2" with team 1 is "folder_overseas_team".
  const Shape folders[] = {
      {"0", std::nullopt, false, "qk_folder_plain"}, {"1", Json("0"), true, "qk_folder_localshare"},
      {"9", std::nullopt, true, "qk_folder_fast"},   {"4", Json(1), true, "qk_folder_fusionteam"},
      {"2", Json(1), false, "qk_folder_"},  // a kind the resource lacks
  };
  for (const Shape& f : folders) {
    SCOPED_TRACE(f.dcType);
    auto model = folder(std::nullopt);
    model->folder_dc_type = f.dcType;
    model->team_id = f.team;
    model->is_Shared = f.shared;
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(model), f.icon);
  }
  // By its extension this file would be "acrobat", so "link" proves that a web address as path is
  // preferred.
  auto linked = file("a.pdf");
  linked->filePath = "https://h/s/a.pdf";
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(linked), "qk_file_link");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("Report.PDF")),
            "qk_file_acrobat");
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileModel(file("gear.asm.2")), "qk_file_model");
  // The name alone is enough here, and no record or path is involved.
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFileName("x.pdf"), "qk_file_acrobat");
  // Type 5 has no kind of its own. The method reads the private numbers in the public edition too.
  EXPECT_EQ(QKFileIconHelper::localFileIconNameWithFolderType(5), "qk_folder_plain");
}

// The private address carries the size rounded, the session's "S" and the
// thumbnail agent; the public one neither; the cache key drops "S" only.
TEST_F(QKFileIconHelperTest, ThumbnailAddressesAndTheirCacheKey) {
  useThumbnailServer("https://files.example", "secret");
  // The record has no hash yet, which the check for a missing "hash" below relies on.
  auto model = file("/p/a.png");
  model->filePath = "/p/a.png";
  model->neid = "9";
  model->pathType = "ent";
  // The two sizes approach 80 from either side: cutting off would give 79 for the first, rounding
  // up 81 for the second. Only true rounding gives "80" twice.
  auto privateURL = QKFileIconHelper::thumbIconURLWithFileModelVersionPrivate(
      savedSession_.session(), model, 79.6, 80.4);
  ASSERT_TRUE(privateURL);
  // Reading the query back compares values by name, so the checks do not depend on the order of
  // the parameters.
  Json query = qk_querryDictionary(privateURL).value_or(Json::object());
  EXPECT_EQ(query["width"], "80");
  EXPECT_EQ(query["height"], "80");
  EXPECT_EQ(query["S"], "secret");
  EXPECT_EQ(query["preview_agent"], "thumb");
  EXPECT_EQ(query["type"], "pic");
  EXPECT_EQ(query["root"], "datahalvex");
  EXPECT_EQ(query["path"], "/p/a.png");
  EXPECT_FALSE(query.contains("hash"));  // none without a hash
  // Searching backwards from position 0 can match at the very start alone, so this checks the
  // beginning of the address.
  EXPECT_EQ(privateURL->absoluteString().rfind("https://files.example/v2/preview_router?", 0), 0u);

  const std::string key = QKFileIconHelper::thumbnailCacheKey(*privateURL);
  // Looks for the value, not the name, so the text would be noticed anywhere in the key.
  EXPECT_EQ(key.find("secret"), std::string::npos);
  EXPECT_NE(key.find("neid=9"), std::string::npos);
  // "SS" begins with the same letter and "s" differs in case alone; both must survive while "S=2"
  // goes.
  EXPECT_EQ(QKFileIconHelper::thumbnailCacheKey(
                *platform::NSURL::URLWithString("https://h/x?SS=1&S=2&s=3")),
            "https://h/x?SS=1&s=3");

  model->filehash = "h1";
  // The edition is still private here, so the address takes its host from the session as before.
  // What is checked are the parameters, which the called method chooses by itself.
  Json publicQuery = qk_querryDictionary(QKFileIconHelper::thumbIconURLWithFileModelVersionPublic(
                                             savedSession_.session(), model, 10, 10))
                         .value_or(Json::object());
  EXPECT_EQ(publicQuery["hash"], "h1");
  EXPECT_FALSE(publicQuery.contains("S"));
  EXPECT_FALSE(publicQuery.contains("width"));

  // With no host the base address is empty, and the method answers null instead of a relative
  // address.
  useThumbnailServer(std::nullopt, std::nullopt);
  EXPECT_FALSE(QKFileIconHelper::thumbIconURLWithFileModelVersionPrivate(savedSession_.session(),
                                                                         model, 1, 1));
}

// The thumbnail goes to the server with the session's "S", but the image
// cache keeps it under the address without it: the next session shows it
// without asking again, and no stored entry is named by a session.
TEST_F(QKFileIconHelperTest, ThumbnailsAreCachedUnderTheAddressWithoutTheSession) {
  qktest::LocalHTTPServer server;
  ASSERT_TRUE(server.start());
  // The picture is three pixels wide, a size by which the waits below tell it from the
  // placeholder.
  server.get("/v2/preview_router", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        qktest::asText(qktest::solidPNG(3, 3, platform::UIColor::colorWithRed(0, 1, 0))),
        "image/png");
  });
  // The session's text differs between the two halves of the test; the host stays the same, as it
  // is part of the cache key.
  useThumbnailServer(server.baseURL(), "S-one");
  auto picture = file("/cache/p.png");
  picture->filePath = "/cache/p.png";
  picture->neid = "77";
  picture->filehash = "h77";
  auto cache = platform::ImageCache::sharedImageCache();
  bool cleared = false;
  // The shared cache outlives a single test and an earlier run may have left files. A leftover
  // under this key would spare the first request and upset the count.
  cache->clearMemory();
  cache->clearDiskOnCompletion([&] { cleared = true; });
  // The disk is emptied in the background, so the test waits; otherwise the clearing might still
  // remove what the first load stores.
  ASSERT_TRUE(qktest::pumpUntil([&] { return cleared; }));

  auto view = std::make_shared<platform::UIImageView>();
  QKFileIconHelper::setFileIconForImageView(savedSession_.session(), view, picture, 40, 40);
  // Waits for the picture itself, since the view shows the placeholder as soon as the call
  // returns.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return view->image() && view->image()->cgImage() && view->image()->cgImage()->width() == 3;
  }));
  auto requests = server.requestsTo("/v2/preview_router");
  ASSERT_EQ(requests.size(), 1u);
  // The session's text does travel to the server; it is kept out of the cache key alone.
  EXPECT_EQ(requests[0].params.find("S")->second, "S-one");
  // Built while the first session is in place, with the same record and size as the load. The
  // second session must arrive at this same key.
  const std::string key = QKFileIconHelper::thumbnailCacheKey(
      *QKFileIconHelper::thumbIconURLWithFileModelVersionPrivate(savedSession_.session(), picture,
                                                                 40, 40));
  // The view gets its image before the disk write is sure to be done. Without this wait the next
  // step could clear memory while the disk is still empty, and a second request would follow.
  ASSERT_TRUE(qktest::pumpUntil([&] { return cache->diskImageDataForKey(key).has_value(); }));

  useThumbnailServer(server.baseURL(), "S-two");
  // With memory emptied, the picture can come from the disk or the server, and the request count
  // tells which.
  cache->clearMemory();
  // A fresh view, so that the first load's picture cannot satisfy the wait below.
  auto next = std::make_shared<platform::UIImageView>();
  QKFileIconHelper::setFileIconForImageView(savedSession_.session(), next, picture, 40, 40);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return next->image() && next->image()->cgImage() && next->image()->cgImage()->width() == 3;
  }));
  EXPECT_EQ(server.requestsTo("/v2/preview_router").size(), 1u) << "found under the plain key";

  // Not an image: the icon, and nothing asked.
  auto document = file("/cache/d.pdf");
  // The same view goes from a thumbnail to an icon. No resource is set up, so the check is about
  // requests and not about the icon's name.
  QKFileIconHelper::setFileIconForImageView(savedSession_.session(), next, document, 40, 40);
  EXPECT_EQ(server.requestsTo("/v2/preview_router").size(), 1u);
}

// The feed's notices of the administration and of exchanges have icons of
// their own whatever file they name; the others show their file's icon.
TEST_F(QKFileIconHelperTest, FeedEntriesShowTheirNoticeOrTheirFile) {
  // Images found by name are cached, so one looked up earlier, with another bundle, could hide the
  // picture this test supplies.
  platform::UIImage::clearNamedImageCache();
  // The notice's image is five pixels wide, which identifies it in the view at the end.
  qktest::FixtureBundle bundle{
      {"FileIconResource.plist", kIcons},
      {"operand_manager.png",
       qktest::asText(qktest::solidPNG(5, 5, platform::UIColor::colorWithRed(0, 0, 1)))}};
  // A fragment without the closing brace of the whole entry; the rows that use it add that brace
  // themselves.
  const char* pdf = R"("meta_data":{"path":"/a/report.pdf","is_dir":false})";
  // Most notices name a PDF, whose own icon would be "qk_file_acrobat", so a notice icon proves
  // that the action was tested first. "upload_file" with the same PDF is the counterpart. Two rows
  // expect "qk_folder_group" by different routes: the deleted group by its fixed name, the created
  // folder by dir_type 3 and the word "group". Without file data the last row ends at "other".
  struct Case {
    std::string entry;
    const char* icon;
  } cases[] = {
      {std::string(R"({"action":"admin_delete",)") + pdf + "}", "operand_manager"},
      {std::string(R"({"action":"remote_login_remind",)") + pdf + "}", "operand_manager"},
      {std::string(R"({"action":"exchange_send_fail",)") + pdf + "}", "exchange_manager"},
      {std::string(R"({"action":"exchange_delete_auth_personal_space"})"), "exchange_manager"},
      {std::string(R"({"action":"group_delete",)") + pdf + "}", "qk_folder_group"},
      {std::string(R"({"action":"upload_file",)") + pdf + "}", "qk_file_acrobat"},
      {std::string(R"({"action":"create_folder","meta_data":{"path":"/a","is_dir":true,
                      "dir_type":3}})"),
       "qk_folder_group"},
      {std::string(R"({"action":"upload_file"})"), "qk_file_other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Entries are made from JSON as the feed makes them, so the reading of the file data is tested
    // along with the icon.
    auto entry = QKDongTaiModel::convertDongTaiByDic(Json::parse(c.entry));
    EXPECT_EQ(QKFileIconHelper::localFileIconNameWithDongTai(entry), c.icon);
  }

  auto entry = QKDongTaiModel::convertDongTaiByDic(Json::parse(
      R"({"id":5,"user_name":"Ann","action":"upload_file","ctime":1700000000000,
          "content":"Ann uploaded","meta_data":{"path":"/a/photo.png","rev":"r2","neid":"8"}})"));
  // The id and the time come as JSON numbers and are kept as texts.
  EXPECT_EQ(entry->dongTaiId, "5");
  EXPECT_EQ(entry->userName, "Ann");
  EXPECT_EQ(entry->createTime, "1700000000000");
  EXPECT_EQ(entry->content, "Ann uploaded");
  // The entry has no user id, which reads as an empty text.
  EXPECT_EQ(entry->userId, "");
  useThumbnailServer("https://h", "c");
  auto url = QKFileIconHelper::thumbIconURLWithDongTai(savedSession_.session(), entry, 40, 40);
  ASSERT_TRUE(url);
  // The slashes of the path stay unescaped in the query, and this search depends on that.
  EXPECT_NE(url->absoluteString().find("path=/a/photo.png"), std::string::npos)
      << url->absoluteString();
  EXPECT_NE(url->absoluteString().find("neid=8"), std::string::npos);

  auto view = std::make_shared<platform::UIImageView>();
  // This overload takes no session. The entry names no file either, so the image can come from the
  // action alone.
  QKFileIconHelper::setFileIconForImageView(
      view, QKDongTaiModel::convertDongTaiByDic(Json::parse(R"({"action":"admin_delete"})")), 40,
      40);
  ASSERT_TRUE(view->image() && view->image()->cgImage());
  // Five pixels is the supplied notice image, which shows that the name was resolved in the
  // fixture's bundle.
  EXPECT_EQ(view->image()->cgImage()->width(), 5u);
  // Leaves no image from this bundle behind for later tests to find by name.
  platform::UIImage::clearNamedImageCache();
}

}  // namespace

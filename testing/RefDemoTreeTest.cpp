#include "testing/refserver/RefDemoTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <httplib.h>

#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/UIImage.h"
#include "testing/RefServerFixture.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefZipReader.h"

namespace refdemo_test {

using nlohmann::json;

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

class DemoTreeTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    qktest::RefServerTest::SetUp();
    qktest::refSeedDemoTree(server());
    session_ = server().openSession("demo");
  }

  // The names a space's root lists, over HTTP as the Files tab asks.
  std::set<std::string> rootNames(const std::string& space) { return namesIn(space, ""); }

  // The same for a folder of the space ("/Projects").
  std::set<std::string> namesIn(const std::string& space, const std::string& folder) {
    auto [status, body] = send("GET", "/v2/metadata/datahalvex" + folder, listingPairs(space, true));
    EXPECT_EQ(status, 200) << body.dump();
    std::set<std::string> names;
    if (!body.is_object() || !body["content"].is_array()) return names;
    for (const auto& entry : body["content"]) {
      EXPECT_EQ(entry.value("path_type", ""), space) << entry.dump();
      names.insert(entry.value("path", ""));
    }
    return names;
  }

  // A listing's keys as the Files tab sends them, in one page.
  static std::vector<std::pair<std::string, std::string>> listingPairs(const std::string& space, bool list) {
    return {{"include_deleted", "false"}, {"list", list ? "true" : "false"}, {"with_seed", "false"},
            {"limit", "1000"},           {"content_type", ""},              {"offset", "0"},
            {"path_type", space}};
  }

  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // A request as the private client sends it: the pairs in the query of a
  // GET (or of a raw body), else as a form, the CSRF pair last.
  std::pair<int, json> send(const std::string& method, const std::string& path, Pairs pairs,
                            const std::optional<std::string>& rawBody = std::nullopt) {
    pairs.emplace_back("S", session_.csrf);
    std::string form;
    for (const auto& [key, value] : pairs) {
      form += (form.empty() ? "" : "&") + key + "=" + httplib::detail::encode_query_param(value);
    }
    httplib::Client client("127.0.0.1", server().port());
    const httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
    const std::string withQuery = path + "?" + form;
    auto reply = method == "GET" ? client.Get(withQuery.c_str(), headers)
                 : rawBody       ? client.Post(withQuery.c_str(), headers, *rawBody, "application/octet-stream")
                                 : client.Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
    if (!reply) return {0, json()};
    return {reply->status, json::parse(reply->body, nullptr, false)};
  }

  // An upload of one block as the transfer engine makes it: the hash query,
  // the block, the commit into the space.
  std::pair<int, json> upload(const std::string& space, const std::string& path, const std::string& bytes,
                              bool overwrite = false) {
    const std::string hash = qktest::refSHA256(bytes);
    auto [queried, query] = send("POST", "/v2/commit_chunked_upload/commit/datahalvex", {{"hashes[]", hash}});
    EXPECT_EQ(queried, 200) << query.dump();
    if (!query.value("needed_block", json::array()).empty()) {
      auto [sent, block] = send("POST", "/v2/chunked_upload",
                                {{"upload_id", query.value("upload_id", "")}, {"hash", hash}, {"offset", "0"}},
                                bytes);
      EXPECT_EQ(sent, 200) << block.dump();
    }
    return send("POST", "/v2/commit_chunked_upload/commit/datahalvex" + path,
                {{"overwrite", overwrite ? "true" : "false"}, {"parent_rev", ""}, {"is_file_commit", "true"},
                 {"path_type", space}, {"from", ""}, {"prefix_neid", ""},
                 {"bytes", std::to_string(bytes.size())}, {"hashes[]", hash}});
  }

  // The entry the listing of the space gives for the path.
  json entryIn(const std::string& space, const std::string& path) {
    auto [status, body] = send("GET", "/v2/metadata/datahalvex" + path, listingPairs(space, false));
    EXPECT_EQ(status, 200) << body.dump();
    return body;
  }

  // A file's bytes as the transfer engine downloads them: by its path in
  // its space and its neid; none when the server refuses.
  std::optional<std::string> download(const std::string& space, const std::string& path, const std::string& neid) {
    httplib::Client client("127.0.0.1", server().port());
    const httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
    auto reply = client.Get(("/v2/dl_router/datahalvex" + path + "?path_type=" +
                             space + "&neid=" + neid + "&rev=&from=&prefix_neid=&S=" + session_.csrf)
                                .c_str(),
                            headers);
    if (!reply || reply->status != 200) return std::nullopt;
    return reply->body;
  }

  // The delete the Files tab sends for one entry; answers whether it went.
  bool remove(const std::string& space, const std::string& path, const std::string& neid) {
    const json item = {{"root", "datahalvex"}, {"neid", neid}, {"nsid", "1"}, {"path", path},
                       {"path_type", space}, {"from", ""}, {"prefix_neid", ""}};
    auto [status, result] = send("POST", "/v2/fileops/batch_delete", {{"json", json{{"pathes", {item}}}.dump()}});
    EXPECT_EQ(status, 200) << result.dump();
    return result.value("success", json::array()).size() == 1;
  }

  // A rename as the Files tab sends it: a move within the folder.
  std::pair<int, json> rename(const std::string& space, const std::string& from, const std::string& to) {
    return send("POST", "/v2/fileops/move",
                {{"root", "datahalvex"}, {"from_path", from}, {"from_path_type", space}, {"from_from", ""},
                 {"from_neid", ""}, {"from_prefix_neid", ""}, {"to_path", to}, {"to_path_type", space},
                 {"to_from", ""}, {"to_prefix_neid", ""}, {"ignore_share", "false"}, {"from_nsid", ""},
                 {"to_nsid", ""}});
  }

  qktest::RefSession session_;
};

// Each upload lands in the space and folder it was sent to, and an edited
// file stays where it was.
TEST_F(DemoTreeTest, UploadsLandInTheSpaceTheyWereSentToOnly) {
  const std::set<std::string> companyRoot = rootNames("ent");
  auto [status, committed] = upload("self", "/Notes.txt", "my notes\n");
  ASSERT_EQ(status, 200) << committed.dump();
  EXPECT_EQ(committed["metadata"].value("path_type", ""), "self");
  EXPECT_EQ(rootNames("self"), (std::set<std::string>{"/My Documents", "/My Pictures", "/Notes.txt"}));
  EXPECT_EQ(rootNames("ent"), companyRoot);

  // A company file saved again after an edit.
  auto [saved, edited] = upload("ent", "/Welcome.txt", "Welcome, edited.\n", true);
  ASSERT_EQ(saved, 200) << edited.dump();
  EXPECT_EQ(rootNames("ent"), companyRoot);
  for (const char* space : {"self", "share_out", "share_in"}) {
    EXPECT_EQ(rootNames(space).count("/Welcome.txt"), 0u) << space;
  }
  // Into a folder of a space: its own space.
  auto [intoFolder, inFolder] = upload("self", "/My Documents/Draft.txt", "draft\n");
  ASSERT_EQ(intoFolder, 200) << inFolder.dump();
  EXPECT_EQ(entryIn("self", "/My Documents/Draft.txt").value("path_type", ""), "self");
}

// A personal entry at a company entry's path, however the client puts it
// there, lands in the personal space beside the company's: each space lists
// and serves its own, and each goes without touching the other.
TEST_F(DemoTreeTest, TheSamePathHoldsAnEntryOfEachSpaceApart) {
  const std::string personal = "my own welcome\n";
  const struct {
    const char* way;
    std::string path;
    // Puts the personal entry at the path; answers the last status.
    std::function<int()> make;
    int personalRevisions;
    bool personalGoesFirst;
  } ways[] = {
      {"a new file's commit", "/Welcome.txt", [&] { return upload("self", "/Welcome.txt", personal).first; }, 1, true},
      {"a new version saved onto the path", "/Welcome.txt",
       [&] {
         const int first = upload("self", "/Welcome.txt", "my first draft\n").first;
         return first != 200 ? first : upload("self", "/Welcome.txt", personal, true).first;
       },
       2, false},
      {"a whole-file save", "/Welcome.txt",
       [&] { return send("POST", "/v2/files/datahalvex/Welcome.txt", {{"path_type", "self"}, {"from", ""}}, personal).first; },
       1, true},
      {"a folder made", "/Projects",
       [&] {
         return send("POST", "/v2/fileops/create_folder/datahalvex/Projects", {{"path_type", "self"}, {"is_update", "false"}})
             .first;
       },
       1, false},
      {"a rename", "/Welcome.txt",
       [&] {
         const int first = upload("self", "/Draft.txt", personal).first;
         return first != 200 ? first : rename("self", "/Draft.txt", "/Welcome.txt").first;
       },
       1, true},
  };
  for (const auto& c : ways) {
    SCOPED_TRACE(c.way);
    qktest::refSeedDemoTree(server());
    const bool folder = server().state("files")[c.path].value("is_dir", false);
    const std::string company = qktest::refFileContent(server(), c.path, "ent").value_or("");
    const std::set<std::string> companyHolds = folder ? namesIn("ent", c.path) : std::set<std::string>{};
    const json companyBefore = entryIn("ent", c.path);
    const int made = c.make();
    EXPECT_EQ(made, 200);
    if (made != 200) continue;

    const json mine = entryIn("self", c.path);
    const json theirs = entryIn("ent", c.path);
    EXPECT_EQ(mine.value("path_type", ""), "self");
    EXPECT_EQ(theirs.value("path_type", ""), "ent");
    EXPECT_NE(mine.value("neid", ""), theirs.value("neid", ""));
    EXPECT_EQ(mine.value("rev_index", 0), c.personalRevisions);
    EXPECT_EQ(theirs.value("rev", ""), companyBefore.value("rev", ""));
    EXPECT_EQ(theirs.value("neid", ""), companyBefore.value("neid", ""));
    EXPECT_EQ(rootNames("self").count(c.path), 1u);
    EXPECT_EQ(rootNames("ent").count(c.path), 1u);
    // Each with its own content.
    auto holds = [&](const std::string& space, const json& entry, const std::string& bytes,
                     const std::set<std::string>& names) {
      if (folder) {
        EXPECT_EQ(namesIn(space, c.path), names) << space;
      } else {
        EXPECT_EQ(download(space, c.path, entry.value("neid", "")), bytes) << space;
      }
    };
    holds("self", mine, personal, {});
    holds("ent", theirs, company, companyHolds);

    // One goes, the other stays as it was; then the other goes too.
    const json first = c.personalGoesFirst ? mine : theirs;
    const json second = c.personalGoesFirst ? theirs : mine;
    ASSERT_TRUE(remove(first.value("path_type", ""), c.path, first.value("neid", "")));
    EXPECT_EQ(rootNames(first.value("path_type", "")).count(c.path), 0u);
    EXPECT_EQ(entryIn(second.value("path_type", ""), c.path).value("neid", ""), second.value("neid", ""));
    if (c.personalGoesFirst) {
      holds("ent", theirs, company, companyHolds);
    } else {
      holds("self", mine, personal, {});
    }
    ASSERT_TRUE(remove(second.value("path_type", ""), c.path, second.value("neid", "")));
    EXPECT_EQ(rootNames(second.value("path_type", "")).count(c.path), 0u);
  }
}

// A link keeps the expiry it was made with, carries the server's live
// address, and that address opens the link's page: its name, the prompt for
// its code, then the download.
TEST_F(DemoTreeTest, LinksKeepTheirExpiryAndTheirAddressesOpenTheirPage) {
  const std::string neid = server().state("files")["/Projects/Roadmap.pdf"].value("neid", "");
  auto [made, link] = send("POST", "/v2/delivery/create/datahalvex/Projects/Roadmap.pdf",
                           {{"mode", "rp"}, {"is_checked_watermark", "false"}, {"password", ""},
                            {"expiration", "2031-05-17"}, {"description", ""}, {"path_type", "ent"},
                            {"prefix_neid", ""}, {"from", ""}, {"neid", neid}, {"nsid", "1"},
                            {"is_login_verify", "false"}, {"is_snapshot", "false"},
                            {"limited_download", "-1"}, {"is_approval", "false"},
                            {"creator_remark", "For the board"}, {"delivery_id", ""}, {"id", ""}});
  ASSERT_EQ(made, 200) << link.dump();
  EXPECT_EQ(link.value("expiration", ""), "2031-05-17T23:59:59+0000");
  auto [listed, history] = send("GET", "/v2/delivery/history", {{"neid", neid}, {"offset", "0"}, {"limit", "10"}});
  ASSERT_EQ(listed, 200) << history.dump();
  std::set<std::string> urls;
  for (const auto& record : history) {
    urls.insert(record.value("url", ""));
    if (record.value("code", "") == link.value("code", "")) {
      EXPECT_EQ(record.value("expiration", ""), "2031-05-17T23:59:59+0000");
    }
  }
  const std::string made1 = server().url("/l/" + link.value("code", ""));
  EXPECT_EQ(urls, (std::set<std::string>{server().url("/l/D1"), server().url("/l/D2"), made1}));

  httplib::Client browser("127.0.0.1", server().port());
  const std::string roadmap = *qktest::refFileContent(server(), "/Projects/Roadmap.pdf");
  const struct {
    std::string target;
    int status;
    std::vector<std::string> shows;
    std::optional<std::string> bytes;
  } cases[] = {
      {"/l/D1", 200, {"Roadmap for the partners", "Extraction code"}, std::nullopt},
      {"/l/D1?password=wrong", 403, {"The extraction code is wrong"}, std::nullopt},
      {"/l/D1?password=k4tz", 200, {"Roadmap.pdf", "Download"}, std::nullopt},
      {"/l/D1?password=k4tz&download=1", 200, {}, roadmap},
      {"/l/D1?download=1", 200, {"Extraction code"}, std::nullopt},
      {"/l/D2", 200, {"Roadmap for everyone", "Download"}, std::nullopt},
      {"/l/" + link.value("code", "") + "?download=1", 200, {}, roadmap},
      {"/l/NOPE", 404, {"No such link"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto reply = browser.Get(c.target.c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.bytes) EXPECT_TRUE(reply->body == *c.bytes);
    for (const auto& text : c.shows) EXPECT_NE(reply->body.find(text), std::string::npos) << reply->body;
    if (!c.bytes) EXPECT_EQ(reply->body.find("Download</button>") != std::string::npos,
                            std::find(c.shows.begin(), c.shows.end(), "Download") != c.shows.end());
  }
  // Each file the pages handed out counts as one download of its link (D1
  // was seeded with 3), in the list and in the link's figures; a page
  // without the file counts none.
  auto [again, counted] = send("GET", "/v2/delivery/history", {{"neid", neid}, {"offset", "0"}, {"limit", "10"}});
  ASSERT_EQ(again, 200) << counted.dump();
  std::map<std::string, long long> downloads;
  for (const auto& record : counted) downloads[record.value("code", "")] = record.value("counter_download", -1LL);
  EXPECT_EQ(downloads, (std::map<std::string, long long>{{"D1", 4}, {"D2", 0}, {link.value("code", ""), 1}}));
  auto [figured, figures] = send("POST", "/v2/smart/list/total", {{"bindId", "D1"}});
  EXPECT_EQ(figured, 200) << figures.dump();
  EXPECT_EQ(figures.value("downloadNum", -1LL), 4) << figures.dump();
}

// The server's local time, as entries carry it.
std::string demoNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// A new folder, a rename and an upload carry the time they were made.
TEST_F(DemoTreeTest, ChangedEntriesCarryTheTimeOfTheChange) {
  const std::string planModified = entryIn("ent", "/Projects/Plan.docx").value("modified", "");
  const std::string before = demoNowText();
  auto [made, folder] = send("POST", "/v2/fileops/create_folder/datahalvex/Plans",
                             {{"path_type", "ent"}, {"is_update", "false"}});
  ASSERT_EQ(made, 200) << folder.dump();
  auto [renamed, moved] = send("POST", "/v2/fileops/move",
                               {{"root", "datahalvex"}, {"from_path", "/Team/Contacts.txt"},
                                {"from_path_type", "ent"}, {"from_from", ""}, {"from_neid", ""},
                                {"from_prefix_neid", ""}, {"to_path", "/Team/Phone list.txt"},
                                {"to_path_type", "ent"}, {"to_from", ""}, {"to_prefix_neid", ""},
                                {"ignore_share", "false"}, {"from_nsid", ""}, {"to_nsid", ""}});
  ASSERT_EQ(renamed, 200) << moved.dump();
  ASSERT_EQ(upload("ent", "/Team/New.txt", "new\n").first, 200);
  // The oldest version made current again is a new version of now.
  const json notes = entryIn("ent", "/Projects/Meeting notes.txt");
  auto [restored, current] = send("POST", "/v2/restore/datahalvex/Projects/Meeting notes.txt",
                                  {{"path_type", "ent"}, {"rev", "r1"}, {"from", ""}, {"prefix_neid", ""},
                                   {"nsid", "1"}});
  ASSERT_EQ(restored, 200) << current.dump();
  EXPECT_EQ(current.value("rev_index", 0), notes.value("rev_index", 0) + 1) << current.dump();
  const std::string after = demoNowText();
  EXPECT_GE(current.value("modified", ""), before) << current.dump();
  EXPECT_LE(current.value("modified", ""), after) << current.dump();
  for (const char* path : {"/Plans", "/Team/Phone list.txt", "/Team/New.txt", "/Projects/Meeting notes.txt"}) {
    const std::string modified = entryIn("ent", path).value("modified", "");
    EXPECT_GE(modified, before) << path;
    EXPECT_LE(modified, after) << path;
  }
  // An entry nobody changed keeps its date.
  EXPECT_EQ(entryIn("ent", "/Projects/Plan.docx").value("modified", ""), planModified);
}

// A folder listed by time comes in the order of its entries' times, which
// is not the order of their names: a list said to be by date shows so.
TEST_F(DemoTreeTest, AListingByTimeFollowsTheEntriesTimes) {
  for (const char* sort : {"asc", "desc"}) {
    SCOPED_TRACE(sort);
    Pairs pairs = listingPairs("ent", true);
    pairs.insert(pairs.end(), {{"orderby", "mtime"}, {"sort", sort}});
    auto [status, body] = send("GET", "/v2/metadata/datahalvex", pairs);
    ASSERT_EQ(status, 200) << body.dump();
    std::vector<std::string> times;
    std::vector<std::string> names;
    for (const auto& entry : body["content"]) {
      times.push_back(entry.value("modified", ""));
      names.push_back(entry.value("path", ""));
    }
    ASSERT_GE(times.size(), 3u);
    std::vector<std::string> byTime = times;
    std::stable_sort(byTime.begin(), byTime.end());
    if (std::string(sort) == "desc") std::reverse(byTime.begin(), byTime.end());
    EXPECT_EQ(times, byTime);
    EXPECT_FALSE(std::is_sorted(names.begin(), names.end()) ||
                 std::is_sorted(names.rbegin(), names.rend()))
        << "the entries' times follow their names";
  }
}

// The demo archive unzipped into its folder: each file is an entry of the
// folder like the others, with their rights, the time of the unzip and its
// bytes, so that it opens as they do.
TEST_F(DemoTreeTest, UnzippedFilesHaveTheirFoldersRightsAndTheTimeOfTheUnzip) {
  const json folder = entryIn("ent", "/Projects");
  const json others = entryIn("ent", "/Projects/Plan.docx");
  const std::string before = demoNowText();
  auto [status, task] = send("POST", "/v2/pkg/task/create/extract",
                             {{"pkg_id", "demo-archive"}, {"neid", folder.value("neid", "")}, {"nsid", "1"},
                              {"path_type", "ent"}, {"paths", R"(["/Docs", "/Hello.txt"])"}});
  ASSERT_EQ(status, 200) << task.dump();
  const std::string after = demoNowText();
  const std::vector<std::pair<std::string, std::string>> unzipped = {
      {"/Projects/Hello.txt", "Hello from inside the archive.\n"},
      {"/Projects/Docs/Read me.txt", "What the archive holds.\n"},
      {"/Projects/Docs/Drafts/First draft.txt", "The first draft.\n"}};
  for (const auto& [path, content] : unzipped) {
    SCOPED_TRACE(path);
    const json entry = entryIn("ent", path);
    EXPECT_EQ(entry["access_mode"], others["access_mode"]) << entry.dump();
    EXPECT_GE(entry.value("modified", ""), before);
    EXPECT_LE(entry.value("modified", ""), after);
    EXPECT_EQ(download("ent", path, entry.value("neid", "")), content);
  }
  EXPECT_EQ(entryIn("ent", "/Projects/Docs")["access_mode"], folder["access_mode"]);
}

// A file has one date, whichever list of files shows it: its folder's
// listing and the favourites (a bookmark of it, its row's date field). The
// recent files show when each was viewed.
TEST_F(DemoTreeTest, AFileHasOneDateInEveryListOfFiles) {
  const json roadmap = entryIn("ent", "/Projects/Roadmap.pdf");
  const std::string neid = roadmap.value("neid", "");
  const std::string date = roadmap.value("modified", "");
  ASSERT_FALSE(date.empty());
  auto [marked, bookmarks] = send("POST", "/v2/user/bookmark/batch_create",
                                  {{"json", json::array({{{"neid", neid}, {"type", 1}}}).dump()}});
  ASSERT_EQ(marked, 200) << bookmarks.dump();
  auto [listed, favourites] = send("GET", "/v2/user/bookmark/list", {{"type", "1"}, {"p", "0"}, {"n", "20"}});
  ASSERT_EQ(listed, 200) << favourites.dump();
  std::vector<std::string> favouriteDates;
  for (const auto& item : favourites.value("content", json::array()))
    if (item.value("neid", "") == neid) favouriteDates.push_back(item.value("ctime", ""));
  EXPECT_EQ(favouriteDates, std::vector<std::string>{date});
  auto [viewed, recent] = send("POST", "/v2/recent/create",
                               {{"account_id", "1"}, {"uid", "1"}, {"nsid", "1"}, {"fileType", "1"}, {"neids[]", neid}});
  ASSERT_EQ(viewed, 200) << recent.dump();
  auto [shown, recents] = send("GET", "/v2/recent/list", {{"account_id", "1"}, {"uid", "1"}, {"_", "1"}});
  ASSERT_EQ(shown, 200) << recents.dump();
  ASSERT_FALSE(recents.value("content", json::array()).empty()) << recents.dump();
  const json newest = recents["content"][0];
  EXPECT_EQ(newest.value("neid", ""), neid);
  EXPECT_EQ(newest.value("modified", ""), date);
  EXPECT_NE(newest.value("recent_createtime", ""), date) << "the time of the view";
}

// The personal space's size is the one the administrator's message gives,
// and what it holds is what its files hold.
TEST_F(DemoTreeTest, ThePersonalSpaceCountsItsFilesAgainstTheSizeTheMessageGives) {
  auto used = [this] {
    auto [status, user] = send("GET", "/v2/account/getsess", {});
    EXPECT_EQ(status, 200) << user.dump();
    EXPECT_EQ(user.value("quota", ""), "21474836480");
    return std::atoll(user.value("used", "").c_str());
  };
  const long long before = used();
  long long held = 0;
  const json files = server().state("files");
  for (const auto& file : files) {
    if (file.value("path_type", "") == "self" && !file.value("is_dir", false)) held += file.value("bytes", 0LL);
  }
  EXPECT_GT(held, 0);
  EXPECT_EQ(before, held);
  ASSERT_EQ(upload("self", "/Notes.txt", std::string(1000, 'n')).first, 200);
  EXPECT_EQ(used(), before + 1000);
  // A company upload takes nothing of it.
  ASSERT_EQ(upload("ent", "/Company.txt", std::string(500, 'c')).first, 200);
  EXPECT_EQ(used(), before + 1000);
}

TEST_F(DemoTreeTest, EachSpaceListsItsOwnFolders) {
  const struct {
    const char* space;
    std::set<std::string> names;
  } cases[] = {
      {"ent", {"/Projects", "/Team", "/Reports", "/Welcome.txt", "/Demo video.mp4", "/Demo sound.mp3"}},
      {"self", {"/My Documents", "/My Pictures"}},
      {"share_in", {"/Design review"}},
      {"share_out", {"/Budget"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space);
    EXPECT_EQ(rootNames(c.space), c.names);
  }
}

// The reports fill more than a page of 50: the Files tab asks a second.
TEST_F(DemoTreeTest, TheReportsFolderListsOverTwoPagesOfFifty) {
  std::vector<std::string> names;
  size_t pages = 0;
  for (const char* offset : {"0", "50", "100"}) {
    auto [status, body] = send("GET", "/v2/metadata/datahalvex/Reports",
                               {{"include_deleted", "false"}, {"list", "true"}, {"with_seed", "false"},
                                {"limit", "50"}, {"content_type", ""}, {"offset", offset},
                                {"sort", "asc"}, {"orderby", "name"}, {"path_type", "ent"}});
    ASSERT_EQ(status, 200) << body.dump();
    const json content = body.value("content", json::array());
    if (!content.empty()) ++pages;
    for (const auto& entry : content) names.push_back(entry.value("path", ""));
  }
  EXPECT_EQ(pages, 2u);
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.front(), "/Reports/Report 01.txt");
  EXPECT_EQ(names[50], "/Reports/Report 51.txt");
  EXPECT_EQ(names.back(), "/Reports/Report 64.txt");
  EXPECT_EQ(qktest::refFileContent(server(), "/Reports/Report 64.txt"), "Weekly report 64\n");
}

TEST_F(DemoTreeTest, PicturesAndDocumentsOpenAsWhatTheirNamesSay) {
  for (const char* path : {"/Projects/Photos/Harbour.png", "/My Pictures/Sunset.png",
                           "/Design review/Mock-up.png"}) {
    SCOPED_TRACE(path);
    auto content = qktest::refFileContent(server(), path);
    ASSERT_TRUE(content);
    auto image = platform::UIImage::imageWithData(bytesOf(*content));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size().width, 320);
    EXPECT_EQ(image->size().height, 240);
  }
  for (const auto& [path, pages] : {std::pair{"/Projects/Roadmap.pdf", 3u}, std::pair{"/My Documents/Report.pdf", 1u}}) {
    SCOPED_TRACE(path);
    auto content = qktest::refFileContent(server(), path);
    ASSERT_TRUE(content);
    auto document = platform::CGPDFDocument::createWithData(bytesOf(*content));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->numberOfPages(), pages);
  }
  // The office document is a zip package with its main part.
  auto plan = qktest::refFileContent(server(), "/Projects/Plan.docx");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->substr(0, 2), "PK");
  EXPECT_NE(plan->find("word/document.xml"), std::string::npos);
  EXPECT_NE(plan->find("[Content_Types].xml"), std::string::npos);
  auto text = qktest::refFileContent(server(), "/Welcome.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "Welcome to the demo server.\n");
}

// The demo media stream by range to whoever holds the router's token, with
// no session; without the token nothing comes.
TEST_F(DemoTreeTest, TheDemoVideoStreamsByRangeWithTheRoutersToken) {
  const std::string neid = server().state("files")["/Demo video.mp4"].value("neid", "");
  httplib::Client client("127.0.0.1", server().port());
  const httplib::Headers session = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
  auto routed = client.Get(("/v2/preview_router?type=av&root=datahalvex&path=%2FDemo%20video.mp4&path_type=ent&neid=" +
                            neid + "&rev=&S=" + session_.csrf)
                               .c_str(),
                           session);
  ASSERT_TRUE(routed);
  ASSERT_EQ(routed->status, 302) << routed->body;
  const std::string location = routed->get_header_value("Location");
  const std::string path = location.substr(location.find("/media/stream/"));
  ASSERT_NE(path.find("token="), std::string::npos);

  const std::string whole = *qktest::refFileContent(server(), "/Demo video.mp4");
  const struct {
    const char* range;
    int status;
    size_t first;
    size_t length;
  } cases[] = {
      {nullptr, 200, 0, whole.size()},
      {"bytes=0-", 206, 0, whole.size()},
      {"bytes=10-19", 206, 10, 10},
      {"bytes=100-", 206, 100, whole.size() - 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range ? c.range : "whole");
    httplib::Headers headers;
    if (c.range) headers.emplace("Range", c.range);
    auto reply = client.Get(path.c_str(), headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body, whole.substr(c.first, c.length));
  }
  auto past = client.Get(path.c_str(), {{"Range", "bytes=" + std::to_string(whole.size()) + "-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
  for (const std::string& other : {path.substr(0, path.find("token=")) + "token=guessed", "/media/stream/" + neid}) {
    auto refused = client.Get(other.c_str());
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->status, 200) << other;
  }
  // The server keeps each stream request's headers.
  const auto asked = server().requestsTo(path.substr(0, path.find('?')));
  bool keptRange = false;
  for (const auto& request : asked) keptRange = keptRange || request.header("Range") == "bytes=10-19";
  EXPECT_TRUE(keptRange);
}

// The server reads the zips it writes: the directory and each entry's bytes.
TEST(RefZipReaderTest, ReadsTheDirectoryAndOpensEntriesWithTheirPassword) {
  const std::string zip = qktest::refZipBytes({{"d/", ""}, {"d/a.txt", "alpha\n"}, {"b.txt", std::string(5000, 'b')}}, nullptr);
  auto entries = qktest::refZipEntries(zip);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_TRUE((*entries)[0].isDir);
  EXPECT_EQ((*entries)[1].name, "d/a.txt");
  EXPECT_EQ((*entries)[2].bytes, 5000u);
  EXPECT_EQ(qktest::refZipEntryContent(zip, "d/a.txt", ""), "alpha\n");
  EXPECT_FALSE(qktest::refZipEntryContent(zip, "missing.txt", ""));

  EXPECT_FALSE(qktest::refZipEntries("PK\x03\x04 not a zip"));
}

std::string zipBytesOfHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Encrypted entries open with their password only, whoever wrote them: our
// own zips (deflated, no data descriptor) and one of another zip program
// (stored, with a data descriptor, so the header checks the time instead).
TEST(RefZipReaderTest, EncryptedEntriesOpenWithTheirPasswordOnly) {
  const std::string ours = qktest::refZipBytes({{"d/", ""}, {"d/secret.txt", "Only with the password.\n"},
                                                {"big.bin", std::string(70000, 'x') + "end"}},
                                               "demo");
  const std::string theirs = zipBytesOfHex(
      "504b03040a0009000000b32b9c5d845f42e024000000180000000a001c005365637265742e7478745554090003c1f331"
      "6bc1f3316b75780b0001040000000004000000004d0cd1bb479b008c5dba7a6a7fb4c7be0df17e2efeee3aee665149bc"
      "300a7089f634cbc4504b0708845f42e02400000018000000504b01021e030a0009000000b32b9c5d845f42e024000000"
      "180000000a0018000000000001000000a481000000005365637265742e7478745554050003c1f3316b75780b00010400"
      "0000000400000000504b0506000000000100010050000000780000000000");
  auto entries = qktest::refZipEntries(ours);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_FALSE((*entries)[0].encrypted) << "a folder has no bytes to encrypt";
  EXPECT_TRUE((*entries)[1].encrypted);
  EXPECT_EQ((*entries)[2].bytes, 70003u);
  const struct {
    const std::string* zip;
    const char* name;
    std::optional<std::string> withDemo;
  } cases[] = {{&ours, "d/secret.txt", "Only with the password.\n"},
               {&ours, "big.bin", std::string(70000, 'x') + "end"},
               {&theirs, "Secret.txt", "Only with the password.\n"}};
  for (const auto& c : cases) {
    EXPECT_EQ(qktest::refZipEntryContent(*c.zip, c.name, "demo"), c.withDemo) << c.name;
    for (const char* wrong : {"", "Demo", "demo ", "wrong password"}) {
      EXPECT_FALSE(qktest::refZipEntryContent(*c.zip, c.name, wrong)) << c.name << " with '" << wrong << "'";
    }
  }
  // The cipher leaves no plain text in the file.
  EXPECT_EQ(ours.find("Only with the password"), std::string::npos);
}

TEST(DemoPictureTest, LargePicturesSpanSeveralStoredBlocks) {
  // More than 65535 bytes of rows: the zlib stream needs several blocks.
  auto image = platform::UIImage::imageWithData(bytesOf(qktest::refDemoPNG(200, 150, 0, 0xFFFFFF)));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 200);
}

TEST(DemoPictureTest, TitlesWithParenthesesStayReadable) {
  auto document =
      platform::CGPDFDocument::createWithData(bytesOf(qktest::refDemoPDF("Plan (draft)", "a \\ b")));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->numberOfPages(), 1u);
}

// Both editions' searches of a space's root, as the client sends them,
// find titles and words of texts at any depth of the demo tree, in that
// space only.
template <qktest::RefEdition kEdition>
class DemoSearchTest : public DemoTreeTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.edition = kEdition;
    return options;
  }

  std::set<std::string> hits(const std::string& space, const std::string& query, bool content) {
    httplib::Client client("127.0.0.1", server().port());
    httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
    std::string target;
    const char* list = nullptr;
    if (kEdition == qktest::RefEdition::Private) {
      target = "/v2/search_fulltext/datahalvex/?query=" + query + "&path_type=" + space +
               "&with_desc=false&with_label=false&next_index=0&is_exact=false&is_exact_path=true"
               "&is_participles=true&is_full_halvex=false&limit=20&with_content=" +
               (content ? "true" : "false");
      target += "&S=" + session_.csrf;
      list = "entrys";
    } else {
      target = "/v2/fts_search?query=" + query + "&path=%2F&neid=&path_type=" + space +
               "&offset=0&with_fts=" + (content ? "true" : "false");
      list = "content";
    }
    auto reply = client.Get(target.c_str(), headers);
    std::set<std::string> paths;
    if (!reply) return paths;
    EXPECT_EQ(reply->status, 200) << reply->body;
    json body = json::parse(reply->body, nullptr, false);
    if (!body.is_object() || !body[list].is_array()) return paths;
    for (const auto& hit : body[list]) paths.insert(hit.value("path", ""));
    return paths;
  }

  // The dates the title search's hits carry.
  std::vector<std::string> hitDates(const std::string& space, const std::string& query) {
    httplib::Client client("127.0.0.1", server().port());
    httplib::Headers headers = {{"Cookie", "X-VANTOR-SESS-ID=" + session_.id}};
    auto reply = client.Get(("/v2/fts_search?query=" + query + "&path=%2F&neid=&path_type=" + space +
                             "&offset=0&with_fts=false")
                                .c_str(),
                            headers);
    std::vector<std::string> dates;
    if (!reply) return dates;
    json body = json::parse(reply->body, nullptr, false);
    for (const auto& hit : body.value("content", json::array())) dates.push_back(hit.value("modified", ""));
    return dates;
  }
};

using PrivateDemoSearchTest = DemoSearchTest<qktest::RefEdition::Private>;
using PublicDemoSearchTest = DemoSearchTest<qktest::RefEdition::Public>;

const struct SearchCase {
  const char* space;
  const char* query;
  bool content;
  std::set<std::string> paths;
} kSearchCases[] = {
    {"ent", "Roadmap", false, {"/Projects/Roadmap.pdf"}},
    {"ent", "roadmap", false, {"/Projects/Roadmap.pdf"}},
    {"ent", "budget", false, {}},  // a word of a text, not a title
    {"ent", "budget", true, {"/Projects/Meeting notes.txt"}},
    {"ent", "Milestones", true, {"/Projects/Roadmap.pdf"}},
    {"self", "Roadmap", false, {}},  // another space's file
    {"self", "shorter", true, {"/My Documents/Ideas.txt"}},
};

TEST_F(PrivateDemoSearchTest, FindsTitlesAndWordsBelowTheSpaceRoot) {
  for (const auto& c : kSearchCases) {
    SCOPED_TRACE(std::string(c.space) + " " + c.query + (c.content ? " in contents" : ""));
    EXPECT_EQ(hits(c.space, c.query, c.content), c.paths);
  }
}

TEST_F(PublicDemoSearchTest, FindsTitlesAndWordsBelowTheSpaceRoot) {
  for (const auto& c : kSearchCases) {
    SCOPED_TRACE(std::string(c.space) + " " + c.query + (c.content ? " in contents" : ""));
    EXPECT_EQ(hits(c.space, c.query, c.content), c.paths);
  }
  // A hit carries the date its file's listing gives (an untouched demo file's:
  // the tree's second entry, an hour after the first).
  EXPECT_EQ(hitDates("ent", "Roadmap"), std::vector<std::string>{"2024-02-01 01:00:00"});
}

}  // namespace refdemo_test

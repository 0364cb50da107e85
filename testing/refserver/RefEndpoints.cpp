#include "testing/refserver/RefEndpoints.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "testing/refserver/RefEndpointsApprovals.h"
#include "testing/refserver/RefEndpointsCollect.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsLinks.h"
#include "testing/refserver/RefEndpointsListing.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefEndpointsSession.h"
#include "testing/refserver/RefEndpointsSwitches.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

// Every byte but letters and digits as "%XX": a cookie value holds no
// separator.
std::string percentEncoded(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch)) {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += digits[ch >> 4];
      out += digits[ch & 15];
    }
  }
  return out;
}

// Whether the state's list under the key names the user.
bool stateLists(const RefServer& server, const char* key, const std::string& user) {
  const json listed = server.state(key);
  return listed.is_array() && std::find(listed.begin(), listed.end(), user) != listed.end();
}

json userJSON(const RefServer& server, const RefAccount& account, const RefSession& session) {
  json user = {{"X-VANTOR-SESS-ID", session.id},
               {"user_id", account.userId},
               {"account_id", account.accountId},
               {"user_name", account.userName},
               {"user_slug", account.user},
               {"role", "user"},
               {"email", ""},
               // Whether the account's address is verified: the console lists them.
               {"email_chk", stateLists(server, "email_checked_users", account.user)},
               {"mobile", ""},
               {"ctime", "2024-01-01 00:00:00"}};
  user.update(refUserSpace(server));
  return user;
}

RefReply loggedIn(RefCall& call, const std::string& user) {
  auto account = call.server.account(user);
  // An account that must pass a second verification first gets no session.
  if (stateLists(call.server, "need_auth_users", user)) {
    RefReply reply;
    reply.body = userJSON(call.server, *account, RefSession{});
    reply.body["need_auth"] = "true";
    // The number the second verification's code goes to ("auth_mobiles").
    const nlohmann::json mobiles = call.server.state("auth_mobiles");
    if (mobiles.is_object() && mobiles.contains(user)) reply.body["mobile"] = mobiles[user];
    return reply;
  }
  RefSession session = call.server.openSession(user);
  RefReply reply;
  reply.body = userJSON(call.server, *account, session);
  reply.cookies.emplace_back("X-VANTOR-SESS-ID", session.id);
  if (call.server.edition() == RefEdition::Private) reply.cookies.emplace_back("S", session.csrf);
  // Where the account was signed in before, as the console recorded it.
  const json lastLogins = call.server.state("last_login_info");
  if (lastLogins.is_object() && lastLogins.contains(user)) {
    reply.cookies.emplace_back("last_login_info", percentEncoded(lastLogins[user].dump()));
  }
  return reply;
}

// The second verification's flag in the boolean forms servers send it in,
// one per reply form: the text "true" as its own; true, which the boolean
// forms send as 1 and "true"; 1 sent as "1"; "1" sent as 1; "YES".
json secondVerificationFlag(RefReplyForm form) {
  switch (form) {
    case RefReplyForm::Plain:
      return "true";
    case RefReplyForm::NumbersAsTexts:
      return 1;
    case RefReplyForm::DigitTextsAsNumbers:
      return "1";
    case RefReplyForm::KeysReordered:
    case RefReplyForm::ShortPages:
      return "YES";
    default:
      return true;
  }
}

RefReply refusedLogin() {
  return RefReply::error(401, "login failed", "The user name or the password is wrong.");
}

RefReply login(RefCall& call) {
  std::string user = call.request.parameter("user_slug").value_or("");
  // The account may name its kind first.
  for (const char* kind : {"email:", "mobile:"}) {
    if (user.rfind(kind, 0) == 0) user = user.substr(std::string(kind).size());
  }
  std::string password = call.request.parameter("password").value_or("");
  // The domain login of the private deployment sends the password
  // encrypted under the server's key.
  if (call.server.edition() == RefEdition::Private && call.request.parameter("bind_type")) {
    auto plain = call.server.decryptPassword(password);
    if (!plain)
      return RefReply::error(400, "password decrypt failed", "The password does not decrypt.");
    password = *plain;
  }
  auto account = call.server.account(user);
  if (!account || account->password != password) return refusedLogin();
  // An account the console holds to a second verification: no session yet.
  if (stateLists(call.server, "captcha_users", user)) {
    // The token the second verification's first send must carry.
    json token = call.server.state("vantor_token");
    if (!token.is_string()) {
      token = "vt-0-" + user;
      call.server.setState("vantor_token", token);
    }
    RefReply reply;
    reply.body = {{"captcha", secondVerificationFlag(call.server.replyForm())},
                  {"user_slug", user},
                  {"vantor_token", token}};
    return reply;
  }
  return loggedIn(call, user);
}

// The SMS code login: the key is a mobile number the console bound to an
// account ("mobiles"), the password the code last sent to it, good once.
RefReply mobileCodeLogin(RefCall& call) {
  const std::string mobile = call.request.parameter("loginkey").value_or("");
  const std::string code = call.request.parameter("password").value_or("");
  const json mobiles = call.server.state("mobiles");
  json codes = call.server.state("codes");
  if (!mobiles.is_object() || !mobiles.contains(mobile) || !codes.is_object() ||
      !codes.contains(mobile) || code.empty() || codes[mobile] != code) {
    return RefReply::error(400, "invalid verify code", "The code is wrong.");
  }
  codes.erase(mobile);
  call.server.setState("codes", codes);
  return loggedIn(call, mobiles[mobile].get<std::string>());
}

RefReply loginNew(RefCall& call) {
  if (call.request.parameter("loginType") == "1") return mobileCodeLogin(call);
  const std::string user = call.request.parameter("loginkey").value_or("");
  // Accounts refused with a code of their own ("login_errors", user to
  // {"code", "message", "extra_info"}): an unchecked number or address, a
  // device to bind, a password the console reset.
  const nlohmann::json errors = call.server.state("login_errors");
  if (errors.is_object() && errors.contains(user) && errors[user].is_object()) {
    const nlohmann::json& refusal = errors[user];
    RefReply reply = RefReply::error(401, refusal.value("code", "login failed"), refusal.value("message", ""));
    if (refusal.contains("extra_info")) reply.body["extra_info"] = refusal["extra_info"].dump();
    return reply;
  }
  auto account = call.server.account(user);
  if (!account || account->password != call.request.parameter("password").value_or("")) {
    return refusedLogin();
  }
  // Accounts whose password has expired ("expired_passwords", user to the
  // reset token): refused with the token in the error's extra information.
  const nlohmann::json expired = call.server.state("expired_passwords");
  if (expired.is_object() && expired.contains(user)) {
    RefReply reply = RefReply::error(401, "password is expired", "The password has expired.");
    reply.body["extra_info"] = nlohmann::json{{"token", expired[user]}}.dump();
    return reply;
  }
  // Accounts the server wants a captcha of: the one it showed ("captcha_code").
  const nlohmann::json captchaUsers = call.server.state("captcha_users");
  if (captchaUsers.is_array() &&
      std::find(captchaUsers.begin(), captchaUsers.end(), user) != captchaUsers.end()) {
    const nlohmann::json code = call.server.state("captcha_code");
    const std::string sent = call.request.parameter("captcha").value_or("");
    if (!code.is_string() || sent.empty() || sent != code.get<std::string>()) {
      return RefReply::error(400, "captcha required", "Type the characters of the picture.");
    }
  }
  return loggedIn(call, user);
}

RefReply logout(RefCall& call) {
  call.server.closeSession(call.session->id);
  RefReply reply;
  reply.body = json::object();
  reply.cookies.emplace_back("X-VANTOR-SESS-ID", "");
  return reply;
}

RefReply publicKey(RefCall& call) {
  RefReply reply;
  reply.body = {{"public_key", call.server.publicKeyPem()}};
  return reply;
}

RefReply region(RefCall& call) {
  RefReply reply;
  const bool tls = call.server.options().tls;
  reply.body = {{"domain", "127.0.0.1:" + std::to_string(call.server.port())},
                {"id", "1"},
                {"name", "default"},
                {"protocol", tls ? "https://" : "http://"},
                {"weight", "1"}};
  return reply;
}

}  // namespace

// Shared with the file endpoints (RefEndpointsFiles.h).
std::string normalised(std::string path) {
  if (path.empty()) path = "/";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

json entryJSON(const std::string& key, const json& file) {
  json entry = {{"path", refKeyPath(key)},
                {"neid", file.value("neid", "")},
                {"nsid", file.value("nsid", "1")},
                {"path_type", file.value("path_type", "ent")},
                {"from", ""},
                {"prefix_neid", ""},
                {"rev", file.value("rev", "r1")},
                {"rev_index", file.value("rev_index", 1)},
                {"hash", file.value("hash", "")},
                {"bytes", file.value("bytes", 0LL)},
                {"size", std::to_string(file.value("bytes", 0LL)) + " bytes"},
                {"is_dir", file.value("is_dir", false)},
                {"is_deleted", file.value("is_deleted", false)},
                // A folder's rights, as the privilege bits, when the state gives them.
                {"access_mode", file.value("access_mode", json("edit"))},
                {"creator", "Demo"},
                {"modified", file.value("modified", "2024-01-01 00:00:00")}};
  // The user's marks on the entry, only where the state gives them.
  for (const char* key : {"is_bookmark", "bookmark_id", "delivery_code", "authable", "dir_type",
                          "lock_uid", "is_open_wps_edit", "support_edit"}) {
    if (file.contains(key)) entry[key] = file[key];
  }
  if (file.contains("shared")) entry["is_shared"] = file["shared"];
  // Files may be previewed unless the state says otherwise.
  if (!file.value("is_dir", false)) entry["support_preview"] = file.value("support_preview", true);
  return entry;
}

std::string refNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool isChild(const std::string& parent, const std::string& path) {
  if (path == parent) return false;
  const std::string prefix = parent == "/" ? "/" : parent + "/";
  return path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos;
}

namespace {

RefReply fileInfo(RefCall& call) {
  std::string path = normalised(call.filePath);
  json files = call.server.state("files");
  const std::string neid = call.request.parameter("neid").value_or("");
  std::optional<std::string> key;
  // Without a path the file is named by its neid.
  if (call.filePath.empty() && !neid.empty()) {
    for (const auto& [known, file] : files.items()) {
      if (file.value("neid", "") == neid) key = known;
    }
  } else {
    key = refFindKey(files, path, call.request.parameter("path_type").value_or(""), neid);
  }
  if (!key) return RefReply::error(404, "file not found", path);
  path = refKeyPath(*key);
  const std::string space = files[*key].value("path_type", "");
  int fileCount = 0;
  int folderCount = 0;
  long long size = 0;
  for (const auto& [childKey, file] : files.items()) {
    const std::string child = refKeyPath(childKey);
    if (file.value("is_deleted", false) || child == path || !refWithin(childKey, file, path, space)) continue;
    // A folder's size is all it holds, however deep.
    if (!file.value("is_dir", false)) size += file.value("bytes", 0LL);
    if (!isChild(path, child)) continue;
    if (file.value("is_dir", false))
      ++folderCount;
    else
      ++fileCount;
  }
  RefReply reply;
  reply.body = {{"path", path},
                {"neid", files[*key].value("neid", "")},
                {"file_num", fileCount},
                {"dir_num", folderCount},
                {"mtime", files[*key].value("modified", "2024-01-01 00:00:00")},
                {"owner", files[*key].value("owner", "Demo")},
                {"size", size},
                {"security_file_id", "0"},
                {"security_file_name", "-"}};
  return reply;
}

// The list of both editions' extra-metadata requests: neids, or items
// {'neid':12} as the clients write them.
RefReply extraMetadata(RefCall& call, const std::string& key) {
  // Its row lets only such a list through.
  const std::vector<RefNeidItem> neids = refNeidItems(call.request.parameter(key).value_or("")).value_or(
      std::vector<RefNeidItem>{});
  // Object items: each file's comment count and online-editing and virus
  // flags come under "comments", the bookmarks under "content".
  json comments;
  if (!neids.empty() && neids[0].object) {
    const json files = call.server.state("files");
    comments = json::array();
    for (const auto& item : neids) {
      const std::string neid = std::to_string(item.neid);
      for (const auto& [path, file] : files.items()) {
        if (file.value("neid", "") != neid) continue;
        comments.push_back({{"neid", neid},
                            {"comentsnum", file.value("comments", 0)},
                            {"beingEdited", file.value("being_edited", false)},
                            {"isvirus", file.value("is_virus", false)}});
      }
    }
  }
  // Each item is a neid or an object naming one; the bookmark of the neid
  // comes with it ("" for none).
  const json bookmarks = call.server.state("bookmarks");
  json out = json::array();
  for (const auto& item : neids) {
    const std::string text = std::to_string(item.neid);
    std::string bookmarkId;
    for (const auto& bookmark : bookmarks.is_array() ? bookmarks : json::array()) {
      if (bookmark.value("neid", "") == text) {
        bookmarkId = bookmark.value("id", "");
        break;
      }
    }
    out.push_back({{"neid", text},
                   {"labels", json::array()},
                   {"comment_count", 0},
                   {"bookmark_id", bookmarkId}});
  }
  RefReply reply;
  if (!comments.is_null()) {
    reply.body = {{"comments", comments}, {"content", out}};
  } else {
    reply.body = out;
  }
  return reply;
}

std::vector<RefEndpoint> makeBaseTable() {
  // The listing of a folder by its path, as the Files tab and the
  // whole-folder listing send it: the three flags, the page size and the
  // content type always (the type empty when there is none).
  const std::vector<RefParameter> listing = {{"include_deleted", P::Required, V::boolean()},
                                             {"list", P::Required, V::boolean()},
                                             {"with_seed", P::Required, V::boolean()},
                                             {"limit", P::Required},
                                             {"content_type", P::Present},
                                             {"prefix_neid", P::Optional},
                                             {"offset", P::Optional},
                                             {"sort", P::Optional},
                                             {"orderby", P::Optional},
                                             {"path_type", P::Optional},
                                             {"path", P::Optional},
                                             {"from", P::Optional},
                                             {"neid", P::Optional}};
  // The file service's listing: every key, absent values empty, no seed.
  const std::vector<RefParameter> fileListing = {{"neid", P::Present},
                                                 {"nsid", P::Present},
                                                 {"path_type", P::Present},
                                                 {"from", P::Present},
                                                 {"prefix_neid", P::Present},
                                                 {"include_deleted", P::Required, V::boolean()},
                                                 {"list", P::Required, V::boolean()},
                                                 {"offset", P::Required},
                                                 {"limit", P::Required},
                                                 {"sort", P::Present},
                                                 {"orderby", P::Present},
                                                 {"content_type", P::Present}};
  // The listings under "root", which name the folder by key: the flags and
  // the page size always, every other key only when it has a value.
  const std::vector<RefParameter> rootListing = {{"include_deleted", P::Required, V::boolean()},
                                                 {"list", P::Required, V::boolean()},
                                                 {"with_seed", P::Required, V::boolean()},
                                                 {"limit", P::Required},
                                                 {"prefix_neid", P::Optional},
                                                 {"neid", P::Optional},
                                                 {"offset", P::Optional},
                                                 {"sort", P::Optional},
                                                 {"orderby", P::Optional},
                                                 {"path_type", P::Optional},
                                                 {"content_type", P::Optional},
                                                 {"path", P::Optional},
                                                 {"from", P::Optional}};
  const RefReplyHandler underRoot = [](RefCall& call) {
    call.filePath = "/root";
    return refListingReply(call);
  };
  std::vector<RefEndpoint> table = {
      {"system.get_publickey",
       "GET",
       2,
       "/system/get_publickey",
       false,
       false,
       std::nullopt,
       {},
       publicKey},
      {"user.login",
       "POST",
       2,
       "/user/login",
       false,
       false,
       std::nullopt,
       {{"user_slug", P::Required},
        {"password", P::Required},
        {"bind_type", P::Optional, V::boolean()},
        {"timesid", P::Optional}},
       login},
      {"user.login_new",
       "POST",
       2,
       "/user/login_new",
       false,
       false,
       std::nullopt,
       {{"loginkey", P::Present},
        {"password", P::Present},
        {"loginType", P::Required, V::count()},
        {"captcha", P::Present},
        {"uuid", P::Present},
        {"device_name", P::Present},
        {"auto_login", P::Optional, V::boolean()}},
       loginNew},
      {"user.logout",
       "POST",
       2,
       "/user/logout",
       false,
       true,
       std::nullopt,
       {{"account_id", P::Optional}, {"uid", P::Optional}, {"user_slug", P::Optional}},
       logout},
      {"region.get", "GET", 2, "/region/get", false, true, std::nullopt, {}, region},
      // Before the listing by path, which "/root" would match too.
      {"metadata", "GET", 2, "/metadata/datahalvex/root", false, true, std::nullopt, rootListing,
       underRoot},
      // The file service's form first: a request one key short of either
      // is told the key this form misses.
      {"metadata", "GET", 2, "/metadata/datahalvex", true, true, std::nullopt, fileListing,
       refListingReply},
      {"metadata", "GET", 2, "/metadata/datahalvex", true, true, std::nullopt, listing,
       refListingReply},
      {"info",
       "GET",
       2,
       "/info/datahalvex",
       true,
       true,
       std::nullopt,
       {{"path_type", P::Optional},
        {"from", P::Optional},
        {"prefix_neid", P::Optional},
        {"neid", P::Optional},
        {"nsid", P::Optional},
        {"uid", P::Optional},
        {"account_id", P::Optional}},
       fileInfo},
      {"extra_metadata",
       "POST",
       2,
       "/extra_metadata",
       false,
       true,
       RefEdition::Private,
       {{"json", P::Required, V::neidItems()}},
       [](RefCall& call) { return extraMetadata(call, "json"); }},
      {"extra_meta",
       "GET",
       2,
       "/extra_meta",
       false,
       true,
       RefEdition::Public,
       {{"neids", P::Required, V::neidItems()}},
       [](RefCall& call) { return extraMetadata(call, "neids"); }},
      // One "ids[]" pair per bookmark, in the list's order.
      {"bookmark.delete", "POST", 2, "/bookmark/delete", false, true, std::nullopt,
       {{"ids[]", P::Required}},
       [](RefCall& call) {
         RefReply reply;
         reply.body = {{"deleted", call.request.parameterValues("ids[]")}};
         return reply;
       }},
  };
  addFileEndpoints(table);
  return table;
}

std::vector<RefEndpoint> makeTable() {
  std::vector<RefEndpoint> table = makeBaseTable();
  addSessionEndpoints(table);
  addSwitchesEndpoints(table);

  addListingEndpoints(table);

  addMediaEndpoints(table);

  addLinksEndpoints(table);

  addApprovalsEndpoints(table);

  addCollectEndpoints(table);
  return table;
}

}  // namespace

RefReply refLoginReply(RefCall& call, const std::string& user) { return loggedIn(call, user); }

const std::vector<RefEndpoint>& refEndpoints() {
  static const std::vector<RefEndpoint> table = makeTable();
  return table;
}

const RefEndpoint* findRefEndpoint(std::string_view name) {
  for (const auto& endpoint : refEndpoints()) {
    if (endpoint.name == name) return &endpoint;
  }
  return nullptr;
}

}  // namespace qktest

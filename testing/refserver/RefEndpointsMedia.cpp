#include "testing/refserver/RefEndpointsMedia.h"

#include <algorithm>
#include <set>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <openssl/rand.h>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPictures.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefZipReader.h"

namespace qktest {

// A named namespace rather than an anonymous one: the server's sources are
// compiled together, and these helpers must not meet the other groups'.
namespace media_rows {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

std::string param(const RefCall& call, const char* key) {
  return call.request.parameter(key).value_or("");
}

// The tree key of the file or folder with the neid; none for no such entry.
std::optional<std::string> keyOfNeid(const RefServer& server, const std::string& neid) {
  if (neid.empty()) return std::nullopt;
  const json files = server.state("files");
  for (const auto& [path, file] : files.items()) {
    if (file.value("neid", "") == neid) return path;
  }
  return std::nullopt;
}

std::string kindOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (const char* video : {"mp4", "mov", "mkv"}) {
    if (extension == video) return "video";
  }
  if (extension == "mp3" || extension == "m4a") return "audio";
  if (extension == "zip" || extension == "rar" || extension == "7z") return "pkg";
  if (extension == "doc" || extension == "docx" || extension == "xlsx" || extension == "pptx") {
    return "office";
  }
  return "file";
}

RefReply ok(json body) {
  RefReply reply;
  reply.body = std::move(body);
  return reply;
}

RefReply noSuchFile(const std::string& neid) {
  return RefReply::error(404, "file not found", neid);
}

// Previews and media ------------------------------------------------------------

// The addresses the server hands out for the next steps carry the private
// deployment's CSRF pair themselves, last, as every request of it must.
std::string stepAddress(const RefCall& call, const std::string& pathAndQuery) {
  std::string address = call.server.url(pathAndQuery);
  if (call.server.edition() == RefEdition::Private && call.session) {
    address += "&S=" + call.session->csrf;
  }
  return address;
}

RefReply previewRouter(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  // The next step is an address of the server's own, outside the API.
  return ok({{"neid", neid},
             {"path", *path},
             {"rev", param(call, "rev")},
             {"preview_type", kindOf(*path)},
             {"stat_url",
              stepAddress(call, "/v2/preview/file?neid=" + neid + "&rev=" + param(call, "rev"))}});
}

// The second step: where the conversion state is read, and the kind of
// viewer; "previewType" asks for another kind.
RefReply previewFile(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  const std::string asked = param(call, "previewType");
  const json kinds = call.server.state(kRefPreviewKindsKey);
  std::string kind = kindOf(*path);
  if (kinds.is_object() && kinds.contains(neid) && kinds[neid].is_string()) kind = kinds[neid];
  return ok({{"stat_url", stepAddress(call, "/v2/preview/stat?neid=" + neid)},
             {"preview_type", asked.empty() ? kind : asked}});
}

// The third step: converting until the conversion's looks are used up,
// then the address a viewer loads.
RefReply previewStat(RefCall& call) {
  const std::string neid = param(call, "neid");
  if (!keyOfNeid(call.server, neid)) return noSuchFile(neid);
  const json left = call.server.updateState(kRefPreviewConversionsKey, [&](json& conversions) {
    if (!conversions.is_object() || !conversions.contains(neid)) return json(0);
    json& count = conversions[neid];
    const int remaining = count.is_number() ? count.get<int>() : 0;
    count = std::max(0, remaining - 1);
    return json(remaining);
  });
  if (left.is_number() && left.get<int>() > 0) return ok({{"result", "converting"}});
  return ok({{"result", "success"}, {"stat_url", call.server.url("/v/preview/view/" + neid)}});
}

std::string mediaState(const RefServer& server, const std::string& neid) {
  const json states = server.state(kRefMediaStatesKey);
  return states.is_object() && states.contains(neid) ? states[neid].get<std::string>() : "ready";
}

RefReply videoState(RefCall& call) {
  const std::string neid = param(call, "neid");
  if (!keyOfNeid(call.server, neid)) return noSuchFile(neid);
  return ok({{"neid", neid}, {"state", mediaState(call.server, neid)}});
}

RefReply mediaPreviewState(RefCall& call) {
  const std::string neid = param(call, "neid");
  if (!keyOfNeid(call.server, neid)) return noSuchFile(neid);
  const json transcoding = call.server.updateState(kRefMediaTranscodingAnswersKey, [](json& left) {
    const int count = left.is_number() ? left.get<int>() : 0;
    if (count > 0) left = count - 1;
    return json(count);
  });
  if (transcoding.get<int>() > 0) return RefReply::error(409, "transcoding", "The file is being transcoded.");
  return ok(
      {{"neid", neid}, {"state", mediaState(call.server, neid)}, {"rev", param(call, "rev")}});
}

std::string mediaToken() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return "token";
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += digits[b >> 4];
    token += digits[b & 0xF];
  }
  return token;
}

// The stream of a playable file is elsewhere: the router redirects to it.
RefReply mediaRedirect(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  if (mediaState(call.server, neid) != "ready") {
    return RefReply::error(409, "media not ready", neid);
  }
  RefReply reply;
  reply.status = 302;
  reply.body = json::object();
  if (call.server.state(kRefMediaRouterWithoutLocationKey) == json(true)) return reply;
  // The stream stands for itself: its token, not a session, opens it.
  const std::string token = mediaToken();
  call.server.updateState(kRefMediaTokensKey, [&](json& tokens) {
    if (!tokens.is_object()) tokens = json::object();
    tokens[token] = neid;
    return json();
  });
  reply.headers.emplace_back("Location", call.server.url("/media/stream/" + neid + "?rev=" +
                                                         param(call, "rev") + "&token=" + token));
  return reply;
}

// The bytes of a stream handed out by the router, by range.
RefReply mediaStream(RefCall& call) {
  const std::string neid = call.filePath.size() > 1 ? call.filePath.substr(1) : "";
  const json tokens = call.server.state(kRefMediaTokensKey);
  const std::string token = param(call, "token");
  if (!tokens.is_object() || !tokens.contains(token) || tokens[token] != json(neid)) {
    return RefReply::error(403, "invalid token", neid);
  }
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  const auto content = refFileContent(call.server, *path);
  if (!content) return noSuchFile(neid);
  const long long size = static_cast<long long>(content->size());
  RefReply reply;
  long long first = 0;
  long long last = size - 1;
  if (const auto range = call.request.header("Range")) {
    // A player asks "bytes=a-" for the rest.
    auto parsed = range->ends_with("-") ? refParseRange(*range + std::to_string(std::max(0LL, size - 1)))
                                        : refParseRange(*range);
    if (!parsed || parsed->first > parsed->second || parsed->first >= size) {
      reply = RefReply::error(416, "invalid range", *range);
      reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
      return reply;
    }
    first = parsed->first;
    last = std::min(parsed->second, size - 1);
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                    "/" + std::to_string(size));
  }
  reply.headers.emplace_back("Accept-Ranges", "bytes");
  reply.rawBody = content->substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
  reply.contentType = path->ends_with(".mp3") ? "audio/mpeg" : "video/mp4";
  return reply;
}

// The picture itself stands for its thumbnail at any size: the list's view
// fits it.
RefReply picture(RefCall& call) {
  std::optional<std::string> path = keyOfNeid(call.server, param(call, "neid"));
  if (!path) path = refFindKey(call.server.state("files"), param(call, "path"), param(call, "path_type"));
  if (!path) return noSuchFile(param(call, "neid"));
  const size_t dot = path->rfind('.');
  std::string extension = dot == std::string::npos ? "" : path->substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string type;
  if (extension == "png") type = "image/png";
  if (extension == "jpg" || extension == "jpeg") type = "image/jpeg";
  if (extension == "gif") type = "image/gif";
  if (type.empty()) return RefReply::error(415, "not a picture", *path);
  std::optional<std::string> content = refFileContent(call.server, *path);
  if (!content) return RefReply::error(500, "content missing", *path);
  RefReply reply;
  // A preview asked at a size is a JPEG no larger than that; a list's
  // thumbnail stays the picture itself.
  const int width = std::atoi(param(call, "width").c_str());
  const int height = std::atoi(param(call, "height").c_str());
  if (width > 0 && height > 0 && type != "image/gif" && param(call, "preview_agent") != "thumb") {
    auto preview = refScaledJPEG(*content, width, height);
    if (!preview) return RefReply::error(500, "damaged picture", *path);
    reply.rawBody = std::move(*preview);
    reply.contentType = "image/jpeg";
    return reply;
  }
  reply.rawBody = std::move(*content);
  reply.contentType = type;
  return reply;
}

RefReply previewRoute(RefCall& call) {
  return param(call, "type") == "pic" ? picture(call) : mediaRedirect(call);
}

RefReply onlineEditing(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  const json files = call.server.state("files");
  // A folder has no editing page.
  if (files[*path].value("is_dir", false)) return ok({{"url", ""}});
  const json editor = call.server.state(kRefOnlineEditorHostKey);
  const std::string host = editor.is_string() ? editor.get<std::string>() : call.server.baseURL();
  return ok({{"url", host + "/office/edit/" + neid}});
}

RefReply odcManaged(RefCall& call) {
  const json managed = call.server.state(kRefODCManagedKey);
  const json list = managed.is_array() ? managed : json::array();
  if (!call.request.parameter("neid")) return ok({{"isManaged", !list.empty()}});
  const json asked = json::parse(param(call, "neid"), nullptr, false);
  bool any = false;
  for (const auto& neid : asked.is_array() ? asked : json::array()) {
    const json text = neid.is_string() ? neid : json(neid.dump());
    any = any || std::find(list.begin(), list.end(), text) != list.end();
  }
  return ok({{"isManaged", any}});
}

// A refusal of the files asked for, as scripted; the error shape of every
// refusal, with the scripted keys in place of its message.
RefReply dlpCheck(RefCall& call) {
  const json warning = call.server.state(kRefDLPWarningKey);
  if (!warning.is_object()) return ok({{"success", true}});
  const json asked = json::parse(param(call, "neids"), nullptr, false);
  const json only = warning.value("neids", json());
  bool hit = !only.is_array();
  for (const auto& neid : asked.is_array() ? asked : json::array()) {
    hit = hit || std::find(only.begin(), only.end(), neid) != only.end();
  }
  if (!hit) return ok({{"success", true}});
  RefReply reply = RefReply::error(403, "dlp_forbidden", "");
  reply.body.erase("message");
  for (const auto& [key, value] : warning.items()) {
    if (key != "neids") reply.body[key] = value;
  }
  return reply;
}

// Archives ----------------------------------------------------------------------

// A package stored as a zip file of the tree: its entries come from the
// central directory, read without a password; the contents of the
// unencrypted ones with them, the others once a password opened them.
json readStoredZip(const std::string& bytes, const std::string& id, json package, const json& unlocked) {
  package["zip"] = true;
  package["entries"] = json::array();
  // One pass over the archive: an entry looked up by name would scan the
  // directory again for each.
  const auto listed = refZipEntries(bytes, true);
  if (!listed) {
    package["damaged"] = true;
    return package;
  }
  int index = 0;
  for (const auto& zipped : *listed) {
    std::string name = zipped.name;
    if (zipped.isDir) name.pop_back();
    json entry = {{"id", id + "-" + std::to_string(++index)}, {"path", "/" + name}, {"zip_name", zipped.name}};
    if (zipped.isDir) {
      entry["is_dir"] = true;
    } else {
      entry["bytes"] = zipped.bytes;
      if (zipped.encrypted) {
        entry["encrypted"] = true;
        if (unlocked.contains(entry["id"].get<std::string>())) entry["content"] = unlocked[entry["id"].get<std::string>()];
      } else if (zipped.content) {
        entry["content"] = *zipped.content;
      }
    }
    package["entries"].push_back(entry);
  }
  return package;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whether the archive asks a password: a listing's, or a zip entry's flag.
bool isEncryptedPackage(const json& package) {
  if (!package.value("password", "").empty()) return true;
  auto entries = package.find("entries");
  if (entries == package.end() || !entries->is_array()) return false;
  return std::any_of(entries->begin(), entries->end(),
                     [](const json& entry) { return entry.value("encrypted", false); });
}

// A package as read (a stored zip's with its "pkg_id"), with each folder's entries in name
// order, made once per package: a folder of thousands of entries is paged
// through request after request, and no page may copy or sort it again.
struct PackageView {
  std::string id;
  json package;
  bool encrypted = false;
  // The folder's entries as places in "entries", by path, ascending.
  std::map<std::string, std::vector<size_t>> folders;
};

std::shared_ptr<const PackageView> makePackageView(const std::string& id, json package) {
  auto view = std::make_shared<PackageView>();
  view->id = id;
  view->package = std::move(package);
  view->encrypted = isEncryptedPackage(view->package);
  auto listed = view->package.find("entries");
  if (listed == view->package.end() || !listed->is_array()) return view;
  for (size_t i = 0; i < listed->size(); ++i) {
    view->folders[parentOf((*listed)[i].value("path", ""))].push_back(i);
  }
  for (auto& [folder, places] : view->folders) {
    std::sort(places.begin(), places.end(), [&](size_t a, size_t b) {
      return (*listed)[a].value("path", "") < (*listed)[b].value("path", "");
    });
  }
  return view;
}

// The packages last read, by the archive's bytes and what else their entries
// are made of: each page would read the whole archive again.
std::shared_ptr<const PackageView> storedZipView(const RefServer& server, const std::string& id, json package) {
  const auto path = keyOfNeid(server, package.value("neid", ""));
  const auto bytes = path ? refFileContent(server, *path) : std::nullopt;
  if (!bytes) {
    package["zip"] = true;
    package["entries"] = json::array();
    package["damaged"] = true;
    package["pkg_id"] = id;
    return makePackageView(id, std::move(package));
  }
  const json known = server.state("unlocked_package_entries");
  const json unlocked = known.is_object() ? known.value(id, json::object()) : json::object();
  // The entries opened name what the view holds; their bytes need not be text.
  std::string made = id + "\n" + package.dump() + "\n";
  for (const auto& [entryId, ignored] : unlocked.items()) made += entryId + "\n";
  struct Read {
    std::string made;
    std::shared_ptr<const PackageView> view;
  };
  static std::mutex lock;
  static std::map<std::string, Read> read;
  std::shared_ptr<const PackageView> found;
  {
    std::lock_guard<std::mutex> held(lock);
    if (auto hit = read.find(*bytes); hit != read.end() && hit->second.made == made) found = hit->second.view;
  }
  if (!found) {
    json zip = readStoredZip(*bytes, id, std::move(package), unlocked);
    zip["pkg_id"] = id;
    found = makePackageView(id, std::move(zip));
    std::lock_guard<std::mutex> held(lock);
    // A few archives are enough for a session; a test's many small ones go.
    if (read.size() >= 8 && !read.count(*bytes)) read.erase(read.begin());
    read[*bytes] = {made, found};
  }
  return found;
}

// A zip of the tree that no package of the state stands for, an upload's
// as much as any, is opened as its bytes are: its pkg_id names its neid.
constexpr const char* kStoredZipPrefix = "zip-";

bool isZipName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".zip";
}

std::shared_ptr<const PackageView> storedZipOfNeid(const RefServer& server, const json& packages,
                                                   const std::string& neid) {
  if (packages.is_object()) {
    for (const auto& package : packages) {
      if (package.is_object() && package.value("neid", "") == neid) return nullptr;
    }
  }
  const auto path = keyOfNeid(server, neid);
  if (!path || !isZipName(*path) || server.state("files")[*path].value("is_dir", false)) return nullptr;
  return storedZipView(server, kStoredZipPrefix + neid, {{"neid", neid}});
}

std::shared_ptr<const PackageView> packageViewWhere(const RefServer& server, const char* key,
                                                    const std::string& value) {
  if (value.empty()) return nullptr;
  const json packages = server.state(kRefPackagesKey);
  const bool byId = std::string(key) == "pkg_id";
  if (packages.is_object()) {
    for (const auto& [id, package] : packages.items()) {
      if ((byId ? id : package.value("neid", "")) == value) {
        // A fixture's listing stands as given; a stored zip is read.
        if (package.contains("entries")) return makePackageView(id, package);
        return storedZipView(server, id, package);
      }
    }
  }
  if (!byId) return storedZipOfNeid(server, packages, value);
  if (value.rfind(kStoredZipPrefix, 0) != 0) return nullptr;
  return storedZipOfNeid(server, packages, value.substr(std::string(kStoredZipPrefix).size()));
}

std::optional<std::pair<std::string, json>> packageWhere(const RefServer& server,
                                                         const char* key,
                                                         const std::string& value) {
  auto view = packageViewWhere(server, key, value);
  if (!view) return std::nullopt;
  return std::make_pair(view->id, view->package);
}

// The password as the client sent it: encrypted under the server's key by
// the current interface, as typed by the older one.
std::string givenPassword(const RefCall& call) {
  auto given = call.request.parameter("password");
  if (!given || given->empty()) return "";
  if (auto plain = call.server.decryptPassword(*given)) return *plain;
  return *given;
}

RefReply passwordError(const char* state, const std::string& message) {
  RefReply reply = RefReply::error(403, message, message);
  reply.body["state"] = state;
  return reply;
}

// The password of a protected archive must come, and come right: "409" for
// a wrong one, "412" when the chosen entries need different ones.
// A stored zip's password is right when it opens every chosen encrypted
// entry; what it opens is kept for the downloads that follow.
std::optional<RefReply> refusedZipPassword(const RefCall& call, const std::string& id, const json& package,
                                           const json& chosen) {
  std::vector<json> needed;
  for (const auto& entry : package.value("entries", json::array())) {
    const std::string path = entry.value("path", "");
    const bool inFolder = std::any_of(chosen.begin(), chosen.end(), [&](const json& name) {
      return name.is_string() && path.rfind(name.get<std::string>() + "/", 0) == 0;
    });
    const bool wanted = chosen.empty() || inFolder || std::find(chosen.begin(), chosen.end(), json(path)) != chosen.end() ||
                        std::find(chosen.begin(), chosen.end(), entry.value("id", "")) != chosen.end();
    if (wanted && entry.value("encrypted", false)) needed.push_back(entry);
  }
  if (needed.empty()) return std::nullopt;
  const std::string given = givenPassword(call);
  if (given.empty()) return passwordError("409", "password required");
  const auto path = keyOfNeid(call.server, package.value("neid", ""));
  const auto bytes = path ? refFileContent(call.server, *path) : std::nullopt;
  json opened = json::object();
  for (const auto& entry : needed) {
    if (auto content = bytes ? refZipEntryContent(*bytes, entry.value("zip_name", ""), given) : std::nullopt)
      opened[entry.value("id", "")] = *content;
  }
  if (opened.empty()) return passwordError("409", "wrong password");
  if (opened.size() < needed.size()) return passwordError("412", "The chosen entries need different passwords.");
  call.server.updateState("unlocked_package_entries", [&](json& unlocked) {
    if (!unlocked.is_object()) unlocked = json::object();
    for (const auto& [entryId, content] : opened.items()) unlocked[id][entryId] = content;
    return json();
  });
  return std::nullopt;
}

std::optional<RefReply> refusedPassword(const RefCall& call, const json& package,
                                        const json& chosen = json::array()) {
  if (package.value("zip", false)) return refusedZipPassword(call, package.value("pkg_id", ""), package, chosen);
  const std::string password = package.value("password", "");
  std::set<std::string> needed;
  for (const auto& entry : package.value("entries", json::array())) {
    const bool wanted = chosen.empty() || std::find(chosen.begin(), chosen.end(), entry.value("path", "")) != chosen.end() ||
                        std::find(chosen.begin(), chosen.end(), entry.value("id", "")) != chosen.end();
    if (wanted && !entry.value("is_dir", false)) needed.insert(entry.value("password", password));
  }
  needed.erase("");
  if (needed.empty() && password.empty()) return std::nullopt;
  if (needed.size() > 1) return passwordError("412", "The chosen entries need different passwords.");
  const std::string expected = needed.empty() ? password : *needed.begin();
  const std::string given = givenPassword(call);
  if (given.empty()) return passwordError("409", "password required");
  if (given != expected) return passwordError("409", "wrong password");
  return std::nullopt;
}

// An entry's bytes: a fixture's as given, a stored zip's as read, an
// encrypted one's once a password opened it.
std::string contentOf(const RefServer& server, const std::string& packageId, const json& entry) {
  if (entry.contains("content")) return entry.value("content", "");
  if (!entry.value("encrypted", false)) return "";
  const json unlocked = server.state("unlocked_package_entries");
  if (!unlocked.is_object() || !unlocked.contains(packageId)) return "";
  return unlocked[packageId].value(entry.value("id", ""), "");
}

json publicEntry(const json& entry) {
  json shown = entry;
  shown.erase("content");
  return shown;
}

int endStatus(const RefServer& server) {
  const json status = server.state(kRefPackageTaskEndStatusKey);
  return status.is_number() ? status.get<int>() : 0;
}

// A task that needs as many polls as the state says; none needed: the
// result at once.
json startTask(RefServer& server, const std::string& kind, const json& result) {
  const json polls = server.state(kRefPackageTaskPollsKey);
  const int needed = polls.is_number() ? polls.get<int>() : 0;
  if (needed <= 0) {
    if (endStatus(server) != 0) return {{"status", endStatus(server)}};
    json done = result;
    done["status"] = 0;
    return done;
  }
  const std::string id = "t" + server
                                   .updateState("next_package_task",
                                                [](json& value) {
                                                  value =
                                                      value.is_number() ? value.get<int>() + 1 : 1;
                                                  return value;
                                                })
                                   .dump();
  server.updateState("package_tasks", [&](json& tasks) {
    tasks[id] = {{"kind", kind}, {"left", needed}, {"result", result}};
    return json();
  });
  return {{"status", 3}, {"task_id", id}};
}

// One look at a task brings it a step nearer its end.
std::optional<json> advanceTask(RefServer& server, const std::string& id) {
  json task = server.updateState("package_tasks", [&](json& tasks) -> json {
    if (!tasks.is_object() || !tasks.contains(id)) return nullptr;
    json& found = tasks[id];
    found["left"] = std::max(0, found.value("left", 0) - 1);
    return found;
  });
  if (task.is_null()) return std::nullopt;
  return task;
}

RefReply pollTask(RefCall& call, const std::string& kind) {
  const std::string id = param(call, "task_id");
  auto task = advanceTask(call.server, id);
  if (!task) return RefReply::error(404, "task not found", id);
  if (task->value("kind", "") != kind) return RefReply::error(400, "wrong task kind", id);
  if (task->value("left", 0) > 0) return ok({{"status", 1}, {"task_id", id}});
  // A task that ends otherwise ends without its result.
  if (endStatus(call.server) != 0) return ok({{"status", endStatus(call.server)}, {"task_id", id}});
  json done = (*task)["result"];
  done["status"] = 0;
  return ok(done);
}

RefReply taskInfo(RefCall& call) {
  const std::string id = call.filePath.substr(1);
  auto task = advanceTask(call.server, id);
  if (!task) return RefReply::error(404, "task not found", id);
  return ok({{"task_id", id},
             {"kind", (*task)["kind"]},
             {"status", task->value("left", 0) > 0 ? 1 : endStatus(call.server)}});
}

RefReply packageRouter(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto package = packageWhere(call.server, "neid", neid);
  if (!package) return RefReply::error(404, "not a package", neid);
  return ok({{"pkg_id", package->first},
             {"encrypted", isEncryptedPackage(package->second)},
             {"meta_url", call.server.url("/v2/pkg/legacy/meta?pkg_id=" + package->first + "&dir_path=/")}});
}

std::optional<std::pair<std::string, json>> packageOfToken(const RefServer& server, const std::string& token);

RefReply packageListing(RefCall& call) {
  if (call.request.parameter("task_id")) return pollTask(call, "meta");
  // The offset of a page is said once.
  if (call.request.parameterValues("offset").size() > 1) {
    return RefReply::error(400, "duplicate parameter", "offset");
  }
  auto view = packageViewWhere(call.server, "neid", param(call, "neid"));
  if (!view) return RefReply::error(404, "not a package", param(call, "neid"));
  const json& package = view->package;
  // The central directory is read without a password, as a real archive's
  // is; one that is given must still be right.
  if (!givenPassword(call).empty()) {
    if (auto refused = refusedPassword(call, package)) return *refused;
  }
  const std::string folder = call.request.parameter("dir_path").value_or("/");
  static const std::vector<size_t> kNone;
  const auto listed = view->folders.find(folder);
  const std::vector<size_t>& places = listed == view->folders.end() ? kNone : listed->second;
  const bool descending = param(call, "sort") == "desc";
  const long long offset = std::atoll(param(call, "offset").c_str());
  const long long limit = std::atoll(call.request.parameter("limit").value_or("1000").c_str());
  const long long total = static_cast<long long>(places.size());
  json pageOf = json::array();
  for (long long i = std::max(0LL, offset); i < total && i < offset + limit; ++i) {
    const size_t place = places[static_cast<size_t>(descending ? total - 1 - i : i)];
    pageOf.push_back(publicEntry(package["entries"][place]));
  }
  // The page again as the client's listing reads it.
  json fileList = json::array();
  const std::string neid = param(call, "neid");
  for (const auto& entry : pageOf) {
    json item = {{"entry_id", entry.value("id", "")},
                 {"path", entry.value("path", "")},
                 {"type", entry.value("is_dir", false) ? 0 : 1},
                 {"bytes", entry.value("bytes", 0)}};
    // An entry's CRC-32, where the fixture gives one.
    if (entry.contains("crc32")) item["crc32"] = entry["crc32"];
    // Where a folder is listed and a file's address is asked for; both
    // carry a session pair, as the service's do, which a client must not
    // send back.
    if (entry.value("is_dir", false)) {
      item["meta_url"] = call.server.url("/v2/pkg/task/create/meta?neid=" + neid +
                                         "&nsid=1&path_type=ent&order_by=name&offset=0&limit=50&sort=asc"
                                         "&S=listed-session&dir_path=" + entry.value("path", ""));
    } else {
      item["dl_url"] = call.server.url("/v2/pkg/entry/dl?S=listed-session&pkg_id=" + view->id +
                                       "&entry_id=" + entry.value("id", ""));
    }
    fileList.push_back(item);
  }
  const json info = {{"pkg_id", view->id},
                     {"dir_path", folder},
                     {"total", places.size()},
                     {"offset", offset},
                     {"entries", pageOf},
                     {"total_size", places.size()},
                     {"is_encrypted", view->encrypted},
                     {"file_list", fileList}};
  return ok(startTask(call.server, "meta", {{"info", info}}));
}

// A GET carries its pairs in the URL: a password must never be among them.
// The generic creation sends the key empty, which is no password.
RefReply refuseQueryPassword(RefCall& call, RefReply (*handler)(RefCall&)) {
  if (!param(call, "password").empty()) {
    return RefReply::error(400, "password in url", "password");
  }
  return handler(call);
}

std::optional<json> entryById(const json& package, const std::string& id) {
  for (const auto& entry : package.value("entries", json::array())) {
    if (entry.value("id", "") == id) return entry;
  }
  return std::nullopt;
}

RefReply packagePreview(RefCall& call) {
  if (call.request.parameter("task_id")) return pollTask(call, "preview");
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  if (auto refused = refusedPassword(call, package->second, json::array({param(call, "entry_id")}))) return *refused;
  auto entry = entryById(package->second, param(call, "entry_id"));
  if (!entry || entry->value("is_dir", false)) {
    return RefReply::error(404, "entry not found", param(call, "entry_id"));
  }
  return ok(startTask(call.server, "preview",
                      {{"pkg_id", package->first},
                       {"entry", publicEntry(*entry)},
                       {"content", contentOf(call.server, package->first, *entry)},
                       {"stat_url", call.server.url("/v/preview/pkg/" + package->first + "/" +
                                                    entry->value("id", ""))}}));
}

// Whether an entry's name stays inside the folder it is unzipped into.
bool refSafeEntryPath(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.rfind("//", 0) == 0) return false;
  // One leading "/" is the archive's root; the rest must not climb.
  size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (part == ".." || part == "." || part.find('\\') != std::string::npos) return false;
    start = slash + 1;
  }
  return path[0] == '/';
}

// The generic creation of the archive manager names the archive by neid and
// its entries by "paths".
RefReply legacyExtract(RefCall& call, const std::pair<std::string, json>& package);
RefReply legacyDownload(RefCall& call, const std::pair<std::string, json>& package);

RefReply genericTask(RefCall& call, const std::string& kind) {
  if (auto byToken = packageOfToken(call.server, param(call, "pkg_t"))) {
    if (auto refused = refusedPassword(call, byToken->second)) return *refused;
    return kind == "extract" ? legacyExtract(call, *byToken) : legacyDownload(call, *byToken);
  }
  auto package = packageWhere(call.server, "neid", param(call, "neid"));
  if (!package) return RefReply::error(404, "not a package", param(call, "neid"));
  if (auto refused = refusedPassword(call, package->second)) return *refused;
  return ok(startTask(call.server, kind,
                      {{"pkg_id", package->first},
                       {"pkg_t", param(call, "pkg_t")},
                       {"paths", call.request.parameterValues("paths")}}));
}

// The folders an entry lies in inside the archive come with it.
void makeFolders(RefServer& server, const std::string& folder) {
  server.updateState("files", [&](json& files) {
    std::vector<std::string> missing;
    for (std::string path = folder; path != "/" && !files.contains(path); path = parentOf(path)) missing.push_back(path);
    // Made from the outermost in, each with its folder's rights and space.
    for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
      json made = {{"neid", std::to_string(1000 + files.size())}, {"is_dir", true}, {"bytes", 0}};
      const json& parent = files[parentOf(*path)];
      for (const char* key : {"access_mode", "path_type"}) {
        if (parent.contains(key)) made[key] = parent[key];
      }
      files[*path] = made;
    }
    return json();
  });
}

// An unzipped file is written by the server now, as an upload is: it
// carries the time of the unzip (its rights come with its folder's).
bool storeUnzipped(RefServer& server, const std::string& target, const std::string& content) {
  if (!refStoreFile(server, target, content)) return false;
  server.updateState("files", [&](json& files) {
    files[target]["modified"] = refNowText();
    return json();
  });
  return true;
}

RefReply packageExtract(RefCall& call) {
  if (call.request.parameter("task_id")) return pollTask(call, "extract");
  if (call.request.parameter("pkg_t")) return genericTask(call, "extract");
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  auto folder = keyOfNeid(call.server, param(call, "neid"));
  if (!folder || !call.server.state("files")[*folder].value("is_dir", false)) {
    return RefReply::error(404, "folder not found", param(call, "neid"));
  }
  // Its row lets a JSON list through, or nothing: every entry. An item is a
  // path or an id, or an object naming either; the path "/" is the whole
  // archive.
  json chosen = json::parse(param(call, "paths"), nullptr, false);
  if (!chosen.is_array()) chosen = json::array();
  json names = json::array();
  bool everything = chosen.empty();
  for (const auto& item : chosen) {
    const json path = item.is_object() ? item.value("path", json()) : item;
    if (path == json("/")) everything = true;
    names.push_back(path);
    if (item.is_object() && item.contains("id")) names.push_back(item["id"]);
  }
  // Only the chosen entries' passwords count.
  if (auto refused = refusedPassword(call, package->second, everything ? json::array() : names)) return *refused;
  if (package->second.value("damaged", false)) return RefReply::error(500, "damaged archive", package->first);
  json extracted = json::array();
  int refusedNames = 0;
  // A chosen folder comes with everything inside it.
  auto insideChosen = [&](const std::string& path) {
    return std::any_of(names.begin(), names.end(), [&](const json& name) {
      return name.is_string() && path.rfind(name.get<std::string>() + "/", 0) == 0;
    });
  };
  for (const auto& entry : package->second.value("entries", json::array())) {
    const std::string path = entry.value("path", "");
    const bool wanted = everything ||
                        std::find(names.begin(), names.end(), json(path)) != names.end() ||
                        std::find(names.begin(), names.end(), entry["id"]) != names.end() || insideChosen(path);
    if (!wanted) continue;
    // Never outside the destination: a name that climbs, starts again at
    // the root or holds a NUL is not written.
    if (!refSafeEntryPath(path)) {
      ++refusedNames;
      continue;
    }
    const std::string target = (*folder == "/" ? "" : *folder) + path;
    if (entry.value("is_dir", false)) {
      makeFolders(call.server, target);
      continue;
    }
    makeFolders(call.server, parentOf(target));
    if (!storeUnzipped(call.server, target, contentOf(call.server, package->first, entry))) {
      return RefReply::error(409, "cannot extract", target);
    }
    extracted.push_back(target);
  }
  return ok(startTask(call.server, "extract",
                      {{"pkg_id", package->first},
                       {"extracted", extracted},
                       {"success_size", extracted.size()},
                       {"failed_size", refusedNames}}));
}

// The address of one file inside an archive, and its bytes by range.
RefReply packageEntryAddress(RefCall& call) {
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  if (auto refused = refusedPassword(call, package->second)) return *refused;
  auto entry = entryById(package->second, param(call, "entry_id"));
  if (!entry || entry->value("is_dir", false)) return RefReply::error(404, "entry not found", param(call, "entry_id"));
  return ok({{"dlInfo", json::array({{{"dl_url", call.server.url("/v2/pkg/entry/content/" + package->first + "/" +
                                                                  entry->value("id", ""))}}})}});
}

// The public cloud's listing of a folder inside an archive: its items with
// their own addresses, which the client extends by its choices.
RefReply packageFolderItems(RefCall& call) {
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  const std::string folder = call.request.parameter("dir_path").value_or("/");
  json items = json::array();
  for (const auto& entry : package->second.value("entries", json::array())) {
    if (parentOf(entry.value("path", "")) != folder) continue;
    const bool dir = entry.value("is_dir", false);
    const std::string address =
        dir ? call.server.url("/v2/pkg/folder/items?pkg_id=" + package->first + "&dir_path=" + entry.value("path", ""))
            : call.server.url("/v2/pkg/entry/content/" + package->first + "/" + entry.value("id", "") + "?v=1");
    items.push_back({{"dlUrl", address}, {"type", !dir}, {"bytes", entry.value("bytes", 0)},
                     {"path", entry.value("path", "")}});
    if (entry.contains("crc32")) items.back()["crc32"] = entry["crc32"];
  }
  return ok({{"dlInfo", items}});
}

RefReply packageEntryContent(RefCall& call) {
  const std::string rest = call.filePath.size() > 1 ? call.filePath.substr(1) : "";
  const size_t slash = rest.find('/');
  auto package = packageWhere(call.server, "pkg_id", rest.substr(0, slash));
  if (!package || slash == std::string::npos) return RefReply::error(404, "package not found", rest);
  auto entry = entryById(package->second, rest.substr(slash + 1));
  if (!entry) return RefReply::error(404, "entry not found", rest);
  const std::string content = contentOf(call.server, package->first, *entry);
  const long long size = static_cast<long long>(content.size());
  RefReply reply;
  long long first = 0;
  long long last = size - 1;
  if (const auto range = call.request.header("Range")) {
    auto parsed = refParseRange(*range);
    if (!parsed || parsed->first > parsed->second || parsed->first >= size) {
      return RefReply::error(416, "invalid range", *range);
    }
    first = parsed->first;
    last = std::min(parsed->second, size - 1);
    reply.status = 206;
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                    "/" + std::to_string(size));
  }
  reply.rawBody = content.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
  reply.contentType = "application/octet-stream";
  return reply;
}

RefReply packageDownload(RefCall& call) {
  if (call.request.parameter("task_id")) return pollTask(call, "dl");
  if (call.request.parameter("pkg_t")) return genericTask(call, "dl");
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package || package->second.value("neid", "") != param(call, "neid")) {
    return RefReply::error(404, "package not found", param(call, "pkg_id"));
  }
  if (auto refused = refusedPassword(call, package->second)) return *refused;
  json ids = json::array();
  const std::string joined = param(call, "entry_id");
  for (size_t start = 0; start <= joined.size();) {
    const size_t comma = std::min(joined.find(',', start), joined.size());
    const std::string id = joined.substr(start, comma - start);
    if (!entryById(package->second, id)) return RefReply::error(404, "entry not found", id);
    ids.push_back(id);
    start = comma + 1;
  }
  return ok(startTask(call.server, "dl",
                      {{"pkg_id", package->first},
                       {"entry_ids", ids},
                       {"download_url", call.server.url("/v2/pkg/dl/" + package->first)}}));
}

// An archive entry's preview: the kind of viewer and where its conversion
// is followed, then "converting" as often as the state says.
RefReply packagePreviewStep(RefCall& call) {
  // The address names the archive and the entry: "/<pkg_id>/<entry_id>".
  const std::string rest = call.filePath.size() > 1 ? call.filePath.substr(1) : "";
  const size_t slash = rest.find('/');
  auto package = packageWhere(call.server, "pkg_id", rest.substr(0, slash));
  if (!package || slash == std::string::npos) return RefReply::error(404, "package not found", rest);
  auto entry = entryById(package->second, rest.substr(slash + 1));
  if (!entry) return RefReply::error(404, "entry not found", rest);
  return ok({{"preview_type", kindOf(entry->value("path", ""))},
             {"stat_url", stepAddress(call, "/v2/preview/pkg/stat?pkg_id=" + package->first +
                                                "&entry_id=" + entry->value("id", ""))}});
}

RefReply packagePreviewStat(RefCall& call) {
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  const json left = call.server.updateState(kRefPackageConversionsKey, [](json& count) {
    const int remaining = count.is_number() ? count.get<int>() : 0;
    if (remaining > 0) count = remaining - 1;
    return json(remaining);
  });
  if (left.get<int>() > 0) return ok({{"result", "converting"}});
  return ok({{"result", "success"},
             {"stat_url", call.server.url(std::string("/v/preview/view/") + kRefPackagePreviewKeyPrefix + package->first + "-" + param(call, "entry_id"))}});
}

// The older interface ------------------------------------------------------------------

std::string legacyToken(const std::string& packageId) {
  return "tok-" + packageId;
}

std::optional<std::pair<std::string, json>> packageOfToken(const RefServer& server, const std::string& token) {
  if (token.rfind("tok-", 0) != 0) return std::nullopt;
  return packageWhere(server, "pkg_id", token.substr(4));
}

// How many rounds a task of the older interface takes: the polls the state
// asks for.
int legacyRounds(const RefServer& server) {
  const json polls = server.state(kRefPackageTaskPollsKey);
  return polls.is_number() ? polls.get<int>() : 0;
}

json legacyEntry(const RefCall& call, const std::string& packageId, const json& entry) {
  const bool dir = entry.value("is_dir", false);
  const std::string path = entry.value("path", "");
  json item = {{"path", path},
               {"type", dir ? 0 : 1},
               {"bytes", entry.value("bytes", static_cast<int>(entry.value("content", "").size()))},
               {"mime_type", entry.value("mime_type", "")},
               {"extract_url", call.server.url("/v2/pkg/legacy/extract?pkg_t=" + legacyToken(packageId) + "&entry=" +
                                               entry.value("id", ""))}};
  if (dir) {
    item["meta_url"] = call.server.url("/v2/pkg/legacy/meta?pkg_id=" + packageId + "&dir_path=" + path);
    item["dl_url"] = call.server.url("/v2/pkg/folder/items?pkg_id=" + packageId + "&dir_path=" + path);
  } else {
    item["dl_url"] = call.server.url("/v2/pkg/entry/content/" + packageId + "/" + entry.value("id", "") + "?v=1");
    item["preview_url"] = call.server.url("/v2/pkg/legacy/preview?pkg_id=" + packageId + "&entry_id=" +
                                          entry.value("id", ""));
  }
  return item;
}

// A listing page of one level, 50 entries, after the rounds the state asks
// for; the finished task names the service host and the archive's token.
RefReply legacyListing(RefCall& call) {
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  const std::string folder = call.request.parameter("dir_path").value_or("/");
  const int round = std::atoi(param(call, "round").c_str());
  if (round < legacyRounds(call.server)) {
    std::string next = "/v2/pkg/legacy/meta?pkg_id=" + package->first + "&dir_path=" + folder +
                       "&round=" + std::to_string(round + 1);
    if (!param(call, "offset").empty()) next += "&offset=" + param(call, "offset");
    return ok({{"status", "running"}, {"info_url", call.server.url(next)}});
  }
  json entries = json::array();
  for (const auto& entry : package->second.value("entries", json::array())) {
    if (parentOf(entry.value("path", "")) == folder) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(), [](const json& a, const json& b) { return a["path"] < b["path"]; });
  const long long offset = std::atoll(param(call, "offset").c_str());
  json files = json::array();
  for (long long i = std::max(0LL, offset); i < static_cast<long long>(entries.size()) && i < offset + 50; ++i) {
    files.push_back(legacyEntry(call, package->first, entries[static_cast<size_t>(i)]));
  }
  return ok({{"status", "OK"},
             {"task_id", "m-" + package->first},
             {"host", call.server.baseURL()},
             {"pkg_t", legacyToken(package->first)},
             {"info",
              {{"file_list", files},
               {"has_virus", package->second.value("has_virus", false)},
               {"is_encrypted", isEncryptedPackage(package->second)}}}});
}

// A task of the older interface: running for the rounds the state asks
// for, then "OK".
RefReply legacyTask(RefCall& call) {
  const int round = std::atoi(param(call, "round").c_str());
  if (round < legacyRounds(call.server)) {
    return ok({{"status", "running"},
               {"info_url", call.server.url("/v2/pkg/legacy/task?id=" + param(call, "id") + "&round=" +
                                            std::to_string(round + 1))}});
  }
  return ok({{"status", "OK"}, {"task_id", param(call, "id")}});
}

// The chosen paths of the older interface: a JSON list or repeated pairs.
std::vector<std::string> legacyPaths(const RefCall& call) {
  std::vector<std::string> paths;
  for (const auto& value : call.request.parameterValues("paths")) {
    const json parsed = json::parse(value, nullptr, false);
    if (parsed.is_array()) {
      for (const auto& item : parsed) {
        if (item.is_string()) paths.push_back(item.get<std::string>());
      }
    } else {
      paths.push_back(value);
    }
  }
  return paths;
}

bool chosenBy(const std::vector<std::string>& paths, const std::string& path) {
  for (const auto& chosen : paths) {
    if (path == chosen || path.rfind(chosen + "/", 0) == 0) return true;
  }
  return false;
}

RefReply legacyExtract(RefCall& call, const std::pair<std::string, json>& package) {
  auto folder = keyOfNeid(call.server, param(call, "neid"));
  if (!folder || !call.server.state("files")[*folder].value("is_dir", false)) {
    return RefReply::error(404, "folder not found", param(call, "neid"));
  }
  const auto paths = legacyPaths(call);
  for (const auto& entry : package.second.value("entries", json::array())) {
    const std::string path = entry.value("path", "");
    if (entry.value("is_dir", false) || !chosenBy(paths, path) || !refSafeEntryPath(path)) continue;
    const std::string target = (*folder == "/" ? "" : *folder) + path;
    makeFolders(call.server, parentOf(target));
    if (!storeUnzipped(call.server, target, contentOf(call.server, package.first, entry))) {
      return RefReply::error(409, "cannot extract", target);
    }
  }
  return ok({{"info_url", call.server.url("/v2/pkg/legacy/task?id=x-" + package.first + "&round=0")}});
}

RefReply legacyDownload(RefCall& call, const std::pair<std::string, json>& package) {
  const auto paths = legacyPaths(call);
  json files = json::array();
  for (const auto& entry : package.second.value("entries", json::array())) {
    const std::string path = entry.value("path", "");
    if (entry.value("is_dir", false) || std::find(paths.begin(), paths.end(), path) == paths.end()) continue;
    files.push_back({{"path", path},
                     {"type", 0},
                     {"bytes", entry.value("bytes", static_cast<int>(entry.value("content", "").size()))},
                     {"dlUrl", call.server.url("/v2/pkg/entry/content/" + package.first + "/" +
                                               entry.value("id", "") + "?v=1")}});
  }
  return ok({{"info_url", call.server.url("/v2/pkg/legacy/task?id=d-" + package.first + "&round=0")},
             {"dlInfo", files}});
}

// An entry's preview page of the older interface: prepared after the
// rounds the state asks for.
RefReply legacyPreview(RefCall& call) {
  auto package = packageWhere(call.server, "pkg_id", param(call, "pkg_id"));
  if (!package) return RefReply::error(404, "package not found", param(call, "pkg_id"));
  if (auto refused = refusedPassword(call, package->second, json::array({param(call, "entry_id")}))) return *refused;
  // The preparation is asked at one address again and again: its rounds
  // are counted here, from the start request on.
  const std::string key = package->first + "/" + param(call, "entry_id");
  const bool start = call.request.parameter("round") == std::nullopt;
  const json done = call.server.updateState("legacy_preview_rounds", [&](json& rounds) {
    if (!rounds.is_object()) rounds = json::object();
    rounds[key] = start ? 0 : rounds.value(key, 0) + 1;
    return rounds[key];
  });
  if (done.get<int>() < legacyRounds(call.server)) {
    return ok({{"status", "running"},
               {"info_url", call.server.url("/v2/pkg/legacy/preview?pkg_id=" + package->first + "&entry_id=" +
                                            param(call, "entry_id") + "&round=1")}});
  }
  return ok({{"status", "OK"},
             {"preUrl", call.server.url(std::string("/v/preview/view/") + kRefPackagePreviewKeyPrefix + package->first + "-" + param(call, "entry_id"))}});
}

// Grants and the directory ----------------------------------------------------------

json directory(const RefServer& server) {
  const json set = server.state(kRefDirectoryKey);
  if (set.is_array()) return set;
  return json::array({
      {{"uid", "10001"},
       {"name", "Demo"},
       {"user_slug", "demo"},
       {"email", "demo@example.com"},
       {"type", "user"},
       {"ctime", "2024-01-03"}},
      {{"uid", "10002"},
       {"name", "Alice"},
       {"user_slug", "alice"},
       {"email", "zed@example.com"},
       {"type", "user"},
       {"ctime", "2024-01-02"}},
      {{"uid", "10003"},
       {"name", "Bob"},
       {"user_slug", "bob"},
       {"email", "bob@example.com"},
       {"type", "user"},
       {"ctime", "2024-01-01"}},
      {{"team_id", "20001"},
       {"name", "Sales"},
       {"type", "team"},
       {"member_used", "12"},
       {"member_limit", "50"}},
  });
}

bool matchesKeyword(const json& item, const std::string& keyword) {
  if (keyword.empty()) return true;
  for (const char* key : {"name", "user_slug"}) {
    if (item.value(key, "").find(keyword) != std::string::npos) return true;
  }
  return false;
}

RefReply directoryPage(const json& items, long long pageNumber, long long pageSize) {
  if (pageSize <= 0) return RefReply::error(400, "invalid value", "num_each_page");
  json content = json::array();
  const long long first = (std::max(1LL, pageNumber) - 1) * pageSize;
  for (long long i = first; i < static_cast<long long>(items.size()) && i < first + pageSize; ++i) {
    content.push_back(items[static_cast<size_t>(i)]);
  }
  return ok({{"content", content}, {"total_size", items.size()}});
}

// A directory entry as a grantee hit: its id, kind and names, as the
// grant screens read them, beside the entry's own fields.
json granteeHit(const json& item) {
  json hit = item;
  const bool team = item.value("type", "") == "team";
  hit["agent_id"] = team ? item.value("team_id", "") : item.value("uid", "");
  hit["agent_type"] = team ? "team" : "user";
  hit["agent_name"] = item.value("name", "");
  if (!team) hit["user_name"] = item.value("name", "");
  // The private deployment reads a team's count as "used".
  if (team) hit["used"] = item.value("member_used", "");
  if (!team) hit["profile_color"] = "#5b8def";
  return hit;
}

RefReply userTeamSearch(RefCall& call) {
  const std::string type = param(call, "type");
  if (type != "user" && type != "team" && type != "all") {
    return RefReply::error(400, "invalid value", "type");
  }
  json found = json::array();
  for (const auto& item : directory(call.server)) {
    if (type != "all" && item.value("type", "") != type) continue;
    if (matchesKeyword(item, param(call, "keyword"))) found.push_back(granteeHit(item));
  }
  return directoryPage(found, std::atoll(call.request.parameter("page_num").value_or("1").c_str()),
                       std::atoll(param(call, "num_each_page").c_str()));
}

RefReply userListForPages(RefCall& call) {
  json users = json::array();
  for (const auto& item : directory(call.server)) {
    if (item.value("type", "") == "user" && matchesKeyword(item, param(call, "keyword"))) {
      users.push_back(item);
    }
  }
  for (const char* key : {"name", "email", "ctime"}) {
    if (param(call, ("sort_by_" + std::string(key)).c_str()) != "1") continue;
    std::stable_sort(users.begin(), users.end(), [&](const json& a, const json& b) {
      return a.value(key, "") < b.value(key, "");
    });
    break;
  }
  return directoryPage(users, std::atoll(param(call, "page_num").c_str()),
                       std::atoll(param(call, "num_each_page").c_str()));
}

// The enterprise's own roles beside the built-in ones.
RefReply privilegeList(RefCall& call) {
  const json all = json::array(
      {{{"id", 4001}, {"name", "Preview:download"}, {"allowed_mask", 1029}, {"denied_mask", 0}},
       {{"id", 4002}, {"name", "Reviewer"}, {"allowed_mask", 3073}, {"denied_mask", 0}},
       {{"id", 4003}, {"name", "Upload:Rename"}, {"allowed_mask", 1154}, {"denied_mask", 0}},
       {{"id", 4004}, {"name", "Editor"}, {"allowed_mask", 2047}, {"denied_mask", 0}}});
  const std::string limit = param(call, "limit");
  const size_t count = limit.empty() ? all.size() : static_cast<size_t>(std::atoll(limit.c_str()));
  json shown = json::array();
  for (size_t i = 0; i < all.size() && i < count; ++i) shown.push_back(all[i]);
  return ok({{"content", shown}});
}

std::optional<RefReply> missingFolder(const RefCall& call, std::string& path) {
  path = normalised(call.filePath);
  if (!refFindKey(call.server.state("files"), path, param(call, "path_type")))
    return RefReply::error(404, "file not found", path);
  return std::nullopt;
}

RefReply grantList(RefCall& call) {
  std::string path;
  if (auto missing = missingFolder(call, path)) return *missing;
  const json grants = call.server.state(kRefGrantsKey);
  json shown = json::array();
  auto add = [&](const std::string& folder, bool inherited) {
    if (!grants.is_object() || !grants.contains(folder)) return;
    for (auto grant : grants[folder]) {
      if (call.request.parameter("agent_type") &&
          grant.value("agent_type", "") != param(call, "agent_type")) {
        continue;
      }
      grant["inherited"] = inherited;
      if (param(call, "with_profile") == "1") grant["profile"] = {{"path", folder}};
      shown.push_back(grant);
    }
  };
  add(path, false);
  if (param(call, "with_parent") == "true") {
    for (std::string folder = path; folder != "/";) {
      folder = parentOf(folder);
      add(folder, true);
    }
  }
  // Where there are no grants the reply forms write the empty lists as a
  // real server does: null, {}, or left out.
  return ok({{"data", shown}, {"Modifiable", shown}});
}

// Each grant to create needs a holder and a role; a role may come as a
// number (the older batch) or as its text (the private edition's).
std::optional<json> grantOf(const json& item) {
  if (!item.is_object() || item.value("agent_id", "").empty()) return std::nullopt;
  const std::string type = item.value("agent_type", "");
  if (type != "user" && type != "team" && type != "all") return std::nullopt;
  const json role = item.value("privilege_id", json());
  if (!role.is_number() && !(role.is_string() && !role.get<std::string>().empty())) {
    return std::nullopt;
  }
  json grant = item;
  grant["privilege_id"] = role.is_number() ? role.dump() : role.get<std::string>();
  return grant;
}

// The role name of a saved grant's id: the built-in roles, the
// enterprise's own, or a custom privilege.
std::string privilegeNameOf(const json& grant) {
  static const std::map<std::string, std::string> names = {
      {"2009", "auth_preview"},         {"3001", "auth_preview"}, {"3002", "auth_upload"},
      {"3003", "auth_download"},        {"3004", "auth_upload_download"},
      {"3005", "auth_edit"},            {"3006", "forbidden"},    {"3007", "auth_list"},
      {"4001", "Preview:download"},     {"4002", "Reviewer"},     {"4003", "Upload:Rename"},
      {"4004", "Editor"}};
  auto found = names.find(grant.value("privilege_id", ""));
  return found == names.end() ? "auto_define" : found->second;
}

// The names a stored grant shows, from the directory: a user's name and
// e-mail, a team's name and member counts, everybody's nothing.
void withAgentDetails(const json& people, json& grant) {
  const std::string id = grant.value("agent_id", "");
  const std::string type = grant.value("agent_type", "");
  for (const auto& item : people) {
    const json hit = granteeHit(item);
    if (hit.value("agent_id", "") != id || hit.value("agent_type", "") != type) continue;
    grant["agent_name"] = hit.value("agent_name", "");
    if (type == "user") {
      grant["user_name"] = hit.value("user_name", "");
      grant["email"] = hit.value("email", "");
    } else {
      grant["name"] = hit.value("agent_name", "");
      grant["used"] = hit.value("member_used", "");
      grant["member_limit"] = hit.value("member_limit", "");
    }
  }
  if (!grant.contains("privilege_name")) grant["privilege_name"] = privilegeNameOf(grant);
}

RefReply grantBatch(RefCall& call) {
  std::string path;
  if (auto missing = missingFolder(call, path)) return *missing;
  // The grants are saved on the resource the neid names.
  if (!keyOfNeid(call.server, param(call, "neid"))) return noSuchFile(param(call, "neid"));
  // The row lets JSON lists through, or nothing.
  json create = json::parse(param(call, "entry_infos"), nullptr, false);
  if (!create.is_array()) create = json::array();
  json remove = json::parse(param(call, "delete_json"), nullptr, false);
  if (!remove.is_array()) remove = json::array();
  json made = json::array();
  for (const auto& item : create) {
    auto grant = grantOf(item);
    if (!grant) return RefReply::error(400, "invalid value", "entry_infos");
    made.push_back(*grant);
  }
  // Read before the grants are locked: the state has one lock.
  const json people = directory(call.server);
  json result = call.server.updateState(kRefGrantsKey, [&](json& grants) -> json {
    if (!grants.is_object()) grants = json::object();
    json& list = grants[path];
    if (!list.is_array()) list = json::array();
    size_t deleted = 0;
    for (const auto& item : remove) {
      const std::string id = item.is_object() ? item.value("auth_id", "") : "";
      const size_t before = list.size();
      json kept = json::array();
      for (const auto& grant : list) {
        if (id.empty() || grant.value("id", "") != id) kept.push_back(grant);
      }
      list = kept;
      deleted += before - list.size();
    }
    // A kept grant of an agent replaces the one it has, under its id.
    json created = json::array();
    for (auto grant : made) {
      auto held = std::find_if(list.begin(), list.end(), [&](const json& old) {
        return old.value("agent_id", "") == grant.value("agent_id", "") &&
               old.value("agent_type", "") == grant.value("agent_type", "");
      });
      grant.erase("grant_type");
      withAgentDetails(people, grant);
      if (held != list.end()) {
        grant["id"] = held->value("id", "");
        *held = grant;
        continue;
      }
      grant["id"] = std::to_string(grants.value("next_id", 1));
      grants["next_id"] = grants.value("next_id", 1) + 1;
      list.push_back(grant);
      created.push_back(grant);
    }
    return {{"created", created}, {"deleted", deleted}};
  });
  return ok(result);
}

// A mentioned user may see the file when a grant of the file's folder or
// of one above names them, or everyone.
RefReply checkWhetherAuth(RefCall& call) {
  const std::string neid = param(call, "neid");
  auto path = keyOfNeid(call.server, neid);
  if (!path) return noSuchFile(neid);
  const json grants = call.server.state(kRefGrantsKey);
  bool allowed = false;
  for (std::string folder = *path;; folder = parentOf(folder)) {
    if (grants.is_object() && grants.contains(folder)) {
      for (const auto& grant : grants[folder]) {
        allowed = allowed || grant.value("agent_type", "") == "all" ||
                  (grant.value("agent_type", "") == "user" &&
                   grant.value("agent_id", "") == param(call, "pushId"));
      }
    }
    if (folder == "/") break;
  }
  // Whoever may be mentioned on comments may comment.
  const json mentionable = call.server.state("auth_users");
  for (const auto& user : mentionable.is_array() ? mentionable : json::array()) {
    if (user.is_object() && user.value("uid", "") == param(call, "pushId")) allowed = true;
  }
  // "denied_commenters" take the right away again, for the tests' refusals.
  const json denied = call.server.state("denied_commenters");
  if (denied.is_array() &&
      std::find(denied.begin(), denied.end(), json(param(call, "pushId"))) != denied.end()) {
    allowed = false;
  }
  return ok({{"pushId", param(call, "pushId")}, {"isAuth", allowed}, {"retval", allowed}});
}

RefEndpoint row(std::string name,
                std::string method,
                std::string path,
                std::vector<RefParameter> parameters,
                RefReplyHandler reply,
                bool takesFilePath = false) {
  return refEndpointRow(std::move(name), std::move(method), std::move(path), takesFilePath,
                        std::move(parameters), std::move(reply));
}

std::vector<RefParameter> all(std::initializer_list<const char*> names, RefPresence presence) {
  std::vector<RefParameter> parameters;
  for (const char* name : names) parameters.push_back({name, presence});
  return parameters;
}

}  // namespace media_rows

std::optional<RefPackageEntryFile> refPackageEntryOfPreviewKey(const RefServer& server, const std::string& key) {
  using namespace media_rows;
  if (key.rfind(kRefPackagePreviewKeyPrefix, 0) != 0) return std::nullopt;
  const std::string rest = key.substr(std::string(kRefPackagePreviewKeyPrefix).size());
  // Package ids may hold "-" themselves: the one whose entry is there,
  // of the state's or a stored zip's.
  std::vector<std::string> ids;
  const json packages = server.state(kRefPackagesKey);
  if (packages.is_object()) {
    for (const auto& [id, ignored] : packages.items()) ids.push_back(id);
  }
  if (rest.rfind(kStoredZipPrefix, 0) == 0) {
    for (size_t dash = rest.find('-', std::string(kStoredZipPrefix).size()); dash != std::string::npos;
         dash = rest.find('-', dash + 1)) {
      ids.push_back(rest.substr(0, dash));
    }
  }
  for (const auto& id : ids) {
    if (rest.size() <= id.size() + 1 || rest.compare(0, id.size() + 1, id + "-") != 0) continue;
    auto package = packageWhere(server, "pkg_id", id);
    if (!package) continue;
    auto entry = entryById(package->second, rest.substr(id.size() + 1));
    if (!entry || entry->value("is_dir", false)) continue;
    const std::string path = entry->value("path", "");
    return RefPackageEntryFile{path.substr(path.rfind('/') + 1), contentOf(server, id, *entry)};
  }
  return std::nullopt;
}

void addMediaEndpoints(std::vector<RefEndpoint>& table) {
  using namespace media_rows;
  table.push_back(row("preview.router", "GET", "/preview/router",
                      all({"neid", "path_type", "prefix_neid", "from", "rev"}, P::Present),
                      previewRouter));
  auto previewStep = all({"neid"}, P::Required);
  previewStep.push_back({"rev", P::Optional});
  previewStep.push_back({"previewType", P::Optional});
  table.push_back(row("preview.file", "GET", "/preview/file", previewStep, previewFile));
  table.push_back(
      row("preview.stat", "GET", "/preview/stat", all({"neid"}, P::Required), previewStat));
  table.push_back(row(
      "video_stat", "GET", "/video_stat",
      all({"path", "path_type", "from", "neid", "prifix_neid", "rev", "type", "root"}, P::Present),
      videoState));
  // A thumbnail's address names the picture more ways and its size.
  auto routed = all({"type", "root", "path", "path_type", "neid", "rev"}, P::Present);
  for (const char* key : {"prefix_neid", "from", "hash", "width", "height", "preview_agent", "nsid"})
    routed.push_back({key, P::Optional});
  auto router = row("preview_router", "GET", "/preview_router", routed, previewRoute);
  router.csrfAnywhere = true;
  table.push_back(router);
  // The stream the router points to, outside the API: its token opens it,
  // no session.
  auto stream = row("media.stream", "GET", "/media/stream", {{"rev", P::Optional}, {"token", P::Required}},
                    mediaStream, true);
  stream.version = 0;
  stream.needsSession = false;
  stream.csrf = false;
  table.push_back(stream);
  table.push_back(row("av_stat", "GET", "/av_stat",
                      all({"neid", "nsid", "hash", "rev"}, P::Optional), mediaPreviewState));
  table.push_back(row("third_party.edit", "POST", "/third_party/edit",
                      all({"neid", "third_party_uid"}, P::Required), onlineEditing));
  // Without a neid: the user's own state; with one, the JSON list of files.
  table.push_back(row("odc.user.managed", "GET", "/odc/user/managed",
                      {{"neid", P::Optional, V::jsonArray()}}, odcManaged));
  // The data-loss-prevention check of a download: the JSON list of neids.
  table.push_back(
      row("dlp.check", "POST", "/dlp/check", {{"neids", P::Required, V::jsonArray()}}, dlpCheck));

  table.push_back(row("pkg.router", "GET", "/pkg/router", all({"neid", "path_type"}, P::Present),
                      packageRouter));
  // The listing address the request layer builds, fetched as it stands. A
  // password never goes into a URL: a protected archive is listed by the
  // form.
  auto listing = all({"neid", "nsid", "path_type", "order_by", "offset", "limit"}, P::Required);
  listing.push_back({"sort", P::Required, V::oneOf({"asc"})});
  auto urlListing = listing;
  urlListing.push_back({"password", P::Absent});
  table.push_back(row("pkg.meta.url", "GET", "/pkg/task/create/meta", urlListing, packageListing));
  // Each task of the archive family is created by one form and polled by
  // another that names the task alone.
  const std::vector<RefParameter> poll = {{"task_id", P::Required}};
  auto postedListing = listing;
  postedListing.push_back({"password", P::Optional});
  postedListing.push_back({"dir_path", P::Optional});
  table.push_back(row("pkg.meta", "POST", "/pkg/task/create/meta", postedListing, packageListing));
  table.push_back(row("pkg.meta", "POST", "/pkg/task/create/meta", poll, packageListing));
  auto preview = all({"pkg_id", "entry_id"}, P::Required);
  for (const char* key : {"neid", "nsid", "password", "path_type", "prefix_neid"}) {
    preview.push_back({key, P::Optional});
  }
  table.push_back(row("pkg.preview", "POST", "/pkg/task/create/preview", preview, packagePreview));
  table.push_back(row("pkg.preview", "POST", "/pkg/task/create/preview", poll, packagePreview));
  // The archive manager's generic creation, by either method: the archive
  // by neid, its entries as "paths".
  auto generic = all({"neid", "path_type", "prefix_neid", "password", "pkg_t"}, P::Present);
  generic.push_back({"paths", P::Optional});
  auto extract = all({"pkg_id", "neid", "nsid"}, P::Required);
  for (const char* key : {"path_type", "prefix_neid", "password"}) {
    extract.push_back({key, P::Optional});
  }
  extract.push_back({"paths", P::Optional, V::jsonArray()});
  table.push_back(row("pkg.extract", "POST", "/pkg/task/create/extract", extract, packageExtract));
  table.push_back(row("pkg.extract", "POST", "/pkg/task/create/extract", poll, packageExtract));
  table.push_back(row("pkg.extract", "POST", "/pkg/task/create/extract", generic, packageExtract));
  auto download = all({"pkg_id", "neid", "nsid", "path_type"}, P::Required);
  download.push_back({"entry_id", P::Required, V::joined(V::text())});
  for (const char* key : {"from", "prefix_neid", "password"}) {
    download.push_back({key, P::Optional});
  }
  table.push_back(row("pkg.dl", "POST", "/pkg/task/create/dl", download, packageDownload));
  table.push_back(row("pkg.dl", "POST", "/pkg/task/create/dl", poll, packageDownload));
  table.push_back(row("pkg.dl", "POST", "/pkg/task/create/dl", generic, packageDownload));
  // By GET the generic creation still sends the password's key, empty.
  table.push_back(row("pkg.extract.get", "GET", "/pkg/task/create/extract", generic,
                      [](RefCall& call) { return refuseQueryPassword(call, packageExtract); }));
  table.push_back(row("pkg.dl.get", "GET", "/pkg/task/create/dl", generic,
                      [](RefCall& call) { return refuseQueryPassword(call, packageDownload); }));
  table.push_back(row("pkg.task.info", "GET", "/pkg/task/info", {}, taskInfo, true));
  // The first step of an entry's preview lies outside the API, as the
  // service hands it out; the session's cookie opens it.
  auto entryPreviewStep = row("preview.pkg", "GET", "/v/preview/pkg", {}, packagePreviewStep, true);
  entryPreviewStep.version = 0;
  entryPreviewStep.csrf = false;
  table.push_back(entryPreviewStep);
  table.push_back(row("preview.pkg.stat", "GET", "/preview/pkg/stat", all({"pkg_id", "entry_id"}, P::Required),
                      packagePreviewStat));
  auto legacyMeta = all({"pkg_id", "dir_path"}, P::Required);
  legacyMeta.push_back({"offset", P::Optional, V::count()});
  legacyMeta.push_back({"round", P::Optional, V::count()});
  table.push_back(row("pkg.legacy.meta", "GET", "/pkg/legacy/meta", legacyMeta, legacyListing));
  table.push_back(row("pkg.legacy.task", "GET", "/pkg/legacy/task",
                      {{"id", P::Required}, {"round", P::Optional, V::count()}}, legacyTask));
  auto legacyPreviewKeys = all({"pkg_id", "entry_id"}, P::Required);
  legacyPreviewKeys.push_back({"round", P::Optional, V::count()});
  legacyPreviewKeys.push_back({"password", P::Optional});
  table.push_back(row("pkg.legacy.preview", "GET", "/pkg/legacy/preview", legacyPreviewKeys, legacyPreview));
  auto entryAddress = all({"pkg_id", "entry_id"}, P::Required);
  entryAddress.push_back({"password", P::Optional});
  table.push_back(row("pkg.entry.dl", "POST", "/pkg/entry/dl", entryAddress, packageEntryAddress));
  // The address the service hands out stands for itself: no session.
  // The public cloud's addresses carry a version, and the client adds its
  // choices (a share link's download also its confirmation, so that tests
  // can hand one of these addresses out as a link's).
  std::vector<RefParameter> contentKeys;
  for (const char* key : {"v", "with_child", "password"}) contentKeys.push_back({key, P::Optional});
  contentKeys.push_back({"confirm", P::Optional, V::oneOf({"yes"})});
  auto content = row("pkg.entry.content", "GET", "/pkg/entry/content", contentKeys, packageEntryContent, true);
  content.needsSession = false;
  content.csrf = false;
  table.push_back(content);
  auto folderItems = all({"pkg_id"}, P::Required);
  for (const char* key : {"dir_path", "with_child", "password"}) folderItems.push_back({key, P::Optional});
  auto items = row("pkg.folder.items", "GET", "/pkg/folder/items", folderItems, packageFolderItems);
  items.needsSession = false;
  items.csrf = false;
  table.push_back(items);

  table.push_back(row("auth.privilege.list", "GET", "/auth/privilege/list",
                      all({"limit"}, P::Present), privilegeList));
  // The older grant list, then the private edition's.
  auto olderGrants = all({"neid", "path_type"}, P::Present);
  olderGrants.push_back({"with_profile", P::Required, V::flag()});
  table.push_back(
      row("auth.list_by_resource", "GET", "/auth/list_by_resource", olderGrants, grantList, true));
  auto grants = all({"path_type", "neid", "from", "prefix_neid", "team_id", "nsid"}, P::Optional);
  grants.push_back({"agent_type", P::Optional, V::oneOf({"user", "team", "all"})});
  grants.push_back({"with_parent", P::Required, V::boolean()});
  table.push_back(
      row("auth.list_by_resource", "GET", "/auth/list_by_resource", grants, grantList, true));
  // The older batch sends a part of the private edition's keys.
  // Either saves on the resource its neid names.
  auto batch = all({"path_type", "from", "prefix_neid", "nsid"}, P::Optional);
  batch.push_back({"neid", P::Required});
  batch.push_back({"entry_infos", P::Optional, V::jsonArray()});
  batch.push_back({"delete_json", P::Optional, V::jsonArray()});
  table.push_back(
      row("auth.batch_create", "POST", "/auth/batch_create/datahalvex", batch, grantBatch, true));
  const RefValue holder = V::oneOf({"user", "team", "all"});
  // The older search, then the private edition's with its filter flags.
  table.push_back(row("user_team.search", "GET", "/user_team/search",
                      {{"keyword", P::Present},
                       {"num_each_page", P::Required, V::count()},
                       {"type", P::Present, holder}},
                      userTeamSearch));
  std::vector<RefParameter> search = {{"keyword", P::Present},
                                      {"page_num", P::Required, V::count()},
                                      {"num_each_page", P::Required, V::count()},
                                      {"type", P::Present, holder}};
  for (const char* key : {"is_filter_master", "is_contain_safety", "is_contain_business",
                          "is_contain_admin", "is_allow_self_cloud", "is_allow_ent_cloud"}) {
    search.push_back({key, P::Required, V::flag()});
  }
  table.push_back(row("user_team.search", "GET", "/user_team/search", search, userTeamSearch));
  std::vector<RefParameter> members = {{"page_num", P::Required, V::count()},
                                       {"num_each_page", P::Required, V::count()},
                                       {"keyword", P::Present}};
  for (const char* key : {"sort_by_name", "sort_by_email", "sort_by_ctime", "is_allow_self_cloud",
                          "is_allow_ent_cloud"}) {
    members.push_back({key, P::Required, V::flag()});
  }
  table.push_back(
      row("user.list_for_pages", "GET", "/user/list_for_pages", members, userListForPages));
  table.push_back(row("comment.check_whether_auth", "POST", "/comment/check_whether_auth",
                      all({"pushId", "neid", "nsid"}, P::Required), checkWhetherAuth));
}

}  // namespace qktest

/*
 * Answers listing, search, version, batch, template, favorite and recent-record requests of a test
 * server, working on JSON values kept under names such as "files" and "changes" in the server's
 * state. A handler reads its parameters, takes a copy with state() or edits in place inside an
 * updateState() callback, and wraps the outcome in a RefReply. Callbacks that may refuse return
 * null or an object with "error", and the handler turns that into a status once the callback is
 * over. Batch requests are brought to one private form and run by runBatch, either at once or at
 * the last poll of a stored task. The table built near the end ties handlers to methods, paths and
 * parameter rules, and the functions after the inner namespace are the way in for other sources.
 */
#include "testing/refserver/RefEndpointsListing.h"

#include <algorithm>
#include <ctime>
#include <cctype>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

// Named, not anonymous: the sources of this folder are compiled together.
namespace listing_rows {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

// Sets the body alone and leaves the status as RefReply starts out; refusals go through
// RefReply::error instead.
RefReply replyWith(json body) {
  RefReply reply;
  reply.body = std::move(body);
  return reply;
}

// An absent parameter and an empty one look the same here. Handlers that must tell them apart,
// such as search with "query" or createFolder with "targetPath", ask request.parameter themselves.
std::string param(RefCall& call, const char* key) {
  return call.request.parameter(key).value_or("");
}

// The fallback covers an absent or empty parameter only. Other text goes through atoll, which
// reads leading digits and gives 0 where there are none, so "12x" is 12 and "abc" is 0, not the
// fallback.
long long number(RefCall& call, const char* key, long long fallback) {
  const auto text = call.request.parameter(key);
  if (!text || text->empty()) return fallback;
  return std::atoll(text->c_str());
}

// The counter is read and raised within one updateState call, and the id is built from the value
// that call returns. A counter not yet in the state, or not a number, starts at 100, so the first
// batch task is "task-100" and the next "task-101".
std::string nextId(RefServer& server, const char* counter, const char* prefix) {
  json next = server.updateState(counter, [](json& value) {
    value = value.is_number() ? value.get<long long>() + 1 : 100;
    return value;
  });
  return prefix + std::to_string(next.get<long long>());
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name. The
// root "/" has the empty name.
std::string baseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// "/a/b" gives "/a". An entry directly under the root, the root itself and a text without a slash
// all give "/", so climbing from any path ends at the root and not at an empty string.
std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Works byte by byte, so the result is as long as the text given. marked and searchHits depend on
// that: they search the lowered copy and use the positions found to cut the original.
std::string lower(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char may hold, hence
  // the unsigned parameter.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Strict: a folder is not below itself. The slash added to the folder keeps "/ab" from counting as
// below "/a"; the root needs its own case because "/" with another slash would match no normal
// path. Both arguments are paths, not tree keys, so callers strip keys with refKeyPath first.
bool isBelow(const std::string& folder, const std::string& path) {
  if (path == folder) return false;
  return folder == "/" ? path.starts_with("/") : path.starts_with(folder + "/");
}

// The tree key of the entry with the neid.
std::optional<std::string> keyOfNeid(const json& files, const std::string& neid) {
  // Scans the whole tree and takes the first match in key order, in whatever space it lies and
  // whether deleted or not, so callers test those themselves. An empty neid equals the default of
  // an entry that has none, which is why listing, fileExists and fileTarget check for it before
  // calling.
  for (const auto& [path, file] : files.items()) {
    if (file.value("neid", "") == neid) return path;
  }
  return std::nullopt;
}

// Every change bumps the cursor; the delta answers the paths changed after
// the cursor it is given.
void noteChange(RefServer& server, const std::string& path) {
  // The log's length serves as the cursor, so entries are appended and not removed or merged here:
  // dropping one would shift the positions that cursors already handed out refer to. A path
  // changed twice stands in it twice.
  server.updateState("changes", [&](json& changes) {
    if (!changes.is_array()) changes = json::array();
    changes.push_back(path);
    return json();
  });
}

// The metadata listing: the folder (by URL path, or under "root" by the
// "path" or "neid" key), its children page by page in the asked order.
RefReply listing(RefCall& call) {
  // One copy of the tree serves the whole request, so the lookup, the sorting and the rows agree
  // with each other.
  const json files = call.server.state("files");
  std::string path = normalised(call.filePath);
  const std::string space = param(call, "path_type");
  const std::string neid = param(call, "neid");
  std::optional<std::string> key;
  bool byNeid = false;
  // Under "/root" the target comes in the parameters, and a neid wins over a path: if the neid
  // matches nothing, the answer is 404 at once and "path" is not tried.
  if (path == "/root") {
    if (!neid.empty()) {
      key = keyOfNeid(files, neid);
      if (!key) return RefReply::error(404, "file not found", neid);
      byNeid = true;
    } else {
      path = normalised(param(call, "path"));
    }
  }
  // Already set when "/root" was asked by neid. The other forms go by path in the space asked for,
  // and the scan by neid below comes into play only when this lookup fails.
  if (!key) key = refFindKey(files, path, space, neid);
  // A node moved or renamed since is found by its neid.
  if (!key && !neid.empty()) key = keyOfNeid(files, neid);
  if (!key) {
    // An entry of another space is not found there.
    return refFindKey(files, path, "") ? RefReply::error(404, "specified path not found", path)
                                       : RefReply::error(404, "file not found", path);
  }
  // A lookup by neid may land on another path than the one requested. From here on the path is
  // that of the entry found, because the child test below compares against it.
  path = refKeyPath(*key);
  // Reading a const json by key requires the key to exist; this one was found in the same copy of
  // the tree.
  const json& folder = files[*key];
  const bool withDeleted = param(call, "include_deleted") == "true";
  if (folder.value("is_deleted", false) && !withDeleted) {
    // What a real server says of an entry that was there and went.
    return byNeid ? RefReply::error(404, "nameentry_not_exist", path)
                  : RefReply::error(404, "source not found", path);
  }
  // keyOfNeid takes no account of spaces, so the entry it found may belong to another one than the
  // request names.
  if (!refInSpace(folder, space)) return RefReply::error(404, "specified path not found", path);
  // Each space lists its own entries; one without a space (the root, a
  // test's plain tree) shows in all, as an entry of the space asked for.
  auto inSpace = [&space](json entry, const json& file) {
    if (!space.empty() && !file.contains("path_type")) entry["path_type"] = space;
    return entry;
  };
  // The reply is the entry's own JSON, to which the children are added later under "content".
  RefReply reply = replyWith(inSpace(entryJSON(*key, folder), folder));
  // A file, or a folder asked with "list" set to "false", ends here with no "content" at all,
  // which differs from the empty list of an empty folder.
  if (!folder.value("is_dir", false) || param(call, "list") == "false") return reply;
  std::vector<std::string> children;
  // The pickers ask for folders alone.
  const bool foldersOnly = param(call, "content_type") == "dir";
  // Only direct children are taken, and only their keys: the comparator below looks the fields up
  // in the tree, so sorting moves short strings and not whole entries.
  for (const auto& [child, file] : files.items()) {
    if (isChild(path, refKeyPath(child)) && (withDeleted || !file.value("is_deleted", false)) &&
        (!foldersOnly || file.value("is_dir", false)) && refInSpace(file, space)) {
      children.push_back(child);
    }
  }
  // Any order other than "size" or "mtime", an empty one included, sorts by name with letter case
  // ignored. The sort is stable, so equal entries stay in key order.
  const std::string order = param(call, "orderby");
  std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
    if (order == "size") return files[a].value("bytes", 0LL) < files[b].value("bytes", 0LL);
    if (order == "mtime") {
      // A test's state may give the time as a number; the demo's entries
      // carry their stamp, "YYYY-MM-DD HH:MM:SS", whose text sorts as its time.
      if (files[a].contains("mtime") || files[b].contains("mtime"))
        return files[a].value("mtime", 0LL) < files[b].value("mtime", 0LL);
      return files[a].value("modified", "") < files[b].value("modified", "");
    }
    return lower(baseName(a)) < lower(baseName(b));
  });
  // Turning the sorted list round also turns the ties: "A.txt" and "a.txt" count as equal by name
  // and come in that order ascending, but as "a.txt", "A.txt" descending.
  if (param(call, "sort") == "desc") std::reverse(children.begin(), children.end());
  // A negative offset is raised to 0, since the loop below uses it as the first index.
  const long long offset = std::max(0LL, number(call, "offset", 0));
  long long limit = number(call, "limit", 100000);
  // A server that hands out fewer rows than asked; "total" tells the rest.
  if (call.server.replyForm() == RefReplyForm::ShortPages) limit = std::min(limit, kRefShortPage);
  json content = json::array();
  // With 5 children, offset 2 and limit 2, rows 2 and 3 go out. An offset past the end, or a limit
  // of 0, gives an empty list and no error.
  for (long long i = offset; i < static_cast<long long>(children.size()) && i < offset + limit; ++i) {
    const auto& child = children[static_cast<size_t>(i)];
    const json& file = files[child];
    content.push_back(inSpace(entryJSON(child, file), file));
    // A hostile listing: the child shown under another path.
    if (file.contains(kRefListedPathKey)) content.back()["path"] = file[kRefListedPathKey];
  }
  // Both totals count the children left after filtering, not the rows of this page. That is how a
  // caller learns that more rows follow a short page.
  reply.body["content"] = content;
  reply.body["total"] = children.size();
  reply.body["total_size"] = children.size();
  return reply;
}

// The cursor is an index into the change log. With 5 changes noted and cursor "3", changes 3 and 4
// are looked at and the new cursor is "5". Without a cursor the whole log is read and "reset" is
// true.
RefReply delta(RefCall& call) {
  const std::string path = normalised(call.filePath);
  const json changes = call.server.state("changes");
  const json files = call.server.state("files");
  const size_t total = changes.is_array() ? changes.size() : 0;
  const std::string cursorText = param(call, "cursor");
  const size_t cursor = cursorText.empty() ? 0 : static_cast<size_t>(std::atoll(cursorText.c_str()));
  json entries = json::array();
  for (size_t i = cursor; i < total; ++i) {
    const std::string changed = changes[i];
    // Changes outside the asked folder are passed over, yet the cursor returned still moves beyond
    // them, so they are not looked at again.
    if (changed != path && !isBelow(path, changed)) continue;
    // The entry is looked up in the present tree, not as it was when the change was noted. A path
    // that has no entry now is paired with null, and one changed twice since the cursor appears
    // twice with the same present state.
    const auto key = refFindKey(files, changed, param(call, "path_type"));
    entries.push_back(key ? json::array({changed, entryJSON(*key, files[*key])}) : json::array({changed, nullptr}));
  }
  // Everything after the cursor goes out in one reply, so "has_more" stays false.
  return replyWith({{"entries", entries},
                    {"cursor", std::to_string(total)},
                    {"has_more", false},
                    {"reset", cursorText.empty()},
                    {"count", entries.size()}});
}

// The non-deleted entries below the folder whose names hold the text.
json hitsBelow(const json& files, const std::string& folder, const std::string& space, const std::string& text) {
  // An empty text is found at the start of every name, so it selects every entry that passes the
  // other tests.
  json hits = json::array();
  for (const auto& [key, file] : files.items()) {
    const std::string path = refKeyPath(key);
    if (!isBelow(folder, path) || file.value("is_deleted", false) || !refInSpace(file, space)) continue;
    // Only the last component is compared: the text "docs" finds "/x/docs" but not "/docs/a.txt".
    if (lower(baseName(path)).find(lower(text)) == std::string::npos) continue;
    hits.push_back(entryJSON(path, file));
  }
  return hits;
}

// The reply is the folder's own entry with the hits added as "content", the same shape as a
// listing.
RefReply search(RefCall& call) {
  const std::string path = normalised(call.filePath);
  const json files = call.server.state("files");
  const std::string space = param(call, "path_type");
  const auto key = refFindKey(files, path, space);
  if (!key) return RefReply::error(404, "file not found", path);
  json reply = entryJSON(*key, files[*key]);
  // Asks for the parameter itself because absent and empty differ here: without "query" there are
  // no hits, while an empty one matches everything below the folder.
  reply["content"] = call.request.parameter("query") ? hitsBelow(files, path, space, param(call, "query"))
                                                     : json::array();
  return replyWith(reply);
}

// Every occurrence of the query (letter case ignored) wrapped in the tag.
std::string marked(const std::string& text, const std::string& query, const std::string& tag) {
  // An empty needle would be found at the current position each time without moving on, and the
  // loop below would not end.
  if (query.empty()) return text;
  const std::string lowered = lower(text);
  const std::string needle = lower(query);
  std::string out;
  size_t from = 0;
  // For "Plan plan.txt" and the query "plan" the matches are at 0 and 5. Each is cut from the
  // original text, so the first keeps its capital letter, and the remaining ".txt" is added by the
  // final return.
  for (size_t at = lowered.find(needle); at != std::string::npos; at = lowered.find(needle, from)) {
    out += text.substr(from, at - from) + "<" + tag + ">" + text.substr(at, query.size()) + "</" +
           tag + ">";
    // The search resumes after the whole match, so matches do not overlap: "aaa" with the query
    // "aa" has just its first two letters wrapped.
    from = at + query.size();
  }
  return out + text.substr(from);
}

// The search's edition: its list and next-page keys, its mark and name key.
struct SearchForm {
  // Fixed by the handler and not read from the server's edition: ftsSearch sets false and
  // fullTextSearch true, so each path keeps its own reply form.
  bool isPrivate;
  // These strings are the keys of the reply as sent, spelling included, and pageOf uses them as
  // given.
  const char* listKey() const { return isPrivate ? "entrys" : "content"; }
  const char* nextKey() const { return isPrivate ? "next_index" : "next_offset"; }
  const char* tag() const { return isPrivate ? "em" : "mark"; }
};

// The entries at any depth below the folder, in its space when one is
// named, whose names, or with the content flag their texts ("content" of the
// state), hold the query, in path order, as hits with the matches marked.
// The client always names the folder's exact path ("is_exact_path"): that
// fixes where the search starts, not how deep it goes.
json searchHits(const json& files, const std::string& folder, const std::string& query,
                bool withContent, const std::string& space, const SearchForm& form) {
  // Entries are visited in the order of the tree's keys, and pageOf later cuts that list by index.
  // As long as the tree stays the same, successive pages therefore neither repeat nor skip a hit.
  json hits = json::array();
  const std::string needle = lower(query);
  for (const auto& [key, file] : files.items()) {
    const std::string path = refKeyPath(key);
    if (!isBelow(folder, path) || file.value("is_deleted", false) || !refInSpace(file, space)) continue;
    const std::string name = baseName(path);
    const std::string text = file.value("content", "");
    // An empty query is found at position 0 of every name, so every entry that passed the filter
    // above becomes a hit.
    const bool inName = lower(name).find(needle) != std::string::npos;
    // npos stands both for "no match in the text" and for "texts were not asked for". The later
    // steps need no second look at the flag, and a hit found by name alone gets no "context".
    const size_t inText = withContent ? lower(text).find(needle) : std::string::npos;
    if (!inName && inText == std::string::npos) continue;
    json hit = entryJSON(path, file);
    // The default is a json value, so the stored one is passed on in whatever type the state gave
    // it.
    hit["access_mode"] = file.value("access_mode", json(0));
    hit["delivery_code"] = file.value("delivery_code", "");
    hit["is_shared"] = file.value("is_shared", false);
    // The two forms differ in the fields of a hit too: the marked name is "title" in one and
    // "filename" in the other, each with its own extra fields and defaults for entries that lack
    // them.
    if (form.isPrivate) {
      hit["title"] = marked(name, query, form.tag());
      hit["is_bookmark"] = file.value("is_bookmark", false);
      hit["bookmark_id"] = file.value("bookmark_id", "");
      hit["labels"] = file.value("labels", json::array());
      hit["is_open_wps_edit"] = file.value("is_open_wps_edit", false);
    } else {
      hit["filename"] = marked(name, query, form.tag());
      hit["tags"] = file.value("tags", "");
      hit["folder_dc_type"] = file.value("folder_dc_type", 0);
    }
    if (inText != std::string::npos) {
      // Some words either side of the match.
      size_t from = inText > 20 ? inText - 20 : 0;
      // From the start of a word.
      if (from > 0) {
        // With a match at 30 the excerpt would start at 10. If the next blank is at 13 it starts
        // at 14 instead; if no blank lies before the match, it starts at the match itself. The
        // match is thus never cut off at the front.
        const size_t blank = text.find(' ', from);
        from = blank != std::string::npos && blank < inText ? blank + 1 : inText;
      }
      // The start lies at most 20 bytes before the match, so 60 bytes beyond the needle's length
      // leave at least 40 after it, or all that remains of a shorter text.
      hit["context"] = marked(text.substr(from, needle.size() + 60), query, form.tag());
    }
    hits.push_back(hit);
  }
  return hits;
}

// Cuts one page out of a finished list, under key names the caller chooses. With 45 hits, offset
// 20 and limit 20, rows 20 to 39 go out, "has_more" is true and the next index is 40.
RefReply pageOf(const json& hits, long long offset, long long limit,
               const char* listKey = "content", const char* nextKey = "next_index") {
  json page = json::array();
  for (long long i = std::max(0LL, offset); i < static_cast<long long>(hits.size()) && i < offset + limit; ++i) {
    page.push_back(hits[static_cast<size_t>(i)]);
  }
  // The next index is held to the number of hits: the page at offset 40 of 45 gives 45 and not 60,
  // and "has_more" turns false.
  return replyWith({{listKey, page},
                    {"total", hits.size()},
                    {"has_more", offset + limit < static_cast<long long>(hits.size())},
                    {nextKey, std::min<long long>(offset + limit, hits.size())}});
}

// The public cloud decides the page size itself.
constexpr long long kPublicSearchPage = 20;

RefReply ftsSearch(RefCall& call) {
  const json files = call.server.state("files");
  const SearchForm form{false};
  // The folder is not looked up first, so a path with nothing below it gives an empty page, where
  // fullTextSearch answers 404 for an unknown folder.
  json hits = searchHits(files, normalised(param(call, "path")), param(call, "query"),
                         param(call, "with_fts") == "true", param(call, "path_type"), form);
  // The page size is fixed here, and a "limit" in the request is not read.
  return pageOf(hits, number(call, "offset", 0), kPublicSearchPage, form.listKey(), form.nextKey());
}

RefReply fullTextSearch(RefCall& call) {
  const json files = call.server.state("files");
  const std::string folder = normalised(call.filePath);
  // Checks that the folder exists in the space asked for, since searchHits compares paths alone
  // and would simply find nothing.
  if (!refFindKey(files, folder, param(call, "path_type"))) return RefReply::error(404, "file not found", folder);
  const SearchForm form{true};
  json hits = searchHits(files, folder, param(call, "query"), param(call, "with_content") == "true",
                         param(call, "path_type"), form);
  // The index a reply carries is the one the next request sends: 45 hits at the default limit of
  // 20 are read with 0, 20 and 40.
  return pageOf(hits, number(call, "next_index", 0), number(call, "limit", 20), form.listKey(),
                form.nextKey());
}

RefReply fileExists(RefCall& call) {
  const json files = call.server.state("files");
  std::optional<std::string> found;
  // A neid that is given decides alone; when it matches nothing, the path is not tried. With
  // neither parameter nothing is found, and the answer is false with an empty path.
  if (const auto neid = call.request.parameter("neid"); neid && !neid->empty()) {
    found = keyOfNeid(files, *neid);
  } else if (const auto path = call.request.parameter("path")) {
    found = refFindKey(files, normalised(*path), param(call, "path_type"));
  }
  // The test of "found" must come first, because an empty optional has no key to read. A deleted
  // entry counts as not existing, though its path is still returned.
  const bool exists = found && !files[*found].value("is_deleted", false);
  return replyWith({{"exist", exists}, {"path", found ? refKeyPath(*found) : ""}});
}

// Marks the entry and everything below it deleted or not.
RefReply markDeleted(RefCall& call, bool deleted) {
  const std::string path = normalised(call.filePath);
  // The callback has three outcomes: null for a missing entry or the root, an object with "error"
  // for a read-only one, and otherwise the entry as it stands after marking.
  json entry = call.server.updateState("files", [&](json& files) -> json {
    const auto key = refFindKey(files, path, param(call, "path_type"), param(call, "neid"));
    if (path == "/" || !key) return json();
    if (files[*key].value("read_only", false)) return {{"error", 403}};
    // The entry's own space is used for the entries below it, because the request may have named
    // none.
    const std::string space = files[*key].value("path_type", "");
    // Only the flag changes. Content and history stay in the state, so the undelete row can use
    // this same method with false.
    for (auto& [child, file] : files.items()) {
      if (refWithin(child, file, path, space)) file["is_deleted"] = deleted;
    }
    return entryJSON(*key, files[*key]);
  });
  if (entry.is_null()) return RefReply::error(404, "file not found", path);
  if (entry.contains("error")) return RefReply::error(403, "permission denied", path);
  // Noted after both refusals, so a call that changed nothing leaves the log alone. One line for
  // the top path stands for all that lies below it.
  noteChange(call.server, path);
  return replyWith(entry);
}

// Defined further down with the other batch work; batchPurge needs them earlier.
json removeAll(RefServer& server, const json& request);
bool validBatch(const std::string& kind, const json& request);

RefReply batchPurge(RefCall& call) {
  // With exceptions switched off, bad JSON gives a discarded value and does not throw. That value
  // is not an object, so validBatch refuses it along with input of the wrong shape.
  json request = json::parse(param(call, "json"), nullptr, false);
  if (!validBatch("delete", request)) return RefReply::error(400, "invalid json", "json");
  // Runs at once in every case: unlike batchDelete, a purge neither becomes a task nor asks about
  // shared entries.
  json result = removeAll(call.server, request);
  return replyWith({{"success", result["success"]}, {"failed", result["failed"]}});
}

// A version as the lists send it: the entry of that revision.
json versionJSON(const std::string& path, const json& file) {
  json version = entryJSON(path, file);
  // An entry without "rev_index" counts as its first revision. The index makes the label shown, 3
  // giving "v3", while requests name a revision by its "rev", such as "r3".
  const int index = file.value("rev_index", 1);
  version["version"] = "v" + std::to_string(index);
  version["user"] = file.value("user", "Demo");
  // A stored "op" wins, which is how a revision made by restore shows as "restore". Otherwise the
  // first revision is a creation and later ones are updates.
  version["op"] = file.value("op", index == 1 ? "create" : "update");
  version["milestone"] = file.value("milestone", 0);
  version["milestone_desc"] = file.value("milestone_desc", "");
  version["comment"] = file.value("comment", "");
  version["isvirus"] = file.value("isvirus", 0);
  if (file.contains("modified")) version["modified"] = file["modified"];
  return version;
}

// Newest first: the current revision, then the history.
json versionsOf(const json& file, const std::string& path) {
  // Uses json::array so that a single version still makes a list of one.
  json versions = json::array({versionJSON(path, file)});
  // The history is kept oldest first, as restore appends to it, so it is walked backwards: with r1
  // and r2 in the history and r3 current, the result is r3, r2, r1.
  const json history = file.value("history", json::array());
  for (auto it = history.rbegin(); it != history.rend(); ++it) versions.push_back(versionJSON(path, *it));
  return versions;
}

// Gives the tree key of the file a version request means. A neid wins and is not followed by a try
// at the path; the space matters for the path alone, as a neid is looked for in every space.
std::optional<std::string> fileTarget(RefCall& call, const json& files) {
  if (const auto neid = call.request.parameter("neid"); neid && !neid->empty()) {
    return keyOfNeid(files, *neid);
  }
  return refFindKey(files, normalised(call.filePath), param(call, "path_type"));
}

RefReply revisions(RefCall& call) {
  const json files = call.server.state("files");
  const auto path = fileTarget(call, files);
  // Folders are refused with the same 404 as missing entries.
  if (!path || files[*path].value("is_dir", false)) return RefReply::error(404, "file not found", call.filePath);
  json versions = versionsOf(files[*path], *path);
  // Zero, a negative number such as "-1" or no limit at all leaves the list whole.
  const long long limit = number(call, "rev_limit", 0);
  // Cut while the list is still newest first, so the newest versions are the ones kept. With r3,
  // r2, r1 and limit 2, r3 and r2 remain, and the public edition sends them as r2, r3. Reversing
  // before the cut would keep the oldest.
  if (limit > 0 && static_cast<long long>(versions.size()) > limit) versions.erase(versions.begin() + limit, versions.end());
  // The public cloud lists them oldest first.
  if (call.server.edition() == RefEdition::Public) {
    std::reverse(versions.begin(), versions.end());
    // The body is the bare array here, while the other edition wraps it in an object with the
    // total.
    return replyWith(versions);
  }
  return replyWith({{"content", versions}, {"total_size", versions.size()}});
}

RefReply revisionsForPage(RefCall& call) {
  const json files = call.server.state("files");
  const auto path = fileTarget(call, files);
  if (!path) return RefReply::error(404, "file not found", call.filePath);
  const json versions = versionsOf(files[*path], *path);
  // A page holds at least one row, so a size of 0 or less cannot make every page empty.
  const long long size = std::max(1LL, number(call, "num_each_page", 10));
  // Pages count from 0, as the client sends them.
  const long long index = std::max(0LL, number(call, "page_num", 0));
  json page = json::array();
  // Page 1 at size 10 covers versions 10 to 19. A page beyond the end is empty, and "total_size"
  // still gives the full count.
  for (long long i = index * size; i < static_cast<long long>(versions.size()) && i < (index + 1) * size; ++i) {
    page.push_back(versions[static_cast<size_t>(i)]);
  }
  return replyWith({{"content", page}, {"total_size", versions.size()}});
}

RefReply updateRevision(RefCall& call) {
  const std::string rev = param(call, "rev");
  const std::string neid = param(call, "neid");
  // The neid picks the file and "rev" picks the revision within it, the current one being tried
  // before the history. Null means that either was not found.
  json updated = call.server.updateState("files", [&](json& files) -> json {
    auto path = keyOfNeid(files, neid);
    if (!path) return json();
    json& file = files[*path];
    // Takes the revision by reference into the state, so the mark is stored and not just shown in
    // the reply. Any "milestone" other than "1" clears it, and the description is overwritten each
    // time.
    auto mark = [&](json& revision) {
      revision["milestone"] = param(call, "milestone") == "1" ? 1 : 0;
      revision["milestone_desc"] = param(call, "milestone_desc");
      return versionJSON(*path, revision);
    };
    // A file that was never given a "rev" counts as "r1", the same default restore uses.
    if (file.value("rev", "r1") == rev) return mark(file);
    if (file.contains("history")) {
      for (auto& old : file["history"]) {
        if (old.value("rev", "") == rev) return mark(old);
      }
    }
    return json();
  });
  if (updated.is_null()) return RefReply::error(404, "revision not found", rev);
  return replyWith(updated);
}

// Makes an earlier revision the newest one.
RefReply restore(RefCall& call) {
  const std::string path = normalised(call.filePath);
  const std::string rev = param(call, "rev");
  // The callback answers with the entry or with an "error" of 404 for a missing file or 409 for an
  // unknown revision, which are told apart after it returns.
  json restored = call.server.updateState("files", [&](json& files) -> json {
    const auto key = refFindKey(files, path, param(call, "path_type"));
    if (!key) return {{"error", 404}};
    json& file = files[*key];
    // With no revision named, or the current one, this is a plain undelete: the flag is cleared
    // and no new revision is made.
    if (rev.empty() || rev == file.value("rev", "r1")) {
      file["is_deleted"] = false;
      return entryJSON(path, file);
    }
    json history = file.value("history", json::array());
    auto old = std::find_if(history.begin(), history.end(),
                            [&](const json& h) { return h.value("rev", "") == rev; });
    if (old == history.end()) return {{"error", 409}};
    // Copied before the push below, since adding to the history may move its elements and leave
    // the iterator pointing nowhere.
    json next = *old;
    json current = file;
    // The history lives on the current revision alone. Left in the stored copy, each restore would
    // nest the whole earlier history inside itself.
    current.erase("history");
    history.push_back(current);
    // Numbering goes on from the current revision, not from the one brought back. Restoring r1
    // while r3 is current gives r4, with r1, r2 and r3 in the history.
    const int index = file.value("rev_index", 1) + 1;
    next["rev_index"] = index;
    next["rev"] = "r" + std::to_string(index);
    next["op"] = "restore";
    // The new revision is made now, whatever the old one's date.
    next["modified"] = refNowText();
    next["is_deleted"] = false;
    next["history"] = history;
    // The entry is replaced as a whole, not merged: it has the fields the old revision was stored
    // with plus those set above.
    file = next;
    return entryJSON(path, file);
  });
  if (restored.contains("error")) {
    return restored["error"] == 404 ? RefReply::error(404, "file not found", path)
                                    : RefReply::error(409, "revision not found", rev);
  }
  noteChange(call.server, path);
  return replyWith(restored);
}

// Adds an entry at the path below an existing folder (of the space the
// request names, unless the folder's key is given); 409 when one is there.
RefReply addEntry(RefCall& call, const std::string& path, json file,
                  const std::optional<std::string>& folderKey = std::nullopt) {
  const std::string sentSpace = param(call, "path_type");
  json made = call.server.updateState("files", [&](json& files) -> json {
    // createFromTemplate has already found the folder by its neid and passes the key; createFolder
    // leaves it out, and the parent is looked up by path.
    const auto parentKey = folderKey ? folderKey : refFindKey(files, parentOf(path), sentSpace);
    // The root cannot be added, and a parent that is a file counts as not found.
    if (path == "/" || !parentKey || !files[*parentKey].value("is_dir", false)) return {{"error", 404}};
    const json& parent = files[*parentKey];
    if (parent.value("read_only", false)) return {{"error", 403}};
    // A new entry has its folder's rights and space (a root's space is the
    // one the request names).
    const std::string space = parent.value("path_type", sentSpace);
    const std::string key = refKeyFor(files, path, space);
    // A deleted entry under the same key does not stand in the way: the assignment below replaces
    // it, history included.
    if (files.contains(key) && !files[key].value("is_deleted", false)) return {{"error", 409}};
    file["neid"] = std::to_string(2000 + files.size());
    file["modified"] = refNowText();
    // A right the caller set on the new entry is kept; otherwise the folder's is taken, if it has
    // one.
    if (parent.contains("access_mode") && !file.contains("access_mode")) file["access_mode"] = parent["access_mode"];
    if (!space.empty()) file["path_type"] = space;
    files[key] = file;
    return entryJSON(key, file);
  });
  // Refusals about the folder name the folder, while the 409 names the path that is taken.
  if (made.contains("error")) {
    if (made["error"] == 403) return RefReply::error(403, "permission denied", parentOf(path));
    return made["error"] == 404 ? RefReply::error(404, "file not found", parentOf(path))
                                : RefReply::error(409, "file exists", path);
  }
  noteChange(call.server, path);
  return replyWith(made);
}

RefReply createFolder(RefCall& call) {
  std::string path = normalised(call.filePath);
  // Checked only in the private edition and only when the parameter was sent. Both paths are
  // normalised before they are compared.
  if (call.server.edition() == RefEdition::Private && call.request.parameter("targetPath")) {
    // The private deployment names the folder by the key as well.
    if (normalised(param(call, "targetPath")) != path) return RefReply::error(400, "path mismatch", "targetPath");
  }
  return addEntry(call, path, {{"is_dir", true}, {"bytes", 0}});
}

// The categories as the server lists them; "templates" in the state
// replaces the default list.
RefReply templateInfos(RefCall& call) {
  const json stored = call.server.state("templates");
  // A stored list goes out as it is, so a test may give entries in any form it wants to see
  // answered. createFromTemplate reads the same list.
  if (stored.is_array()) return replyWith(stored);
  return replyWith(json::array(
      {{{"catagoryId", "c1"},
        {"catagoryName", "Documents"},
        {"templateList",
         json::array({{{"id", "t1"}, {"name", "Blank document.docx"}, {"bytes", 1024}, {"hash", "h1"},
                       {"isall", true}, {"ispublish", true}, {"accountId", "1"}, {"userId", "1"}},
                      {{"id", "t2"}, {"name", "Blank sheet.xlsx"}, {"bytes", 2048}, {"hash", "h2"},
                       {"isall", true}, {"ispublish", true}, {"accountId", "1"}, {"userId", "1"}}})}}}));
}

RefReply createFromTemplate(RefCall& call) {
  const std::string templateId = param(call, "templateid");
  bool known = false;
  // Reads the ids out of the list's own reply, so exactly the templates on offer are accepted,
  // whether they come from the default or from the state.
  const json listed = templateInfos(call).body;
  for (const auto& category : listed.is_array() ? listed : json::array()) {
    for (const auto& each : category.value("templateList", json::array())) known |= each.value("id", "") == templateId;
  }
  if (!known) return RefReply::error(404, "template not found", templateId);
  const std::string path = normalised(param(call, "filepath"));
  const json files = call.server.state("files");
  const auto folder = keyOfNeid(files, param(call, "folderNeid"));
  // Neid and path must name the same folder: for "/Projects/New.docx" the neid has to be that of
  // "/Projects".
  if (!folder || refKeyPath(*folder) != parentOf(path)) {
    return RefReply::error(404, "folder not found", param(call, "folderNeid"));
  }
  // Passing the key settles which folder is meant, and so the space of the new file; the path
  // alone could exist in several.
  return addEntry(call, path, {{"is_dir", false}, {"bytes", 0}, {"template", templateId}}, *folder);
}

// Moves or copies the entry under the key and everything below it in its
// space to the new path, in the space named (else its own), which takes it
// with all it holds.
json relocate(json& files, const std::optional<std::string>& fromKey, const std::string& to,
              const std::string& toSpace, bool keep) {
  // The root cannot be moved or copied and is answered like a missing entry.
  if (!fromKey || !files.contains(*fromKey) || refKeyPath(*fromKey) == "/") return {{"error", 404}};
  const std::string from = refKeyPath(*fromKey);
  const std::string fromSpace = files[*fromKey].value("path_type", "");
  const std::string space = toSpace.empty() ? fromSpace : toSpace;
  // Refuses a target equal to the source in the same space, and a folder sent below itself, as
  // "/a" to "/a/b". The same path in another space is a real change and passes.
  if ((to == from && space == fromSpace) || isBelow(from, to)) return {{"error", 400}};
  const auto folder = refFindKey(files, parentOf(to), space);
  if (!folder || !files[*folder].value("is_dir", false)) return {{"error", 404}};
  // The target folder must be writable in both cases. The source must be so only for a move, since
  // a copy leaves it as it is.
  if (files[*folder].value("read_only", false) || (!keep && files[*fromKey].value("read_only", false)))
    return {{"error", 403}};
  if (refFindKey(files, to, space)) return {{"error", 409}};
  // Entries are gathered here and put back after the loop; adding them to the tree during the walk
  // could make the loop meet its own results.
  std::vector<std::pair<std::string, json>> moved;
  for (auto it = files.begin(); it != files.end();) {
    if (refWithin(it.key(), it.value(), from, fromSpace)) {
      json file = it.value();
      // A copy is a new entry and gets a neid of its own, while a moved one keeps its neid. The
      // tree does not grow during the walk, so the count gathered keeps the numbers of one call
      // apart: with 12 entries, a folder of two files gives 3012, 3013 and 3014.
      if (keep) file["neid"] = std::to_string(3000 + files.size() + moved.size());
      if (!toSpace.empty()) file["path_type"] = toSpace;
      // Swaps the front of the path: with "/a" going to "/x/b", "/a/c.txt" becomes "/x/b/c.txt".
      // For the entry itself the rest is empty, so it lands exactly on the target.
      moved.emplace_back(to + refKeyPath(it.key()).substr(from.size()), std::move(file));
      if (!keep) {
        // erase returns the next element, so the step at the end of the loop has to be skipped or
        // that element would be missed.
        it = files.erase(it);
        continue;
      }
    }
    ++it;
  }
  // Folders before what they hold.
  std::sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string landed;
  for (auto& [path, file] : moved) {
    const std::string key = refKeyFor(files, path, file.value("path_type", space));
    // Remembers the key of the entry that was asked for, as distinct from those below it; the
    // reply and moveStamped need it.
    if (path == to) landed = key;
    files[key] = std::move(file);
  }
  return {{"key", landed}, {"entry", entryJSON(landed, files[landed])}};
}

// A move; one that keeps the folder is a rename, which changes the entry.
json moveStamped(json& files, const std::optional<std::string>& fromKey, const std::string& to,
                 const std::string& toSpace = {}) {
  json moved = relocate(files, fromKey, to, toSpace, false);
  if (moved.contains("error")) return moved;
  const std::string key = moved["key"];
  // relocate has refused an empty source key by now, so it can be read. "/a/x.txt" to "/a/y.txt"
  // is stamped with the present time; "/a/x.txt" to "/b/x.txt" keeps its old one.
  if (parentOf(refKeyPath(*fromKey)) == parentOf(to)) files[key]["modified"] = refNowText();
  // Built anew, because the entry relocate returned was made before the stamp.
  return entryJSON(key, files[key]);
}

// Expects a result that holds "error". Any status without a line of its own becomes 404.
RefReply errorOf(const json& result, const std::string& path) {
  const int status = result["error"];
  if (status == 409) return RefReply::error(409, "file exists", path);
  if (status == 400) return RefReply::error(400, "invalid destination", path);
  if (status == 403) return RefReply::error(403, "permission denied", path);
  return RefReply::error(404, "file not found", path);
}

// The key of the entry an item of a batch names by its "path" in its
// "path_type", or by its "neid".
std::optional<std::string> itemKey(const json& files, const json& item) {
  // Gives an empty string for an item that is no object, or for a field missing or of another
  // type, so an odd item leads to a failed lookup and not to an exception.
  auto text = [&item](const char* key) {
    const json value = item.is_object() ? item.value(key, json()) : json();
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  return refFindKey(files, normalised(text("path")), text("path_type"), text("neid"));
}

// The path of the first of the items whose entry is shared, "" for none.
std::string firstSharedPath(const json& files, const json& items) {
  // Looks at each named entry's own "shared" flag and not at what lies below it. Items that match
  // nothing are passed over here and left for the operation itself to report.
  for (const auto& item : items) {
    const auto key = itemKey(files, item);
    if (key && files[*key].value("shared", false)) return refKeyPath(*key);
  }
  return "";
}

// The refusal of an operation that would end a sharing the caller did not
// agree to end: the private deployment's bare status, the public cloud's
// code.
constexpr const char* kSharedRefusalMessage = "The items are shared; going on ends their sharing.";
// Both editions send the same message with the path, but the status differs: 412 for the private
// one, 403 for the public one. The std::string in the middle is needed because two character
// pointers cannot be added.
RefReply sharedRefusal(RefEdition edition, const std::string& path) {
  if (edition == RefEdition::Private) {
    return RefReply::error(412, "share_conflict", kSharedRefusalMessage + std::string(" ") + path);
  }
  return RefReply::error(403, "pre forbbdien for share",
                         kSharedRefusalMessage + std::string(" ") + path);
}

RefReply move(RefCall& call) {
  const std::string from = normalised(param(call, "from_path"));
  const std::string to = normalised(param(call, "to_path"));
  // Written in the shape of a batch item, so that firstSharedPath and itemKey can be used for a
  // single move as well.
  const json source = {{"path", from}, {"path_type", param(call, "from_path_type")}, {"neid", param(call, "from_neid")}};
  // Asked before anything is changed. When the caller agrees to end the sharing, the state is not
  // even read.
  if (param(call, "ignore_share") != "true" &&
      !firstSharedPath(call.server.state("files"), json::array({source})).empty()) {
    return sharedRefusal(call.server.options().edition, from);
  }
  // The source is looked up again in the tree being changed, not taken from the copy read for the
  // share check.
  json moved = call.server.updateState("files", [&](json& files) {
    return moveStamped(files, itemKey(files, source), to, param(call, "to_path_type"));
  });
  if (moved.contains("error")) return errorOf(moved, to);
  // Both ends are noted, so a delta of either folder reports the move.
  noteChange(call.server, from);
  noteChange(call.server, to);
  return replyWith(moved);
}

// The caller's {"from": [...], "to": {...}}: each entry into the folder.
// "a (1).txt", "a (2).txt"...: the first name of the entry the folder has
// free.
std::string freeCopyPath(const json& files, const std::string& folder, const std::string& space,
                         const std::string& name) {
  const size_t dot = name.rfind('.');
  // A dot at the very start is part of the name, so ".profile" becomes ".profile (1)". Only the
  // last dot counts: "a.tar.gz" becomes "a.tar (1).gz".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  // Starts at 1 and takes the first number free in that space. The tree is finite, so the loop
  // comes to an end.
  for (int n = 1;; ++n) {
    const std::string path =
        (folder == "/" ? "" : folder) + "/" + stem + " (" + std::to_string(n) + ")" + extension;
    if (!refFindKey(files, path, space)) return path;
  }
}

// Expects "from" to be an array and "to" an object. validBatch checks this for JSON sent by the
// caller, and manage builds its request in that form.
json relocateAll(RefServer& server, const json& request, bool copy) {
  const std::string folder = normalised(request["to"].value("path", ""));
  // A copy that would land on a name taken gets a free one instead when the
  // caller asks for it, and always beside its original.
  const bool autoRename = copy && request.value("auto_rename", false);
  json done = json::array();
  json failed = json::array();
  // An entry moved or copied into another space takes that space, with all
  // it holds.
  const std::string space = request["to"].value("path_type", "");
  for (const auto& item : request["from"]) {
    const std::string from = normalised(item.value("path", ""));
    std::string to = (folder == "/" ? "" : folder) + "/" + baseName(from);
    const bool inPlace = copy && parentOf(from) == folder;
    // Read afresh for each item, because the items before it have changed the tree. Two files
    // named "a.txt" copied from different folders with automatic renaming thus become "a.txt" and
    // "a (1).txt".
    const json files = server.state("files");
    const auto fromKey = itemKey(files, item);
    // The space in which the name must be free: the target's when one is named, else the item's
    // own. It stays empty for an unknown item, which relocate then refuses.
    const std::string landingSpace =
        !space.empty() || !fromKey ? space : files[*fromKey].value("path_type", "");
    // Copying "/d/a.txt" into "/d" gives "/d/a (1).txt". In the other cases a taken name is left
    // as it is, and relocate refuses it with 409.
    if ((autoRename || inPlace) && refFindKey(files, to, landingSpace)) {
      to = freeCopyPath(files, folder, landingSpace, baseName(from));
    }
    // Each item is an update of its own, so one refusal neither stops the rest nor undoes those
    // already done.
    json result = server.updateState("files", [&](json& all) {
      json landed = relocate(all, itemKey(all, item), to, space, copy);
      return landed.contains("error") ? landed : landed["entry"];
    });
    if (result.contains("error")) {
      // Called only for the code that goes with the status; the item's failure is listed and the
      // batch as a whole still answers normally.
      const RefReply refused = errorOf(result, from);
      failed.push_back({{"path", from},
                        {"status", result["error"]},
                        {"type", "error"},
                        {"code", refused.body.value("code", "")},
                        {"message", from}});
    } else {
      done.push_back(result);
      noteChange(server, to);
    }
  }
  return {{"success", done}, {"failed", failed}};
}

// The caller's {"pathes": [...]}: each entry and what lies below it goes.
json removeAll(RefServer& server, const json& request) {
  json removed = json::array();
  json failed = json::array();
  for (const auto& item : request["pathes"]) {
    const std::string path = normalised(item.value("path", ""));
    // The callback returns whether anything was removed. Entries leave the tree for good here,
    // history included, unlike markDeleted, which sets a flag.
    const bool gone = server
                          .updateState("files",
                                       [&](json& files) -> json {
                                         const auto key = itemKey(files, item);
                                         // The root is refused, and it is listed as failed with
                                         // the same code as an unknown entry.
                                         if (path == "/" || !key) return false;
                                         const std::string space = files[*key].value("path_type", "");
                                         for (auto it = files.begin(); it != files.end();) {
                                           // erase already yields the following element, so the
                                           // iterator is stepped only when the entry stays.
                                           if (refWithin(it.key(), it.value(), path, space))
                                             it = files.erase(it);
                                           else
                                             ++it;
                                         }
                                         return true;
                                       })
                          .get<bool>();
    if (gone) {
      removed.push_back(path);
      noteChange(server, path);
    } else {
      failed.push_back({{"type", "error"}, {"code", "file not found"}, {"message", path}});
    }
  }
  return {{"success", removed}, {"failed", failed}};
}

// A batch operation in the private form: {"kind": "copy" | "move" |
// "delete", "request": {...}}.
json runBatch(RefServer& server, const json& operation) {
  // Any kind other than "delete" and "copy" is treated as a move. queryTask passes its whole
  // stored task, whose "steps" and "polls" are not read here.
  const std::string kind = operation.value("kind", "");
  const json& request = operation["request"];
  if (kind == "delete") return removeAll(server, request);
  return relocateAll(server, request, kind == "copy");
}

// Checks the outer shape alone; the items are judged one by one as they are worked on. The object
// test must come first, since value() throws on anything else.
bool validBatch(const std::string& kind, const json& request) {
  if (!request.is_object()) return false;
  if (kind == "delete") return request.value("pathes", json()).is_array();
  return request.value("from", json()).is_array() && request.value("to", json()).is_object();
}

// With "batch_async" set the server answers with a task that its polls
// follow through the percentages of "batch_progress" (default 30, 60)
// before it does the work; "batch_outcome" "fail" or "cancel" ends the
// task so at its last poll instead.
RefReply batchOrTask(RefCall& call, json operation, bool privateForm) {
  // Only the boolean true switches tasks on. Any other type in the state counts as off, and the
  // work is then done within this request.
  if (!call.server.state("batch_async").is_boolean() || !call.server.state("batch_async").get<bool>()) {
    return replyWith(runBatch(call.server, operation));
  }
  const std::string id = nextId(call.server, "next_batch_task", "task-");
  json steps = call.server.state("batch_progress");
  if (!steps.is_array()) steps = json::array({30, 60});
  operation["steps"] = steps;
  operation["polls"] = 0;
  // The operation is stored with its request, its steps and a poll count of 0. The tree stays
  // untouched until queryTask reaches the end.
  call.server.updateState("batch_tasks", [&](json& tasks) {
    if (!tasks.is_object()) tasks = json::object();
    tasks[id] = operation;
    return json();
  });
  // The private form announces a task by "task_type", the public one by "is_async"; the id is sent
  // alike in both.
  if (privateForm) return replyWith({{"task_type", 2}, {"task_id", id}});
  return replyWith({{"is_async", true}, {"task_id", id}});
}

RefReply batchRelocate(RefCall& call, bool copy) {
  json request = json::parse(param(call, "json"), nullptr, false);
  const std::string kind = copy ? "copy" : "move";
  if (!validBatch(kind, request)) return RefReply::error(400, "invalid json", "json");
  // A shared entry moves only when the caller says its sharing may end.
  if (!copy && request.value("ignore_share", json("false")) != json("true")) {
    const std::string shared = firstSharedPath(call.server.state("files"), request["from"]);
    if (!shared.empty()) return RefReply::error(403, "move forbidden for shared file", shared);
  }
  // A copy out of an exchange snapshot saves that received task.
  if (copy && request.value("other_data", json()).is_object()) {
    const json taskId = request["other_data"].value("task_id", json());
    // Marked when the request is accepted, before any copying, so also when the copy itself is put
    // off as a task. Ids are compared as JSON values: the number 5 does not match the text "5".
    call.server.updateState("exchange_tasks", [&](json& tasks) {
      if (!tasks.is_array()) return json();
      for (auto& task : tasks) {
        if (task.value("task_id", json()) == taskId) {
          task["receive_status"] = "2";
          task["receive_else_status"] = "0";
        }
      }
      return json();
    });
  }
  return batchOrTask(call, {{"kind", kind}, {"request", request}}, true);
}

RefReply batchDelete(RefCall& call) {
  json request = json::parse(param(call, "json"), nullptr, false);
  if (!validBatch("delete", request)) return RefReply::error(400, "invalid json", "json");
  // The sharing is checked before a task is made, so the refusal comes in this reply and not at a
  // later poll.
  if (request.value("ignore_share", json("false")) != json("true")) {
    const std::string shared = firstSharedPath(call.server.state("files"), request["pathes"]);
    if (!shared.empty()) return sharedRefusal(call.server.options().edition, shared);
  }
  return batchOrTask(call, {{"kind", "delete"}, {"request", request}}, true);
}

// The public cloud's one path: "op" and the "info" naming items by neid.
RefReply manage(RefCall& call) {
  const std::string op = param(call, "op");
  const json info = json::parse(param(call, "info"), nullptr, false);
  if (!info.is_object()) return RefReply::error(400, "invalid info", "info");
  const json files = call.server.state("files");
  // Yields the tree key, from which refKeyPath takes the path. Items without a text neid give
  // nothing, just like unknown ones.
  auto pathOf = [&](const json& item) -> std::optional<std::string> {
    if (!item.is_object() || !item.value("neid", json()).is_string()) return std::nullopt;
    return keyOfNeid(files, item["neid"].get<std::string>());
  };
  // For a rename "op_info" is a single object; for the other operations it must be an array, which
  // is checked after this branch.
  if (op == "rename") {
    auto from = pathOf(info.value("op_info", json()));
    const json field = info.value("op_info", json::object()).value("fileName", json());
    if (!from) return RefReply::error(404, "file not found", "op_info");
    // The new name, written as a path of one component ("/name") or bare.
    std::string name = field.is_string() ? field.get<std::string>() : "";
    // One leading slash is dropped, so "/b.txt" and "b.txt" mean the same. A slash left after that
    // would place the entry in another folder, and the name is refused.
    if (name.starts_with("/")) name.erase(0, 1);
    if (name.empty() || name.find('/') != std::string::npos) {
      return RefReply::error(400, "invalid name", "fileName");
    }
    const std::string parent = parentOf(refKeyPath(*from));
    const std::string to = (parent == "/" ? "" : parent) + "/" + name;
    // No target space is passed, so the entry keeps its own. The parent stays the same too, so
    // moveStamped gives it a new modification time.
    json renamed = call.server.updateState("files", [&](json& all) { return moveStamped(all, from, to); });
    // A name another entry of the folder has is refused by its own code.
    if (renamed.contains("error") && renamed["error"] == 409) {
      return RefReply::error(409, "target name exists", "The name \"" + name + "\" is already in use");
    }
    if (renamed.contains("error")) return errorOf(renamed, to);
    noteChange(call.server, to);
    return replyWith({{"result", renamed}});
  }
  if (!info.value("op_info", json()).is_array()) return RefReply::error(400, "invalid info", "op_info");
  json items = json::array();
  // Each item as the private form names it: by its path in its space.
  auto named = [&files](const std::string& key) {
    return json{{"path", refKeyPath(key)}, {"path_type", files[key].value("path_type", "")},
                {"neid", files[key].value("neid", "")}};
  };
  for (const auto& item : info["op_info"]) {
    auto key = pathOf(item);
    // An unknown neid becomes a path under "/missing", so that this one item ends up in the
    // batch's "failed" list and the others still go ahead.
    items.push_back(key ? named(*key) : json{{"path", "/missing/" + item.value("neid", std::string())}});
  }
  json request;
  if (op == "delete") {
    if (param(call, "ignore_share") != "true") {
      const std::string shared = firstSharedPath(files, items);
      if (!shared.empty()) return sharedRefusal(call.server.options().edition, shared);
    }
    request = {{"pathes", items}};
  } else {
    auto to = pathOf(info.value("to_info", json()));
    if (!to) return RefReply::error(404, "file not found", "to_info");
    // The target folder is written like an item, so its space goes along and the entries take it
    // on. relocateAll heeds "auto_rename" for copies alone.
    request = {{"from", items}, {"to", named(*to)}, {"auto_rename", param(call, "auto_rename") == "1"}};
  }
  // The operation's name serves as the kind, since "delete", "move" and "copy" are the words
  // runBatch works with.
  return batchOrTask(call, {{"kind", op}, {"request", request}}, false);
}

// One poll: the next percentage, or the task's end.
RefReply queryTask(RefCall& call) {
  const std::string id = param(call, "task_id");
  // Counts the poll in the state and returns a copy of the task, which the rest of the method
  // works from.
  json task = call.server.updateState("batch_tasks", [&](json& tasks) -> json {
    if (!tasks.is_object() || !tasks.contains(id)) return json();
    json& found = tasks[id];
    found["polls"] = found.value("polls", 0) + 1;
    return found;
  });
  if (task.is_null()) return RefReply::error(404, "task not found", id);
  const json& steps = task["steps"];
  const size_t poll = task.value("polls", 1);
  // The count is 1 at the first poll. With steps 30 and 60, poll 1 answers 30, poll 2 answers 60
  // and poll 3 ends the task.
  if (poll <= steps.size()) return replyWith({{"is_finish", false}, {"progress", steps[poll - 1]}});
  // Removed before the outcome is settled, so the work is done once at most and a further poll
  // gets 404. The copy taken above still holds the operation.
  call.server.updateState("batch_tasks", [&](json& tasks) {
    tasks.erase(id);
    return json();
  });
  const json outcome = call.server.state("batch_outcome");
  if (outcome == "fail") {
    return replyWith({{"state", 500}, {"type", "error"}, {"code", "task failed"}, {"message", id},
                      {"request_id", id}});
  }
  if (outcome == "cancel") return replyWith({{"state", 200}, {"type", "cancel"}, {"is_finish", false}});
  // The tree changes only now, so items are judged by its state at the last poll, not at the time
  // of the request.
  json done = runBatch(call.server, task);
  return replyWith({{"is_finish", true}, {"progress", 100}, {"result", done}});
}

// Recent records: "recents" of the state, {"id", "fileType", "neids",
// "nsid", "deliveryUrl", "deliverydescription"}.
RefReply createRecent(RefCall& call) {
  json record = {{"fileType", std::atoi(param(call, "fileType").c_str())}, {"nsid", param(call, "nsid")}};
  std::string firstNeid;
  // Type 7 is recorded by its address and leaves the neid in the reply empty; the other types need
  // at least one neid.
  if (record["fileType"] == 7) {
    record["deliveryUrl"] = param(call, "deliveryUrl");
    record["deliverydescription"] = param(call, "deliverydescription");
  } else {
    json neids = json::array();
    const std::string joined = param(call, "neids[]");
    size_t start = 0;
    // Splits at commas: "1,2,3" gives three neids, and a trailing comma gives an empty last one.
    // An empty parameter skips the loop and is refused below.
    while (!joined.empty() && start <= joined.size()) {
      const size_t comma = joined.find(',', start);
      neids.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (neids.empty()) return RefReply::error(400, "no neids", "neids[]");
    record["neids"] = neids;
    firstNeid = neids[0];
  }
  // Takes the returned record, because the id is assigned to it there.
  record = refAddRecentRecord(call.server, record);
  return replyWith({{"id", record["id"]}, {"neid", firstNeid}});
}

// The pictures a group's record carries in the list.
constexpr size_t kRecentGroupCarried = 10;

// As the list sends them: "recent_id", and a file's entry beside it.
RefReply listRecents(RefCall& call) {
  const json recents = call.server.state("recents");
  const json files = call.server.state("files");
  json content = json::array();
  const json records = recents.is_array() ? recents : json::array();
  // Newest first.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const json& record = *it;
    json item = record;
    item["recent_id"] = record.value("id", "");
    const json neids = record.value("neids", json::array());
    const int type = record.value("fileType", 0);
    // Groups (4) and links (7) have no single file. For the rest the fields of the first neid's
    // entry are laid over the record, replacing keys of the same name; if that file is gone, the
    // record is still listed without them.
    if (type != 4 && type != 7 && !neids.empty() && neids[0].is_string()) {
      if (auto path = keyOfNeid(files, neids[0].get<std::string>())) {
        item.update(entryJSON(*path, files[*path]));
      }
    }
    if (type == 4) {
      // A group carries its first pictures and counts them all; the rest
      // come page by page from "/recent/sub_list".
      json pictures = json::array();
      for (const auto& neid : neids) {
        // The limit counts the pictures found, so a neid without an entry does not use up a place.
        // The count sent below is of the neids recorded: a group of 14 found pictures carries 10
        // and reports 14.
        if (pictures.size() >= kRecentGroupCarried) break;
        if (auto path = keyOfNeid(files, neid)) pictures.push_back(entryJSON(*path, files[*path]));
      }
      item["subContent"] = pictures;
      item["count"] = neids.size();
    }
    content.push_back(item);
  }
  return replyWith({{"content", content}});
}

RefReply recentSubList(RefCall& call) {
  const json recents = call.server.state("recents");
  const json files = call.server.state("files");
  const std::string id = param(call, "id");
  for (const auto& record : recents.is_array() ? recents : json::array()) {
    // A record is matched by its id, and the first match answers the request.
    if (record.value("id", "") != id) continue;
    json entries = json::array();
    for (const auto& neid : record.value("neids", json::array())) {
      // Neids without an entry are dropped before paging, so the offset counts the entries found.
      if (auto path = keyOfNeid(files, neid)) entries.push_back(entryJSON(*path, files[*path]));
    }
    RefReply reply = pageOf(entries, number(call, "offset", 0), number(call, "limit", 20));
    // pageOf always writes its next key; this reply goes without it, as the caller sends its own
    // offset.
    reply.body.erase("next_index");
    return reply;
  }
  return RefReply::error(404, "recent not found", id);
}

RefReply deleteRecents(RefCall& call) {
  const std::string joined = param(call, "ids[]");
  json removed = call.server.updateState("recents", [&](json& list) -> json {
    json gone = json::array();
    if (!list.is_array()) return gone;
    json kept = json::array();
    for (const auto& record : list) {
      const std::string id = record.value("id", "");
      // Commas are put around both the list and the id, so that only whole ids match: ",r100,"
      // does not contain ",r10,". With no ids sent nothing matches and every record is kept.
      const bool listed = ("," + joined + ",").find("," + id + ",") != std::string::npos;
      (listed ? gone : kept).push_back(listed ? json(id) : record);
    }
    // The reply lists the ids really removed; unknown ones are left out without an error.
    list = kept;
    return gone;
  });
  return replyWith({{"content", removed}});
}

// refEndpointRow takes no edition, so it is set afterwards. Rows that name none leave it empty.
RefEndpoint row(std::string name, std::string method, std::string path, bool takesFilePath,
                std::vector<RefParameter> parameters, RefReplyHandler reply,
                std::optional<RefEdition> edition = std::nullopt) {
  RefEndpoint endpoint = refEndpointRow(std::move(name), std::move(method), std::move(path),
                                        takesFilePath, std::move(parameters), std::move(reply));
  endpoint.edition = edition;
  return endpoint;
}

// Where the two editions send different parameters to the same path, the table has a row for each
// with the same handler, as for creating a folder.
void add(std::vector<RefEndpoint>& table) {
  table.push_back(row("delta", "POST", "/delta/datahalvex", true,
                      {{"cursor", P::Present}, {"path_type", P::Present}, {"from", P::Present}}, delta));
  table.push_back(row("search", "GET", "/search/datahalvex", true,
                      {{"path_type", P::Present},
                       {"orderby", P::Required},
                       {"from", P::Present},
                       {"query", P::Optional},
                       {"prefix_neid", P::Optional}},
                      search));
  table.push_back(row("fts_search", "GET", "/fts_search", false,
                      // Sizes and times go only when not negative.
                      {{"query", P::Present},
                       {"path", P::Present},
                       {"neid", P::Present},
                       {"path_type", P::Present},
                       {"offset", P::Required},
                       {"prefix_neid", P::Optional},
                       {"from", P::Optional},
                       {"with_fts", P::Required, V::boolean()},
                       {"creator", P::Optional},
                       {"size_start", P::Optional, V::count()},
                       {"size_end", P::Optional, V::count()},
                       {"time_start", P::Optional, V::count()},
                       {"time_end", P::Optional, V::count()},
                       {"type", P::Optional},
                       {"language", P::Optional}},
                      ftsSearch));
  // The folder's path ends in "/"; the page size comes when it is not
  // negative, the folder's space and prefixes when it has them.
  RefEndpoint fullText = row("search_fulltext", "GET", "/search_fulltext/datahalvex", true,
                      {{"query", P::Present},
                       {"limit", P::Optional},
                       {"content_type", P::Optional},
                       {"type", P::Optional},
                       {"time_start", P::Optional, V::count()},
                       {"time_end", P::Optional, V::count()},
                       {"size_start", P::Optional, V::count()},
                       {"size_end", P::Optional, V::count()},
                       {"creator", P::Optional},
                       {"with_desc", P::Required, V::boolean()},
                       {"path_type", P::Optional},
                       {"prefix_neid", P::Optional},
                       {"prefix_nsid", P::Optional},
                       {"with_label", P::Required, V::boolean()},
                       {"next_index", P::Required, V::count()},
                       {"is_exact", P::Required, V::boolean()},
                       {"is_exact_path", P::Required, V::boolean()},
                       {"with_content", P::Required, V::boolean()},
                       {"is_participles", P::Required, V::boolean()},
                       {"is_full_halvex", P::Required, V::boolean()}},
                      fullTextSearch);
  fullText.filePathEndsInSlash = true;
  table.push_back(std::move(fullText));
  table.push_back(row("fileops.file_exists", "POST", "/fileops/fileExists", false,
                      {{"path", P::Optional},
                       {"prefix_neid", P::Optional},
                       {"nsid", P::Optional},
                       {"from", P::Optional},
                       {"neid", P::Optional}},
                      fileExists));

  // Deleting and undeleting share one handler and differ only in the flag that these small lambdas
  // pass.
  table.push_back(row("fileops.delete", "POST", "/fileops/delete/datahalvex", true,
                      {{"path_type", P::Present},
                       {"from", P::Present},
                       {"ignore_share", P::Required, V::boolean()},
                       {"prefix_neid", P::Optional}},
                      [](RefCall& call) { return markDeleted(call, true); }));
  table.push_back(
      row("fileops.undelete", "POST", "/fileops/undelete/datahalvex", true,
          {{"path_type", P::Required}, {"from", P::Present}, {"prefix_neid", P::Present}},
          [](RefCall& call) { return markDeleted(call, false); }));
  table.push_back(row("fileops.batch_purge", "POST", "/fileops/batch_purge", false,
                      {{"json", P::Required, V::jsonObject()}}, batchPurge));
  table.push_back(row("restore", "POST", "/restore/datahalvex", true,
                      {{"path_type", P::Required},
                       {"from", P::Present},
                       {"prefix_neid", P::Present},
                       {"rev", P::Present},
                       {"nsid", P::Optional}},
                      restore));
  table.push_back(row("revisions.update", "POST", "/revisions/update", false,
                      {{"rev", P::Present},
                       {"neid", P::Present},
                       {"op", P::Present},
                       {"milestone", P::Required, V::flag()},
                       {"milestone_desc", P::Present}},
                      updateRevision));
  table.push_back(row("revisions", "GET", "/revisions/datahalvex", true,
                      {{"path_type", P::Required},
                       {"from", P::Present},
                       {"prefix_neid", P::Present},
                       // "-1" (or none) asks for every version.
                       {"rev_limit", P::Optional, V::integer(-1)},
                       {"neid", P::Optional}},
                      revisions));
  table.push_back(row("revisions_for_page", "GET", "/revisions_for_page/datahalvex", true,
                      {{"neid", P::Optional},
                       {"nsid", P::Optional},
                       {"uid", P::Optional},
                       {"account_id", P::Optional},
                       {"page_num", P::Required, V::count()},
                       {"num_each_page", P::Required, V::count()}},
                      revisionsForPage));
  table.push_back(row("fileops.create_folder", "POST", "/fileops/create_folder/datahalvex", true,
                      {{"path_type", P::Present},
                       {"from", P::Present},
                       {"prefix_neid", P::Optional},
                       {"dc_id", P::Optional},
                       {"neid", P::Present}},
                      createFolder, RefEdition::Public));
  table.push_back(row("fileops.create_folder", "POST", "/fileops/create_folder/datahalvex", true,
                      {{"path_type", P::Optional},
                       {"from", P::Optional},
                       {"prefix_neid", P::Optional},
                       {"pid", P::Optional},
                       {"nsid", P::Optional},
                       {"targetPath", P::Optional},
                       {"is_update", P::Required, V::oneOf({"false"})}},
                      createFolder, RefEdition::Private));
  table.push_back(row("template.infos", "GET", "/template/file/infos", false, {{"regionId", P::Present}},
                      templateInfos));
  table.push_back(row("template.create_file", "POST", "/template/file/create_file", false,
                      {{"templateid", P::Present},
                       {"folderNeid", P::Present},
                       {"filepath", P::Present},
                       {"regionId", P::Present}},
                      createFromTemplate));
  table.push_back(row("fileops.move", "POST", "/fileops/move", false,
                      {{"root", P::Required, V::oneOf({"datahalvex"})},
                       {"from_path", P::Present},
                       {"from_path_type", P::Present, V::ofVocabulary("path_type")},
                       {"from_from", P::Present},
                       {"from_neid", P::Present},
                       {"from_prefix_neid", P::Present},
                       {"to_path", P::Present},
                       {"to_path_type", P::Present, V::ofVocabulary("path_type")},
                       {"to_from", P::Present},
                       {"to_prefix_neid", P::Present},
                       {"ignore_share", P::Required, V::boolean()},
                       {"from_nsid", P::Present},
                       {"to_nsid", P::Present}},
                      move));
  // Copy and move go through the same handler; the flag decides the kind and whether sharing is
  // checked.
  table.push_back(row("fileops.batch_copy", "POST", "/fileops/batch_copy", false,
                      {{"json", P::Required, V::jsonObject()}},
                      [](RefCall& call) { return batchRelocate(call, true); }));
  table.push_back(row("fileops.batch_move", "POST", "/fileops/batch_move", false,
                      {{"json", P::Required, V::jsonObject()}},
                      [](RefCall& call) { return batchRelocate(call, false); }));
  // Deleting several entries at once has this row in the private edition, while the public one
  // sends it to "manage" below. Both end in batchOrTask.
  table.push_back(row("fileops.batch_delete", "POST", "/fileops/batch_delete", false,
                      {{"json", P::Required, V::jsonObject()}}, batchDelete,
                      RefEdition::Private));
  table.push_back(row("fileops.manage", "POST", "/fileops/manage", false,
                      {{"op", P::Required, V::oneOf({"delete", "move", "copy", "rename"})},
                       {"info", P::Required, V::jsonObject()},
                       {"ignore_share", P::Optional, V::boolean()},
                       {"auto_rename", P::Optional, V::oneOf({"1"})}},
                      manage, RefEdition::Public));
  // Serves tasks started by either form, since both are stored under the same key and in the same
  // shape.
  table.push_back(row("async.query", "GET", "/async/query", false,
                      {{"task_id", P::Required, V::text()}}, queryTask));

  table.push_back(row("favorite.list", "GET", "/favorite/list", false, {}, [](RefCall& call) {
    const json favorites = call.server.state("favorites");
    const json bookmarks = call.server.state("bookmarks");
    json result = json::array();
    // Each folder is taken by value, so the added fields go into the reply and not into the state.
    for (json folder : favorites.is_array() ? favorites : json::array()) {
      const std::string id = folder.value("id", "");
      folder["favorite_id"] = id;
      size_t amount = 0;
      // The amount is counted from the bookmarks on every request and not stored, so it cannot
      // fall behind them.
      for (const auto& bookmark : bookmarks.is_array() ? bookmarks : json::array()) {
        if (bookmark.value("favorite_id", "") == id) ++amount;
      }
      folder["amount"] = amount;
      result.push_back(folder);
    }
    return replyWith({{"result", result}});
  }));
  // "_": the time of the request, in seconds since 1970.
  const std::vector<RefParameter> owner = {
      {"account_id", P::Present}, {"uid", P::Present}, {"_", P::Required, V::count()}};
  table.push_back(row("recent.list", "GET", "/recent/list", false, owner, listRecents));
  // Extends a copy, so that the plain list keeps the shorter parameters.
  auto subList = owner;
  subList.insert(subList.end(), {{"id", P::Present}, {"offset", P::Required}, {"limit", P::Required}});
  table.push_back(row("recent.sub_list", "GET", "/recent/sub_list", false, subList, recentSubList));
  // A share link (type 7) is recorded by its address, any other kind by
  // its neids.
  table.push_back(row("recent.create", "POST", "/recent/create", false,
                      {{"account_id", P::Present},
                       {"uid", P::Present},
                       {"nsid", P::Present},
                       {"fileType", P::Required, V::oneOf({"7"})},
                       {"deliveryUrl", P::Present},
                       {"deliverydescription", P::Present}},
                      createRecent));
  // The types allowed here leave out 7, which the row before takes, so no request fits both.
  // createRecent makes the same split.
  table.push_back(row("recent.create", "POST", "/recent/create", false,
                      {{"account_id", P::Present},
                       {"uid", P::Present},
                       {"nsid", P::Present},
                       {"fileType", P::Required, V::either({V::integer(0, 6), V::integer(8)})},
                       {"neids[]", P::Optional, V::joined(V::text())}},
                      createRecent));
  table.push_back(row("recent.delete", "POST", "/recent/delete", false,
                      {{"account_id", P::Present},
                       {"uid", P::Present},
                       {"ids[]", P::Optional, V::joined(V::text())}},
                      deleteRecents));
}

}  // namespace listing_rows

// The listing has no row in the table above and is reached through this function instead.
RefReply refListingReply(RefCall& call) { return listing_rows::listing(call); }

void addListingEndpoints(std::vector<RefEndpoint>& table) { listing_rows::add(table); }

// Adds a record as the newest and returns it with its id and time filled in. An "id" already in
// the record is overwritten, so callers must use the returned one.
nlohmann::json refAddRecentRecord(RefServer& server, nlohmann::json record) {
  record["id"] = listing_rows::nextId(server, "next_recent", "r");
  {
    // The time is broken down in UTC, which the fixed "+0000" of the format relies on. The text
    // takes 24 characters and its end mark, well within the buffer.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S+0000", &utc);
    record["recent_createtime"] = stamp;
  }
  server.updateState("recents", [&](nlohmann::json& list) {
    if (!list.is_array()) list = nlohmann::json::array();
    // Viewing the same files again moves their record to the top.
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& old : list) {
      // The same means equal type and equal neids in the same order. A record without neids, such
      // as a link, matches nothing, so opening a link twice leaves two records.
      const bool same = old.value("fileType", 0) == record["fileType"] && record.contains("neids") &&
                        old.value("neids", nlohmann::json()) == record["neids"];
      if (!same) kept.push_back(old);
    }
    // The end of the list is its top, since listRecents walks it backwards. The earlier record is
    // dropped and not moved, so the files seen again are listed under a new id.
    kept.push_back(record);
    list = kept;
    return nlohmann::json();
  });
  return record;
}

}  // namespace qktest

/*
 * Maps a path and a space to the key of an entry in the "files" object, where a key is either the
 * bare path or the path behind a space prefix. refFindKey() looks up what is stored, and
 * refKeyFor() builds on it to choose the key to store under. refKeyPath() and refInSpace() take a
 * stored entry apart again, which is how refWithin() tests membership of a folder.
 */
#include "testing/refserver/RefSpaceTree.h"

#include <vector>

namespace qktest {

namespace {

using nlohmann::json;

// The spaces a path can be held in besides its plain key's.
constexpr const char* kSpaces[] = {"ent", "self", "share_in", "share_out"};

std::string spacedKey(const std::string& space, const std::string& path) {
  return space + ":" + path;
}

bool holds(const json& files, const std::string& key) {
  return files.is_object() && files.contains(key) && files[key].is_object();
}

}  // namespace

// "ent:/a/b" has its colon at 3 and gives "/a/b". Keys that start with a slash return first, so a
// bare path such as "/a:/b" is not cut.
std::string refKeyPath(const std::string& key) {
  if (key.starts_with("/")) return key;
  const size_t colon = key.find(":/");
  return colon == std::string::npos ? key : key.substr(colon + 1);
}

bool refInSpace(const json& file, const std::string& space) {
  if (space.empty() || !file.is_object() || !file.contains("path_type")) return true;
  return file["path_type"] == space;
}

// Candidates are gathered with the plain key first, then in the order of kSpaces, and that order
// decides which one an empty space gets. A neid that matches none of them falls through to the
// lookup by space.
std::optional<std::string> refFindKey(const json& files, const std::string& path, const std::string& space,
                                      const std::string& neid) {
  std::vector<std::string> held;
  if (holds(files, path)) held.push_back(path);
  for (const char* each : kSpaces) {
    if (holds(files, spacedKey(each, path))) held.push_back(spacedKey(each, path));
  }
  // The id names the entry, whatever space the request gives with it.
  for (const auto& key : held) {
    if (!neid.empty() && files[key].value("neid", "") == neid) return key;
  }
  if (space.empty()) return held.empty() ? std::nullopt : std::optional(held.front());
  if (holds(files, spacedKey(space, path))) return spacedKey(space, path);
  // The plain key counts for the space when its entry has that path_type or has none.
  if (holds(files, path) && refInSpace(files[path], space)) return path;
  return std::nullopt;
}

std::string refKeyFor(const json& files, const std::string& path, const std::string& space) {
  if (space.empty()) return path;
  if (auto own = refFindKey(files, path, space)) return *own;
  // With "/a" held by an "ent" entry, a "self" entry goes to "self:/a"; with "/a" free it takes
  // the plain key.
  return holds(files, path) ? spacedKey(space, path) : path;
}

bool refWithin(const std::string& key, const json& file, const std::string& folder, const std::string& space) {
  const std::string path = refKeyPath(key);
  // The added slash keeps "/ab" out of folder "/a". The root is a case of its own because "/" plus
  // a slash would match no ordinary path.
  const bool below = path == folder || (folder == "/" ? path.starts_with("/") : path.starts_with(folder + "/"));
  return below && refInSpace(file, space);
}

}  // namespace qktest

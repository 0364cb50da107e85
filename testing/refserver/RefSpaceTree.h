#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qktest {

// Each space keeps a tree of its own in the one "files" state, so that the
// same path can be a company file and a personal one. An entry is keyed by
// its path; one whose path another space's entry held first is keyed
// "<space>:<path>". An entry without "path_type" (the root, a test's plain
// tree) belongs to every space.

// The path a key names.
std::string refKeyPath(const std::string& key);
// Whether the entry belongs to the space; every entry belongs to "".
bool refInSpace(const nlohmann::json& file, const std::string& space);
// The key of the entry at the path with the neid, else of the one in the
// space (with no space: the plain key first).
std::optional<std::string> refFindKey(const nlohmann::json& files, const std::string& path,
                                      const std::string& space, const std::string& neid = {});
// The key an entry of the space at the path is stored under: its own where
// the space holds the path already; the plain key for an entry of every
// space.
std::string refKeyFor(const nlohmann::json& files, const std::string& path, const std::string& space);
// Whether the entry under the key is the folder's or lies below it, in the
// folder's space.
bool refWithin(const std::string& key, const nlohmann::json& file, const std::string& folder,
               const std::string& space);

}  // namespace qktest

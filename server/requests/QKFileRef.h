#pragma once

#include <optional>
#include <string>

// How a request names a file or folder to the server: its path, the kind
// of space the path is in ("self", "ent", "share_in"...), where a shared
// item came from, the neid of the folder shared in that it lies under, its
// own neid and its space's id. Requests with many parts take these by name,
// so that two of the texts cannot trade places at a call:
//   api.restore({.file = {.path = p, .pathType = "ent", .nsid = s}, .rev = r}, done);
// Each request sends the ones it names, each by its own presence rule, and
// reads no other. Every field has an initializer so that designated
// initializers may name only the fields they use.
struct QKFileRef {
  std::optional<std::string> path{};
  std::optional<std::string> pathType{};
  std::optional<std::string> from{};
  std::optional<std::string> prefixNeid{};
  std::optional<std::string> neid{};
  std::optional<std::string> nsid{};
};

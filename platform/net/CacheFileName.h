#pragma once

#include <string>

namespace platform {

// The file name a disk cache keeps a key's entry under: the key's SHA-256 in
// lower-case hex, so that any text makes a safe, fixed-length name.
std::string cacheFileNameForKey(const std::string& key);

}  // namespace platform

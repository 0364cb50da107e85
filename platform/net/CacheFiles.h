#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The disk side the image caches share: a folder of their own under Caches,
// one file per key. Each cache keeps its own folder, its own file format and
// its own answer to a bad name; these only do the file work.

// A name that can be one folder of its own: not empty, ".", "..", nor with
// "/" or NUL in it.
bool isPlainCacheName(const std::string& name);

// The file name a disk cache keeps a key's entry under: the key's SHA-256 in
// lower-case hex, so that any text makes a safe, fixed-length name.
std::string cacheFileNameForKey(const std::string& key);

// The file in `folder` that holds the key's entry.
std::string cacheFilePath(const std::string& folder, const std::string& key);

// Makes the folder when missing and writes the entry atomically (see
// writeFileAtomically). False, with no entry written, when either fails.
bool writeCacheFile(const std::string& folder,
                    const std::string& key,
                    const uint8_t* data,
                    size_t size);

// Removes the key's entry; none is no failure.
void removeCacheFile(const std::string& folder, const std::string& key);
// Removes the folder and everything in it.
void removeCacheFolder(const std::string& folder);

// One cache per name for the life of the process, made by `make` on first
// use; thread-safe. The caller checks the name first.
template <class Cache>
std::shared_ptr<Cache> sharedCacheNamed(const std::string& name,
                                        const std::function<std::shared_ptr<Cache>()>& make) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Cache>> caches;
  std::lock_guard lock(mutex);
  auto& cache = caches[name];
  if (!cache) cache = make();
  return cache;
}

}  // namespace platform

/*
 * Keeps images in a memory cache backed by one file per key. A lookup asks memory first, then
 * reads and decodes the file and puts a hit back into memory; storing and removing act on memory
 * and then on disk. Each file carries its own key, which decoding compares with the key asked for,
 * so a file is not trusted by its name alone. diskMutex_ covers writes and removals, while reads
 * go without it.
 */
#include "platform/net/ObjectCache.h"

#include <cstring>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/CacheFiles.h"

namespace platform {

namespace {

// Entry file: magic, scale (8-byte IEEE double, host order), key length
// (4 bytes, host order), key, PNG.
constexpr char kMagic[4] = {'Q', 'K', 'O', '1'};
// 4 + 8 + 4 = 16 bytes, added up field by field so that no struct padding gets into the file.
constexpr size_t kHeaderSize = sizeof kMagic + sizeof(double) + sizeof(uint32_t);

// An empty result means that the image or key cannot be stored on disk; setObject then writes no
// file.
std::vector<uint8_t> encodeEntry(const UIImage& image, const std::string& key) {
  std::vector<uint8_t> png = UIImagePNGRepresentation(image);
  if (png.empty() || key.size() > UINT32_MAX) return {};
  std::vector<uint8_t> out(kHeaderSize);
  const double scale = image.scale();
  const auto keyLength = static_cast<uint32_t>(key.size());
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  // Copied bytewise because offset 4 is not aligned for a double.
  std::memcpy(out.data() + sizeof kMagic, &scale, sizeof scale);
  std::memcpy(out.data() + sizeof kMagic + sizeof scale, &keyLength, sizeof keyLength);
  out.insert(out.end(), key.begin(), key.end());
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

std::shared_ptr<UIImage> decodeEntry(const std::vector<uint8_t>& bytes, const std::string& key) {
  // The size is checked first, so that the reads of the header stay within the data.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return nullptr;
  }
  double scale = 1;
  uint32_t keyLength = 0;
  std::memcpy(&scale, bytes.data() + sizeof kMagic, sizeof scale);
  std::memcpy(&keyLength, bytes.data() + sizeof kMagic + sizeof scale, sizeof keyLength);
  // The order matters: the size is known to be at least 16, so the subtraction cannot wrap, and
  // the key is compared only once it is known to be there. For key "a" the length is 1 and the PNG
  // starts at byte 17.
  if (keyLength != key.size() || bytes.size() - kHeaderSize < keyLength ||
      std::memcmp(bytes.data() + kHeaderSize, key.data(), keyLength) != 0) {
    return nullptr;
  }
  // Written as a negation so that NaN, which fails every comparison, also falls back to 1.
  if (!(scale > 0 && scale <= 16)) scale = 1;
  std::vector<uint8_t> png(bytes.begin() + static_cast<long>(kHeaderSize + keyLength), bytes.end());
  return UIImage::imageWithData(png, scale);
}

}  // namespace

ObjectCache::ObjectCache(Passkey, const std::string& name)
    : diskCachePath_((AppDirectories::caches() / name).string()) {}

std::shared_ptr<ObjectCache> ObjectCache::cacheWithName(const std::string& name) {
  // Checked before the name becomes part of a path under the caches folder.
  if (!isPlainCacheName(name)) return nullptr;
  return sharedCacheNamed<ObjectCache>(
      name, [&] { return std::make_shared<ObjectCache>(Passkey{}, name); });
}

std::shared_ptr<UIImage> ObjectCache::readDiskObject(const std::string& key) const {
  auto bytes = NSFileManager::defaultManager().contentsAtPath(cacheFilePath(diskCachePath_, key));
  return bytes ? decodeEntry(*bytes, key) : nullptr;
}

bool ObjectCache::containsObjectForKey(const std::string& key) const {
  if (memory_.contains(key)) return true;
  // Reads and decodes the whole file and does not keep the image, so a following objectForKey
  // reads it again.
  return readDiskObject(key) != nullptr;
}

std::shared_ptr<UIImage> ObjectCache::objectForKey(const std::string& key) {
  if (auto image = memory_.image(key)) return image;
  auto image = readDiskObject(key);
  // Misses are not remembered: the next call for the key looks at the disk again.
  if (image) memory_.setImage(image, key);
  return image;
}

void ObjectCache::setObject(std::shared_ptr<UIImage> object, const std::string& key) {
  if (!object) {
    removeObjectForKey(key);
    return;
  }
  // Encoded before the move below, which leaves object empty, and before the lock, so other
  // writers do not wait for the PNG work.
  std::vector<uint8_t> entry = encodeEntry(*object, key);
  memory_.setImage(std::move(object), key);
  if (entry.empty()) return;
  std::lock_guard lock(diskMutex_);
  writeCacheFile(diskCachePath_, key, entry.data(), entry.size());
}

void ObjectCache::removeObjectForKey(const std::string& key) {
  memory_.remove(key);
  std::lock_guard lock(diskMutex_);
  removeCacheFile(diskCachePath_, key);
}

void ObjectCache::removeAllObjects() {
  memory_.clear();
  std::lock_guard lock(diskMutex_);
  removeCacheFolder(diskCachePath_);
}

}  // namespace platform

#include "platform/graphics/PHAsset.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/graphics/PHPhotoLibrary.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isPicture(const fs::path& file) {
  const std::string ext = lower(file.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".heic" || ext == ".heif" ||
         ext == ".gif";
}

bool isVideo(const fs::path& file) {
  const std::string ext = lower(file.extension().string());
  return ext == ".mov" || ext == ".mp4" || ext == ".m4v";
}

std::optional<fs::path> videoBeside(const fs::path& picture) {
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(picture.parent_path(), code)) {
    if (entry.path().stem() == picture.stem() && isVideo(entry.path())) return entry.path();
  }
  return std::nullopt;
}

// One plain file name: no folder may be named through an identifier.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string queryValue(const std::string& query, const std::string& key) {
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    start = end + 1;
  }
  return {};
}

}  // namespace

std::shared_ptr<PHAsset> PHAsset::assetAt(const fs::path& file) {
  std::error_code code;
  if (!fs::is_regular_file(file, code)) return nullptr;
  auto asset = std::make_shared<PHAsset>();
  asset->localIdentifier_ = file.filename().string();
  asset->file_ = file;
  if (isPicture(file)) {
    asset->mediaType_ = PHAssetMediaType::kImage;
    asset->pairedVideo_ = videoBeside(file);
    if (asset->pairedVideo_) asset->mediaSubtypes_ = kPHAssetMediaSubtypePhotoLive;
  } else if (isVideo(file)) {
    // A live photo's video belongs to its picture.
    std::error_code scan;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), scan)) {
      if (entry.path().stem() == file.stem() && isPicture(entry.path())) return nullptr;
    }
    asset->mediaType_ = PHAssetMediaType::kVideo;
  } else {
    return nullptr;
  }
  return asset;
}

std::vector<std::shared_ptr<PHAsset>> PHAsset::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers) {
  std::vector<std::shared_ptr<PHAsset>> assets;
  const fs::path album = PHPhotoLibrary::albumFolder();
  for (const auto& identifier : identifiers) {
    if (!isPlainName(identifier)) continue;
    if (auto asset = assetAt(album / identifier)) assets.push_back(asset);
  }
  return assets;
}

std::shared_ptr<PHAsset> PHAsset::assetForURL(const std::string& address) {
  const std::string scheme = "assets-library://asset/";
  const size_t at = address.find(scheme);
  if (at == std::string::npos) return nullptr;
  const size_t question = address.find('?', at);
  if (question == std::string::npos) return nullptr;
  const std::string query = address.substr(question + 1);
  const std::string id = queryValue(query, "id");
  const std::string ext = queryValue(query, "ext");
  if (id.empty() || ext.empty()) return nullptr;
  auto found = fetchAssetsWithLocalIdentifiers({id + "." + ext});
  return found.empty() ? nullptr : found.front();
}

int64_t PHAsset::size() const {
  std::error_code code;
  const auto bytes = fs::file_size(file_, code);
  return code ? 0 : static_cast<int64_t>(bytes);
}

bool PHAsset::writeDataToPath(const fs::path& target) const {
  std::error_code code;
  fs::remove(target, code);
  fs::copy_file(file_, target, code);
  if (code) return false;
  return static_cast<int64_t>(fs::file_size(target, code)) == size() && !code;
}

size_t PHAsset::getBytes(uint8_t* buffer, int64_t offset, size_t length, Error* error) const {
  auto fail = [&](long code, const char* message) -> size_t {
    if (error) *error = Error{"ALAssetsLibraryErrorDomain", code, message};
    return 0;
  };
  if (!buffer || offset < 0) return fail(-1, "invalid read");
  std::ifstream in(file_, std::ios::binary);
  if (!in) return fail(-3300, "the asset can no longer be read");
  in.seekg(0, std::ios::end);
  const auto end = static_cast<int64_t>(in.tellg());
  if (end < 0) return fail(-3300, "the asset can no longer be read");
  if (offset >= end || length == 0) return 0;
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
  const auto read = in.gcount();
  if (read <= 0) return fail(-3300, "the asset can no longer be read");
  return static_cast<size_t>(read);
}

}  // namespace platform

#pragma once

#include <string>

// A file's identifiers and a size, as the server's preview router takes
// them: every value a text. Every field has an initializer so that
// designated initializers may name only the fields they use.
struct QKPreviewImageParts {
  std::string path{};
  std::string pathType{};
  std::string from{};
  std::string prefixNeid{};
  std::string neid{};
  std::string hash{};
  std::string rev{};
  std::string width{};
  std::string height{};
};

namespace QKUtil {

// The preview addresses come from the server facade, a layer above the file
// model: its sources install the maker (the facade's previewImage(), "" where
// the running edition has none). Without one there is no address (""). Any
// thread; answers the maker it replaces.
using PreviewImageAddressMaker = std::string (*)(const QKPreviewImageParts& parts);
PreviewImageAddressMaker setPreviewImageAddressMaker(PreviewImageAddressMaker maker);
// The installed maker's address of the parts; "" without a maker.
std::string previewImageAddress(const QKPreviewImageParts& parts);

}  // namespace QKUtil

#include "app/config/QKLocalizedImage.h"

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/values/QKStringHelper.h"

using platform::UIImage;

std::shared_ptr<UIImage> qk_imageWithLocalizedName(const std::optional<std::string>& name) {
  if (!name) return nullptr;
  std::string base = *name;
  // The extension of the last path component only; a leading dot starts a
  // name, not an extension.
  const size_t slash = base.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > start) base.erase(dot);
  for (const char* scale : {"@1x", "@2x", "@3x"}) base = qk_removeTheString(base, scale);
  base += '_';
  base += QKUtil::currentLanguageShortening().value_or("(null)");
  return UIImage::imageNamed(base);
}

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/graphics/UIImage.h"

// The bundle image for the current language: the name without its extension
// and without any "@1x", "@2x" or "@3x", then "_" and the short language code
// (QKUtil::currentLanguageShortening(), which follows the configuration; "(null)" when there is
// none), looked up with imageNamed. Nothing without a name.
std::shared_ptr<platform::UIImage> qk_imageWithLocalizedName(
    const std::optional<std::string>& name);

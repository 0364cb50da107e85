/*
 * Reads an image's registration tables and fills the framework's registries from them. Each table
 * passes through readSection, which drops unusable texts, and the JSON ones then through
 * splitJsonString, which hands over one name and value. The config table has to come first,
 * because the edition it stores is the suffix used to look up the classes and protocols of the
 * other three.
 */
#include "app/framework/QKMAnnotation.h"

#include <nlohmann/json.hpp>

#include "app/framework/QKMConfig.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMLog.h"
#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMRoute.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediatorString.h"

namespace {

// Decodes each sequence by hand; min is the smallest code point that needs that many bytes.
bool isValidUTF8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // cut short
    // Keeps the lead byte's payload bits. For C3 A9, extra is 1, the mask is 1F and code starts at
    // 3; the next byte makes it (3 << 6) | 29 hex = E9.
    uint32_t code = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 80 hex), values past the Unicode range and
    // surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

// The result only refers to the shared registries and owns none of them.
QKMRegistries QKMRegistries::shared() {
  return {*QKMContext::sharedInstance(), QKMConfig::sharedInstance(),
          QKMModuleManager::sharedManager(), QKMServiceManager::sharedManager(),
          QKMRouteManager::sharedManager()};
}

void QKMAnnotation::splitJsonString(const std::string& text, const SplitCompletion& completion) {
  // The ordered type keeps members as written; the default one sorts by name, which could change
  // which is first.
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object() || parsed.empty()) {
    completion(std::nullopt, std::nullopt);
    return;
  }
  auto first = parsed.begin();
  std::optional<std::string> value;
  // A value that is not text leaves this empty while the name is still passed, so loadImage skips
  // the entry.
  if (first.value().is_string()) value = first.value().get<std::string>();
  completion(first.key(), value);
}

std::vector<std::string> QKMAnnotation::readSection(std::span<const char* const> entries) {
  std::vector<std::string> texts;
  for (const char* entry : entries) {
    if (!entry || !isValidUTF8(entry)) continue;
    QKMLog::logVerboseWithFormat("读取配置 = %@", entry);
    texts.emplace_back(entry);
  }
  return texts;
}

void QKMAnnotation::loadImage(const QKMImageSections& sections, const QKMRegistries& registries) {
  for (const auto& entry : readSection(sections.config)) {
    splitJsonString(entry, [&](const auto& key, const auto& value) {
      if (!key || !value) return;
      // With several valid config entries, the last one decides both edition and log level.
      registries.context.versionString = *key;
      registries.config.setLogLevelWithString(*value);
      QKMLog::logDebugWithFormat("设置版本 = %@", *key);
    });
  }

  // A reference, read only after the config loop has set the edition.
  const auto& version = registries.context.versionString;
  for (const auto& entry : readSection(sections.modules)) {
    // A name that resolves to no class is passed over without stopping the load.
    if (platform::Class cls = qkm_toClassWithSuffix(entry, version)) {
      registries.modules.registerModule(cls);
    }
  }

  for (const auto& entry : readSection(sections.services)) {
    splitJsonString(entry, [&](const auto& key, const auto& value) {
      if (!key || !value) return;
      registries.services.registerServiceWithProtocol(qkm_toProtocolWithSuffix(*key, version),
                                                      qkm_toClassWithSuffix(*value, version));
    });
  }

  for (const auto& entry : readSection(sections.serviceURL)) {
    splitJsonString(entry, [&](const auto& key, const auto& value) {
      if (!key || !value) return;
      registries.routes.registerRouteWithURLPattern(*key,
                                                    qkm_toProtocolWithSuffix(*value, version));
    });
  }
}

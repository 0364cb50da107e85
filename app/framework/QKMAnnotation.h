#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QKMContext;
class QKMConfig;
class QKMModuleManager;
class QKMServiceManager;
class QKMRouteManager;

// The registration tables of one executable image: packed lists of UTF-8
// texts, read once before the application starts.
//  - config: one-member JSON objects, edition suffix to log level name;
//  - modules: module class names;
//  - services: one-member JSON objects, protocol name to class name;
//  - serviceURL: one-member JSON objects, URL pattern to protocol name.
struct QKMImageSections {
  std::span<const char* const> config;
  std::span<const char* const> modules;
  std::span<const char* const> services;
  std::span<const char* const> serviceURL;
};

// What the tables fill: the shared ones unless a test gives its own.
struct QKMRegistries {
  QKMContext& context;
  QKMConfig& config;
  QKMModuleManager& modules;
  QKMServiceManager& services;
  QKMRouteManager& routes;

  static QKMRegistries shared();
};

// Reads the registration tables into the framework's registries.
class QKMAnnotation {
 public:
  using SplitCompletion = std::function<void(const std::optional<std::string>& key,
                                             const std::optional<std::string>& value)>;

  // Parses one entry and calls the completion with its first member's name and
  // text value, or with two empty values when the text is not a JSON object
  // with at least one member.
  static void splitJsonString(const std::string& text, const SplitCompletion& completion);

  // The texts of one table in order; entries that are not valid UTF-8 are
  // skipped. Each text read is logged at verbose level.
  static std::vector<std::string> readSection(std::span<const char* const> entries);

  // Loads one image: edition and log level, then modules, services and
  // routes.
  static void loadImage(const QKMImageSections& sections, const QKMRegistries& registries);
};

// The config table of this program: the entry that selects its edition,
// chosen when the program is linked (the build option QK_EDITION).
std::span<const char* const> qkm_configSection();

// The tables of this program.
const QKMImageSections& qkm_executableImageSections();

#include "app/framework/QKMAnnotation.h"

// The public-cloud edition's entry, linked into its app in place of the
// private one of the framework (the build option QK_EDITION).
std::span<const char* const> qkm_configSection() {
  static constexpr const char* kConfig[] = {
      "{ \"VersionPublic\" : \"QKMLogLevelDebug\"}",
  };
  return kConfig;
}

#pragma once

#include <optional>
#include <string>
#include "app/config/settings/QKSettingsStore.h"

// The company's own certificate authority, a PEM file the user names once
// (--ca-file FILE at launch) and the app keeps in its user defaults. Its
// certificates are trusted in addition to the system's store, which they
// never replace; nothing here turns verification off. Main thread.
class QKTrustedCertificateSetting {
 public:
  static constexpr const char* kDefaultsKey = QKSettingsStore::kTrustedCertificateFileKey;

  // Keeps the file's absolute path when it holds at least one PEM
  // certificate; otherwise keeps nothing and answers why, naming the file.
  [[nodiscard]] static std::optional<std::string> store(const std::string& path);
  // The kept file, if any.
  static std::optional<std::string> storedFile();
  // Every session made from now on trusts the kept file's certificates
  // beside the system's; answers why not when the kept file is no longer a
  // certificate file (the system's store alone is then trusted). A kept
  // file that no longer exists is forgotten as it is said.
  [[nodiscard]] static std::optional<std::string> installStored();
};

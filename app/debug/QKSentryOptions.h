/*
 * Holds the settings a caller may pass to the crash-reporting set-up, which reads them once
 * through optionsDictionary(). Changing an object afterwards does not alter a client already made
 * from it.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

// The app's options for the client.
class QKSentryOptions : public platform::Object {
  QK_OBJECT(QKSentryOptions)

 public:
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  const std::optional<std::string>& releaseName() const { return releaseName_; }
  // Passing nullopt or an empty text drops "release" from the dictionary; the two setters below
  // treat their keys likewise.
  void setReleaseName(std::optional<std::string> name) { releaseName_ = std::move(name); }
  const std::optional<std::string>& dist() const { return dist_; }
  void setDist(std::optional<std::string> dist) { dist_ = std::move(dist); }
  const std::optional<std::string>& environment() const { return environment_; }
  void setEnvironment(std::optional<std::string> environment) {
    environment_ = std::move(environment);
  }

  // "release", "dist" and "environment" for the texts that are not empty;
  // "enabled" always.
  Json optionsDictionary() const;

 private:
  // Options left untouched still yield a dictionary with "enabled" set to true.
  bool enabled_ = true;
  std::optional<std::string> releaseName_;
  std::optional<std::string> dist_;
  std::optional<std::string> environment_;
};

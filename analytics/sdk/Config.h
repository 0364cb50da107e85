#pragma once

#include <mutex>
#include <optional>
#include <string>

// The analytics library's configuration record: the thirteen fields that
// head every request body. A field left unset reads as its default; the
// device's fields are read once and kept, language and resolution on every
// read. Thread-safe.
class Config {
 public:
  static constexpr const char* kSdkVersion = "2.3.5";
  static constexpr char kSeparator = '\x01';

  static Config& singleton();

  std::string sdkVersion();
  std::string deviceIdType();
  std::string deviceId();
  // Must be set before use; reads as empty text until then.
  std::string applicationToken();
  std::string versionName();
  std::string versionCode();
  std::string channel();
  std::string osVersion();
  std::string language();
  std::string country();
  std::string deviceModel();
  std::string manufacture();
  std::string resolution();

  void setSdkVersion(std::string v) { set(sdkVersion_, std::move(v)); }
  void setDeviceIdType(std::string v) { set(deviceIdType_, std::move(v)); }
  void setDeviceId(std::string v) { set(deviceId_, std::move(v)); }
  void setApplicationToken(std::string v) { set(applicationToken_, std::move(v)); }
  void setVersionName(std::string v) { set(versionName_, std::move(v)); }
  void setVersionCode(std::string v) { set(versionCode_, std::move(v)); }
  void setChannel(std::string v) { set(channel_, std::move(v)); }
  void setOsVersion(std::string v) { set(osVersion_, std::move(v)); }
  void setLanguage(std::string v) { set(language_, std::move(v)); }
  void setCountry(std::string v) { set(country_, std::move(v)); }
  void setDeviceModel(std::string v) { set(deviceModel_, std::move(v)); }
  void setManufacture(std::string v) { set(manufacture_, std::move(v)); }
  void setResolution(std::string v) { set(resolution_, std::move(v)); }

  // The prefix, then each field after one U+0001: the configuration
  // request's body ("Config") and each report record's header ("KLog").
  std::string bodyWithPrefix(const std::string& prefix);

  // Back to nothing set (tests).
  void resetForTesting();

 private:
  void set(std::optional<std::string>& field, std::string value) {
    std::lock_guard<std::mutex> lock(mutex_);
    field = std::move(value);
  }
  std::string get(std::optional<std::string>& field, std::string (*fallback)(), bool keep);

  std::mutex mutex_;
  std::optional<std::string> sdkVersion_, deviceIdType_, deviceId_, applicationToken_, versionName_, versionCode_,
      channel_, osVersion_, language_, country_, deviceModel_, manufacture_, resolution_;
};

/*
 * Builds the default picker configuration and the chained setter that has to convert its value.
 */
#include "transfer/screens/picker/QKImagePickerConfig.h"

#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

QK_CLASS(QKImagePickerConfig, platform::Object);

QKImagePickerConfig::Ptr QKImagePickerConfig::defaultConfig() {
  auto config = std::make_shared<QKImagePickerConfig>();
  // Captured photos wait here until they are sent.
  config->defaultCachePath_ = (platform::AppDirectories::home() / "Documents/image").string();
  return config;
}

QKImagePickerConfig::Setter<double> QKImagePickerConfig::setVideoMaximumDuration() {
  // Held weakly, so a stored setter does not keep the configuration alive. Called after the
  // configuration is gone, it answers null and the chain cannot go on.
  std::weak_ptr<QKImagePickerConfig> weak = sharedAs<QKImagePickerConfig>();
  return [weak](double seconds) -> Ptr {
    auto self = weak.lock();
    if (self) self->videoMaximumDuration_ = static_cast<int64_t>(seconds);
    return self;
  };
}

#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

enum class UIUserInterfaceIdiom : long { Unspecified = -1, Phone = 0, Pad = 1 };

enum class UIDeviceOrientation : long {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

// The interface turns the other way round from the device in landscape.
enum class UIInterfaceOrientation : long {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 4,
  LandscapeRight = 3,
};

// The device the app runs on. Tests set its facts; resetForTesting() puts
// back those of a phone. Main thread only, except reading facts that tests
// set before anything else runs.
class UIDevice : public Object {
  QK_OBJECT(UIDevice)

 public:
  static UIDevice& currentDevice();
  static void resetForTesting();

  const std::string& systemName() const { return systemName_; }
  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

  const std::string& model() const { return model_; }
  void setModel(std::string model) { model_ = std::move(model); }

  // The name the user gave the device.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
  void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }

  UIDeviceOrientation orientation() const { return orientation_; }
  void setOrientation(UIDeviceOrientation orientation) { orientation_ = orientation; }

  // Key-value setting by property name, as the platform allows for the
  // orientation (a number). Answers false for any other key or a value that
  // is not a number, and changes nothing then.
  bool setValue(const Value& value, const std::string& key);

 private:
  UIDevice() = default;

  std::string systemName_ = "iOS";
  std::string systemVersion_ = "15.0";
  std::string model_ = "iPhone";
  std::string name_ = "iPhone";
  UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
  UIDeviceOrientation orientation_ = UIDeviceOrientation::Portrait;
};

}  // namespace platform

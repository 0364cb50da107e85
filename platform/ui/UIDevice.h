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

  const std::string& systemName() const { return facts_.systemName; }
  const std::string& systemVersion() const { return facts_.systemVersion; }
  void setSystemVersion(std::string version) { facts_.systemVersion = std::move(version); }

  const std::string& model() const { return facts_.model; }
  void setModel(std::string model) { facts_.model = std::move(model); }

  // The name the user gave the device.
  const std::string& name() const { return facts_.name; }
  void setName(std::string name) { facts_.name = std::move(name); }

  UIUserInterfaceIdiom userInterfaceIdiom() const { return facts_.idiom; }
  void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { facts_.idiom = idiom; }

  UIDeviceOrientation orientation() const { return facts_.orientation; }
  void setOrientation(UIDeviceOrientation orientation) { facts_.orientation = orientation; }

  // Key-value setting by property name, as the platform allows for the
  // orientation (a number). Answers false for any other key or a value that
  // is not a number, and changes nothing then.
  bool setValue(const Value& value, const std::string& key);

 private:
  UIDevice() = default;

  // A phone's, as resetForTesting() puts them back.
  struct Facts {
    std::string systemName = "iOS";
    std::string systemVersion = "15.0";
    std::string model = "iPhone";
    std::string name = "iPhone";
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone;
    UIDeviceOrientation orientation = UIDeviceOrientation::Portrait;
  };

  Facts facts_;
};

}  // namespace platform

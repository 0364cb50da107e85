/*
 * Tests setting the orientation by key and resetting the device's facts.
 */
#include "platform/ui/UIDevice.h"

#include <gtest/gtest.h>

namespace {

using platform::UIDevice;
using platform::UIDeviceOrientation;

class UIDeviceTest : public testing::Test {
 protected:
  // The device is shared by the whole process, so each test puts its facts back.
  void TearDown() override { UIDevice::resetForTesting(); }
};

TEST_F(UIDeviceTest, TheOrientationCanBeSetByKey) {
  auto& device = UIDevice::currentDevice();
  // In the device's numbering 4 is landscape right; in the interface's it is landscape left.
  EXPECT_TRUE(device.setValue(4, "orientation"));
  EXPECT_EQ(device.orientation(), UIDeviceOrientation::LandscapeRight);

  // Text holding a digit is not a number, and a refused call leaves the earlier 4 in place.
  EXPECT_FALSE(device.setValue("3", "orientation"));
  EXPECT_FALSE(device.setValue(3, "idiom"));
  EXPECT_EQ(device.orientation(), UIDeviceOrientation::LandscapeRight);
}

TEST_F(UIDeviceTest, AResetBringsBackAPhone) {
  auto& device = UIDevice::currentDevice();
  device.setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
  device.setName("Tablet");
  device.setSystemVersion("11.2.1");
  UIDevice::resetForTesting();
  EXPECT_EQ(device.userInterfaceIdiom(), platform::UIUserInterfaceIdiom::Phone);
  EXPECT_EQ(device.name(), "iPhone");
  EXPECT_EQ(device.systemVersion(), "15.0");
}

}  // namespace

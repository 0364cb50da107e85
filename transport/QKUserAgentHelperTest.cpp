/*
 * Compares the whole User-Agent text literally, which works because the fixture fixes the device's
 * values and each test supplies its own Info.plist.
 */
#include "transport/QKUserAgentHelper.h"

#include <gtest/gtest.h>

#include "platform/ui/UIDevice.h"
#include "testing/FixtureBundle.h"

namespace {

class QKUserAgentHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::UIDevice::currentDevice().setModel("iPad");
    platform::UIDevice::currentDevice().setSystemVersion("16.4.1");
  }
  // The device object is shared by the process, so values left set would reach later tests.
  void TearDown() override { platform::UIDevice::resetForTesting(); }
};

TEST_F(QKUserAgentHelperTest, BuildDeviceModelAndSystemVersion) {
  qktest::FixtureBundle bundle{{"Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleVersion</key><string>3.2.1</string></dict></plist>)"}};
  EXPECT_EQ(QKUserAgentHelper::userAgentString(), "QKClientIOS_3.2.1_iPad_IOS16.4.1");
}

TEST_F(QKUserAgentHelperTest, ABundleWithoutABuildPrintsNull) {
  // Named so that it lives until the text has been read.
  qktest::FixtureBundle bundle{{"Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict/></plist>)"}};
  EXPECT_EQ(QKUserAgentHelper::userAgentString(), "QKClientIOS_(null)_iPad_IOS16.4.1");
}

}  // namespace

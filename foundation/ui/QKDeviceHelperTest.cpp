#include "foundation/ui/QKDeviceHelper.h"

#include <gtest/gtest.h>

#include "app/framework/QKMAppDelegate.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/HostInfo.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"

namespace {

using platform::HostInfo;
using platform::UIDevice;
using platform::UIUserInterfaceIdiom;

class QKDeviceHelperTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    UIDevice::resetForTesting();
    HostInfo::resetForTesting();
    platform::UIApplication::resetForTesting();
    resetDeviceHelperCacheForTesting();
  }

  // The app delegate's window, with the given bottom margin.
  static void makeAppWindow(platform::CGFloat bottomInset) {
    auto delegate = std::make_shared<QKMAppDelegate>();
    auto window = std::make_shared<platform::UIWindow>();
    window->setSafeAreaInsets({44, 0, bottomInset, 0});
    delegate->setWindow(window);
    platform::UIApplication::sharedApplication().setDelegate(delegate);
  }

  UIDevice& device_ = UIDevice::currentDevice();
};

TEST_F(QKDeviceHelperTest, NotchAndHomeIndicatorFollowTheAppWindowsBottomMargin) {
  struct Case {
    const char* name;
    UIUserInterfaceIdiom idiom;
    const char* version;
    std::optional<platform::CGFloat> bottomInset;  // nothing: no window yet
    bool iphoneX;
    bool fullScreen;
  } cases[] = {
      {"phone without a notch", UIUserInterfaceIdiom::Phone, "12.1", 0, false, false},
      {"phone with a notch", UIUserInterfaceIdiom::Phone, "11.0", 34, true, true},
      {"before the window", UIUserInterfaceIdiom::Phone, "12.1", std::nullopt, false, false},
      {"notch under system 10", UIUserInterfaceIdiom::Phone, "10.3.3", 34, false, false},
      {"pad with a home indicator", UIUserInterfaceIdiom::Pad, "12.1", 20, false, true},
      {"pad without one", UIUserInterfaceIdiom::Pad, "12.1", 0, false, false},
  };
  for (const auto& c : cases) {
    reset();
    device_.setUserInterfaceIdiom(c.idiom);
    device_.setSystemVersion(c.version);
    if (c.bottomInset) makeAppWindow(*c.bottomInset);
    EXPECT_EQ(isIphoneXSeries(device_), c.iphoneX) << c.name;
    EXPECT_EQ(isFullScreen(device_), c.fullScreen) << c.name;
  }
}

TEST_F(QKDeviceHelperTest, TheWindowIsReadEachTime) {
  device_.setSystemVersion("12.0");
  EXPECT_FALSE(isIphoneXSeries(device_));
  makeAppWindow(34);
  EXPECT_TRUE(isIphoneXSeries(device_));
}

TEST_F(QKDeviceHelperTest, ModelNames) {
  struct Case {
    const char* identifier;
    const char* name;
  } cases[] = {
      {"iPhone1,1", "iPhone 1G"},
      {"iPhone3,1", "iPhone 4 (GSM)"},
      {"iPhone3,2", "iPhone 4"},
      {"iPhone3,3", "iPhone 4 (CDMA)"},
      {"iPhone8,4", "iPhone SE"},
      {"iPhone10,3", "iPhone X"},
      {"iPhone10,5", "iPhone X"},
      {"iPhone10,6", "iPhone X"},
      {"iPhone9,3", "iPhone 7"},
      {"iPad2,1", "iPad 2 (WiFi)"},
      {"iPad2,4", "iPad 2"},
      {"iPad2,5", "iPad mini 1"},
      {"iPad2,7", "iPad mini 1"},
      {"iPad3,2", "iPad 3 (4G)"},
      {"iPad3,3", "iPad 3 (4G)"},
      {"iPad6,3", "iPad Pro (9.7 inch)"},
      {"iPad6,4", "iPad Pro (9.7 inch)"},
      {"iPad6,11", "iPad 5 (WiFi)"},
      {"iPad7,2", "iPad Pro 12.9 inch 2nd gen (Cellular)"},
      {"Watch1,7", "Apple Watch Series 1 42mm"},
      {"AppleTV5,3", "Apple TV 4"},
      {"i386", "Simulator x86"},
      {"x86_64", "Simulator x64"},
      // Newer than the table: its own name.
      {"iPhone14,2", "iPhone14,2"},
  };
  for (const auto& c : cases) {
    resetDeviceHelperCacheForTesting();
    HostInfo::setMachineModel(c.identifier);
    EXPECT_EQ(machineModel(device_), c.identifier);
    EXPECT_EQ(machineModelName(device_), c.name) << c.identifier;
  }

  resetDeviceHelperCacheForTesting();
  HostInfo::setMachineModel(std::nullopt);
  EXPECT_EQ(machineModel(device_), std::nullopt);
  EXPECT_EQ(machineModelName(device_), std::nullopt);
}

TEST_F(QKDeviceHelperTest, OnceComputedValuesStayUntilTheCacheIsReset) {
  HostInfo::setMachineModel("iPhone10,3");
  device_.setUserInterfaceIdiom(UIUserInterfaceIdiom::Pad);
  device_.setSystemVersion("11.2.1");
  EXPECT_EQ(machineModelName(device_), "iPhone X");
  EXPECT_TRUE(isPad(device_));
  EXPECT_DOUBLE_EQ(systemVersion(), 11.2);
  EXPECT_TRUE(canMakePhoneCalls(device_));

  HostInfo::setMachineModel("iPad2,1");
  device_.setUserInterfaceIdiom(UIUserInterfaceIdiom::Phone);
  device_.setSystemVersion("13.4");
  platform::UIApplication::sharedApplication().setOpenableURLSchemes({"https"});
  EXPECT_EQ(machineModel(device_), "iPhone10,3");
  EXPECT_EQ(machineModelName(device_), "iPhone X");
  EXPECT_TRUE(isPad(device_));
  EXPECT_DOUBLE_EQ(systemVersion(), 11.2);
  EXPECT_TRUE(canMakePhoneCalls(device_));

  resetDeviceHelperCacheForTesting();
  EXPECT_EQ(machineModelName(device_), "iPad 2 (WiFi)");
  EXPECT_FALSE(isPad(device_));
  EXPECT_DOUBLE_EQ(systemVersion(), 13.4);
  EXPECT_FALSE(canMakePhoneCalls(device_));
}

TEST_F(QKDeviceHelperTest, SystemVersionIsTheLeadingNumber) {
  struct Case {
    const char* text;
    double version;
  } cases[] = {{"11.2.1", 11.2}, {"12", 12}, {"9.3", 9.3}, {"", 0}};
  for (const auto& c : cases) {
    resetDeviceHelperCacheForTesting();
    device_.setSystemVersion(c.text);
    EXPECT_DOUBLE_EQ(systemVersion(), c.version) << c.text;
  }
}

TEST_F(QKDeviceHelperTest, DiskFiguresOfTheHomeVolume) {
  const int64_t total = diskSpace(device_);
  const int64_t free = diskSpaceFree(device_);
  ASSERT_GT(total, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  const int64_t used = diskSpaceUsed(device_);
  EXPECT_GE(used, 0);
  EXPECT_LE(used, total);
}

TEST_F(QKDeviceHelperTest, AnUnreadableHomeVolumeGivesMinusOne) {
  const auto savedHome = platform::AppDirectories::home();
  // A home below a plain file can be neither made nor read.
  const auto file = savedHome / "not-a-folder";
  qktest::writeFile(file, "x");
  platform::AppDirectories::setHome(file / "home");
  EXPECT_EQ(diskSpace(device_), -1);
  EXPECT_EQ(diskSpaceFree(device_), -1);
  EXPECT_EQ(diskSpaceUsed(device_), -1);
  platform::AppDirectories::setHome(savedHome);
  std::filesystem::remove(file);
}

TEST_F(QKDeviceHelperTest, MemoryFiguresArePagesTimesPageSize) {
  HostInfo::setPhysicalMemory(uint64_t{4} << 30);
  HostInfo::setPageSize(16384);
  HostInfo::setPageCounts(HostInfo::PageCounts{10, 20, 30, 40, 50});
  EXPECT_EQ(memoryTotal(device_), int64_t{4} << 30);
  EXPECT_EQ(memoryFree(device_), 10 * 16384);
  EXPECT_EQ(memoryActive(device_), 20 * 16384);
  EXPECT_EQ(memoryInactive(device_), 30 * 16384);
  EXPECT_EQ(memoryWired(device_), 40 * 16384);
  EXPECT_EQ(memoryPurgable(device_), 50 * 16384);
  EXPECT_EQ(memoryUsed(device_), (20 + 30 + 40) * 16384);

  // Either the page size or the counts missing makes every page figure -1.
  for (int missing = 0; missing < 2; ++missing) {
    HostInfo::resetForTesting();
    if (missing == 0) HostInfo::setPageSize(std::nullopt);
    if (missing == 1) HostInfo::setPageCounts(std::nullopt);
    for (auto figure :
         {memoryUsed, memoryFree, memoryActive, memoryInactive, memoryWired, memoryPurgable}) {
      EXPECT_EQ(figure(device_), -1) << missing;
    }
  }
  HostInfo::setPhysicalMemory(std::nullopt);
  EXPECT_EQ(memoryTotal(device_), -1);
}

TEST_F(QKDeviceHelperTest, TheSystemsOwnFiguresAreThere) {
  EXPECT_GT(memoryTotal(device_), 0);
  EXPECT_GT(memoryUsed(device_), 0);
  EXPECT_GE(cpuCount(device_), 1);
  const float usage = cpuUsage(device_);
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, static_cast<float>(cpuCount(device_)));
}

TEST_F(QKDeviceHelperTest, ProcessorLoadIsTheBusyShareOfEachProcessorsTicks) {
  using Ticks = HostInfo::ProcessorTicks;
  HostInfo::setProcessorCount(6);
  HostInfo::setProcessorTicks(std::vector<Ticks>{{80, 10, 10, 0},
                                                 {30, 10, 10, 50},
                                                 {1, 0, 0, 3},
                                                 {90, 0, 0, 10},
                                                 {60, 0, 0, 40},
                                                 {0, 0, 0, 0}});
  auto loads = cpuUsagePerProcessor(device_);
  ASSERT_TRUE(loads);
  EXPECT_EQ(*loads, (std::vector<float>{1.0f, 0.5f, 0.25f, 0.9f, 0.6f, 0.0f}));
  EXPECT_EQ(cpuCount(device_), 6);
  // With several processors the sum exceeds 1, up to their number.
  EXPECT_FLOAT_EQ(cpuUsage(device_), 3.25f);

  // Without the processor count, one processor is taken.
  HostInfo::setProcessorCount(std::nullopt);
  EXPECT_EQ(cpuUsagePerProcessor(device_), std::vector<float>{1.0f});
  EXPECT_EQ(cpuCount(device_), 1);

  HostInfo::setProcessorTicks(std::nullopt);
  EXPECT_EQ(cpuUsagePerProcessor(device_), std::nullopt);
  EXPECT_EQ(cpuUsage(device_), -1.0f);
  HostInfo::setProcessorTicks(std::vector<Ticks>{});
  EXPECT_EQ(cpuUsage(device_), -1.0f);
}

TEST_F(QKDeviceHelperTest, DeviceFactsPassThrough) {
  device_.setName("Ada's phone");
  EXPECT_EQ(deviceName(device_), "Ada's phone");
  EXPECT_FALSE(isSimulator(device_));

  HostInfo::setUptime(std::chrono::hours(3));
  const auto expected = std::chrono::system_clock::now() - std::chrono::hours(3);
  EXPECT_LT(std::chrono::abs(systemUptime(device_) - expected), std::chrono::seconds(5));

  qk_setDeviceOrientation(platform::UIInterfaceOrientation::LandscapeLeft);
  EXPECT_EQ(static_cast<long>(device_.orientation()),
            static_cast<long>(platform::UIInterfaceOrientation::LandscapeLeft));
}

}  // namespace

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIDevice.h"

// What layouts and features ask of the device. The instance functions are
// asked of the current device; byte counts are -1 when the figure is
// unavailable.
//
// isPad, canMakePhoneCalls, machineModel, machineModelName and
// systemVersion are worked out on first use and kept for the process, from
// the device facts (UIDevice, UIApplication, HostInfo) as they stand then.
// Tests that change those facts call resetDeviceHelperCacheForTesting()
// before asking again. The kept values may be read from any thread;
// isIphoneXSeries and isFullScreen read the app window: main thread only.

bool isPad(const platform::UIDevice& device);
// Always false: this build never runs in the simulator.
bool isSimulator(const platform::UIDevice& device);
// Whether "tel://" URLs can be opened.
bool canMakePhoneCalls(const platform::UIDevice& device);
// The hardware model identifier ("iPhone10,3"); nothing when unreadable.
std::optional<std::string> machineModel(const platform::UIDevice& device);
// The model's marketing name, else the identifier itself; nothing when the
// identifier is unreadable.
std::optional<std::string> machineModelName(const platform::UIDevice& device);
std::string deviceName(const platform::UIDevice& device);
// When the system started.
std::chrono::system_clock::time_point systemUptime(const platform::UIDevice& device);

// A phone with a bottom safe-area margin on the app window (system 11 or
// later); isFullScreen counts any device, pads with a home indicator too.
// Neither holds before the app window exists.
bool isIphoneXSeries(const platform::UIDevice& device);
bool isFullScreen(const platform::UIDevice& device);

// The volume that holds the app's home folder.
int64_t diskSpace(const platform::UIDevice& device);
int64_t diskSpaceFree(const platform::UIDevice& device);
int64_t diskSpaceUsed(const platform::UIDevice& device);

int64_t memoryTotal(const platform::UIDevice& device);
// active + inactive + wired.
int64_t memoryUsed(const platform::UIDevice& device);
int64_t memoryFree(const platform::UIDevice& device);
int64_t memoryActive(const platform::UIDevice& device);
int64_t memoryInactive(const platform::UIDevice& device);
int64_t memoryWired(const platform::UIDevice& device);
int64_t memoryPurgable(const platform::UIDevice& device);

long cpuCount(const platform::UIDevice& device);
// The sum of the per-processor loads (so up to the processor count); -1
// when they are unavailable.
float cpuUsage(const platform::UIDevice& device);
// Each processor's busy share of its ticks since the system started, in
// processor order; a processor without ticks counts as idle.
std::optional<std::vector<float>> cpuUsagePerProcessor(const platform::UIDevice& device);

// The system version's leading number ("11.2.1" gives 11.2).
double systemVersion();
// Turns the interface to the orientation.
void qk_setDeviceOrientation(platform::UIInterfaceOrientation orientation);

void resetDeviceHelperCacheForTesting();

#include "foundation/ui/QKDeviceHelper.h"

#include <map>
#include <mutex>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMNavigator.h"
#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/HostInfo.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

using platform::HostInfo;
using platform::UIDevice;

namespace {

const std::map<std::string, std::string>& modelNames() {
  static const auto* names = new std::map<std::string, std::string>{
      {"Watch1,1", "Apple Watch 38mm"},
      {"Watch1,2", "Apple Watch 42mm"},
      {"Watch2,3", "Apple Watch Series 2 38mm"},
      {"Watch2,4", "Apple Watch Series 2 42mm"},
      {"Watch2,6", "Apple Watch Series 1 38mm"},
      {"Watch1,7", "Apple Watch Series 1 42mm"},

      {"iPod1,1", "iPod touch 1"},
      {"iPod2,1", "iPod touch 2"},
      {"iPod3,1", "iPod touch 3"},
      {"iPod4,1", "iPod touch 4"},
      {"iPod5,1", "iPod touch 5"},
      {"iPod7,1", "iPod touch 6"},

      {"iPhone1,1", "iPhone 1G"},
      {"iPhone1,2", "iPhone 3G"},
      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4 (GSM)"},
      {"iPhone3,2", "iPhone 4"},
      {"iPhone3,3", "iPhone 4 (CDMA)"},
      {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1", "iPhone 5"},
      {"iPhone5,2", "iPhone 5"},
      {"iPhone5,3", "iPhone 5c"},
      {"iPhone5,4", "iPhone 5c"},
      {"iPhone6,1", "iPhone 5s"},
      {"iPhone6,2", "iPhone 5s"},
      {"iPhone7,1", "iPhone 6 Plus"},
      {"iPhone7,2", "iPhone 6"},
      {"iPhone8,1", "iPhone 6s"},
      {"iPhone8,2", "iPhone 6s Plus"},
      {"iPhone8,4", "iPhone SE"},
      {"iPhone9,1", "iPhone 7"},
      {"iPhone9,2", "iPhone 7 Plus"},
      {"iPhone9,3", "iPhone 7"},
      {"iPhone9,4", "iPhone 7 Plus"},
      {"iPhone10,1", "iPhone 8"},
      {"iPhone10,2", "iPhone 8 Plus"},
      {"iPhone10,3", "iPhone X"},
      {"iPhone10,4", "iPhone 8"},
      {"iPhone10,5", "iPhone X"},
      {"iPhone10,6", "iPhone X"},

      {"iPad1,1", "iPad 1"},
      {"iPad2,1", "iPad 2 (WiFi)"},
      {"iPad2,2", "iPad 2 (GSM)"},
      {"iPad2,3", "iPad 2 (CDMA)"},
      {"iPad2,4", "iPad 2"},
      {"iPad2,5", "iPad mini 1"},
      {"iPad2,6", "iPad mini 1"},
      {"iPad2,7", "iPad mini 1"},
      {"iPad3,1", "iPad 3 (WiFi)"},
      {"iPad3,2", "iPad 3 (4G)"},
      {"iPad3,3", "iPad 3 (4G)"},
      {"iPad3,4", "iPad 4"},
      {"iPad3,5", "iPad 4"},
      {"iPad3,6", "iPad 4"},
      {"iPad4,1", "iPad Air"},
      {"iPad4,2", "iPad Air"},
      {"iPad4,3", "iPad Air"},
      {"iPad4,4", "iPad mini 2"},
      {"iPad4,5", "iPad mini 2"},
      {"iPad4,6", "iPad mini 2"},
      {"iPad4,7", "iPad mini 3"},
      {"iPad4,8", "iPad mini 3"},
      {"iPad4,9", "iPad mini 3"},
      {"iPad5,1", "iPad mini 4"},
      {"iPad5,2", "iPad mini 4"},
      {"iPad5,3", "iPad Air 2"},
      {"iPad5,4", "iPad Air 2"},
      {"iPad6,3", "iPad Pro (9.7 inch)"},
      {"iPad6,4", "iPad Pro (9.7 inch)"},
      {"iPad6,7", "iPad Pro (12.9 inch)"},
      {"iPad6,8", "iPad Pro (12.9 inch)"},
      {"iPad6,11", "iPad 5 (WiFi)"},
      {"iPad6,12", "iPad 5 (Cellular)"},
      {"iPad7,1", "iPad Pro 12.9 inch 2nd gen (WiFi)"},
      {"iPad7,2", "iPad Pro 12.9 inch 2nd gen (Cellular)"},
      {"iPad7,3", "iPad Pro 10.5 inch (WiFi)"},
      {"iPad7,4", "iPad Pro 10.5 inch (Cellular)"},

      {"AppleTV2,1", "Apple TV 2"},
      {"AppleTV3,1", "Apple TV 3"},
      {"AppleTV3,2", "Apple TV 3"},
      {"AppleTV5,3", "Apple TV 4"},

      {"i386", "Simulator x86"},
      {"x86_64", "Simulator x64"},
  };
  return *names;
}

// The values kept for the process; each is worked out on first use.
struct Kept {
  std::optional<bool> isPad;
  std::optional<bool> canMakePhoneCalls;
  std::optional<std::optional<std::string>> machineModel;
  std::optional<std::optional<std::string>> machineModelName;
  std::optional<double> systemVersion;
};

std::mutex gKeptMutex;

Kept& kept() {
  static auto* values = new Kept();
  return *values;
}

// The kept value of the field, made by `make` (outside the lock, since it
// may ask for other kept values) the first time.
template <class T, class Make>
T keptValue(std::optional<T> Kept::*field, Make make) {
  {
    std::lock_guard lock(gKeptMutex);
    if (auto& value = kept().*field) return *value;
  }
  T made = make();
  std::lock_guard lock(gKeptMutex);
  auto& value = kept().*field;
  if (!value) value = std::move(made);
  return *value;
}

bool hasBottomMargin(const UIDevice& device, bool phonesOnly) {
  if (phonesOnly && device.userInterfaceIdiom() != platform::UIUserInterfaceIdiom::Phone) {
    return false;
  }
  if (systemVersion() < 11) return false;
  auto window = QKMNavigator::sharedInstance().appWindow();
  return window && window->safeAreaInsets().bottom > 0;
}

std::optional<platform::Dictionary> homeVolume() {
  return platform::NSFileManager::defaultManager().attributesOfFileSystemForPath(
      platform::AppDirectories::home().string());
}

int64_t volumeFigure(const char* key) {
  auto attributes = homeVolume();
  if (!attributes) return -1;
  auto it = attributes->find(key);
  if (it == attributes->end()) return -1;
  auto bytes = it->second.get<int64_t>();
  return bytes && *bytes >= 0 ? *bytes : -1;
}

int64_t pageBytes(uint64_t HostInfo::PageCounts::*pageClass) {
  auto size = HostInfo::pageSize();
  auto counts = HostInfo::pageCounts();
  if (!size || !counts) return -1;
  return static_cast<int64_t>(*size * ((*counts).*pageClass));
}

}  // namespace

bool isPad(const UIDevice& device) {
  return keptValue(&Kept::isPad, [&] {
    return device.userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
  });
}

bool isSimulator(const UIDevice&) {
  return false;
}

bool canMakePhoneCalls(const UIDevice&) {
  return keptValue(&Kept::canMakePhoneCalls, [] {
    return platform::UIApplication::sharedApplication().canOpenURL(
        platform::NSURL::URLWithString("tel://"));
  });
}

std::optional<std::string> machineModel(const UIDevice&) {
  return keptValue(&Kept::machineModel, [] { return HostInfo::machineModel(); });
}

std::optional<std::string> machineModelName(const UIDevice& device) {
  return keptValue(&Kept::machineModelName, [&]() -> std::optional<std::string> {
    auto model = machineModel(device);
    if (!model) return std::nullopt;
    auto it = modelNames().find(*model);
    return it == modelNames().end() ? *model : it->second;
  });
}

std::string deviceName(const UIDevice& device) {
  return device.name();
}

std::chrono::system_clock::time_point systemUptime(const UIDevice&) {
  return std::chrono::system_clock::now() -
         std::chrono::duration_cast<std::chrono::system_clock::duration>(HostInfo::uptime());
}

bool isIphoneXSeries(const UIDevice& device) {
  return hasBottomMargin(device, true);
}

bool isFullScreen(const UIDevice& device) {
  return hasBottomMargin(device, false);
}

int64_t diskSpace(const UIDevice&) {
  return volumeFigure(platform::NSFileSystemSize);
}

int64_t diskSpaceFree(const UIDevice&) {
  return volumeFigure(platform::NSFileSystemFreeSize);
}

int64_t diskSpaceUsed(const UIDevice& device) {
  int64_t total = diskSpace(device);
  int64_t free = diskSpaceFree(device);
  if (total < 0 || free < 0 || total < free) return -1;
  return total - free;
}

int64_t memoryTotal(const UIDevice&) {
  auto bytes = HostInfo::physicalMemory();
  return bytes ? static_cast<int64_t>(*bytes) : -1;
}

int64_t memoryUsed(const UIDevice&) {
  auto size = HostInfo::pageSize();
  auto counts = HostInfo::pageCounts();
  if (!size || !counts) return -1;
  return static_cast<int64_t>(*size * (counts->active + counts->inactive + counts->wired));
}

int64_t memoryFree(const UIDevice&) {
  return pageBytes(&HostInfo::PageCounts::free);
}

int64_t memoryActive(const UIDevice&) {
  return pageBytes(&HostInfo::PageCounts::active);
}

int64_t memoryInactive(const UIDevice&) {
  return pageBytes(&HostInfo::PageCounts::inactive);
}

int64_t memoryWired(const UIDevice&) {
  return pageBytes(&HostInfo::PageCounts::wired);
}

int64_t memoryPurgable(const UIDevice&) {
  return pageBytes(&HostInfo::PageCounts::purgeable);
}

long cpuCount(const UIDevice&) {
  return HostInfo::processorCount().value_or(1);
}

float cpuUsage(const UIDevice& device) {
  auto loads = cpuUsagePerProcessor(device);
  if (!loads || loads->empty()) return -1;
  float sum = 0;
  for (float load : *loads) sum += load;
  return sum;
}

std::optional<std::vector<float>> cpuUsagePerProcessor(const UIDevice&) {
  const long count = HostInfo::processorCount().value_or(1);
  auto ticks = HostInfo::processorTicks();
  if (!ticks) return std::nullopt;
  std::vector<float> loads;
  for (size_t i = 0; i < ticks->size() && static_cast<long>(i) < count; ++i) {
    const auto& t = (*ticks)[i];
    const float inUse = static_cast<float>(t.user + t.system + t.nice);
    const float total = inUse + static_cast<float>(t.idle);
    loads.push_back(total > 0 ? inUse / total : 0.0f);
  }
  return loads;
}

double systemVersion() {
  return keptValue(&Kept::systemVersion, &qkm_systemVersionNumber);
}

void qk_setDeviceOrientation(platform::UIInterfaceOrientation orientation) {
  // The property name is not spelled out in the binary.
  const auto name = qk_dataWithBase64EncodedString("b3JpZW50YXRpb24=");
  UIDevice::currentDevice().setValue(static_cast<long>(orientation),
                                     std::string(name.begin(), name.end()));
}

void resetDeviceHelperCacheForTesting() {
  std::lock_guard lock(gKeptMutex);
  kept() = Kept();
}

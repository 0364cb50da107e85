/*
 * Answers each figure in two steps: a value set by a test wins, otherwise the system is asked
 * afresh and nothing is cached. The set values share one Overrides object guarded by gHostMutex,
 * which is held only while that object is read or written, not during system calls or file reads.
 * Memory page counts and processor ticks are parsed from text files in a folder that can itself be
 * replaced, so the parsing can be run on prepared files.
 */
#include "platform/foundation/HostInfo.h"

#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

// What tests have set; an empty outer optional means "ask the system".
struct Overrides {
  // The outer optional says whether a test set the figure, the inner one whether the figure is
  // available. A set but empty inner value therefore reports "unavailable" instead of falling back
  // to the system.
  std::optional<std::optional<std::string>> machineModel;
  std::optional<std::optional<uint64_t>> physicalMemory;
  std::optional<std::optional<uint64_t>> pageSize;
  std::optional<std::optional<HostInfo::PageCounts>> pageCounts;
  std::optional<std::optional<long>> processorCount;
  std::optional<std::optional<std::vector<HostInfo::ProcessorTicks>>> processorTicks;
  // One optional is enough here, since uptime() has no "unavailable" answer.
  std::optional<std::chrono::nanoseconds> uptime;
  std::filesystem::path procFolder = "/proc";
};

std::mutex gHostMutex;

// Callers hold gHostMutex for as long as they use the reference. The object is never destroyed, so
// figures can still be asked for while statics are torn down at exit.
Overrides& overrides() {
  static auto* o = new Overrides();
  return *o;
}

// Returns a copy taken under the lock, so the caller works on it after the lock is released. The
// mutex is not recursive: a caller that already holds it would deadlock here.
template <class T>
std::optional<std::optional<T>> overridden(std::optional<std::optional<T>> Overrides::*field) {
  std::lock_guard lock(gHostMutex);
  return overrides().*field;
}

std::filesystem::path procFolder() {
  std::lock_guard lock(gHostMutex);
  return overrides().procFolder;
}

std::optional<uint64_t> systemPageSize() {
  long size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 on failure, which the cast would turn into a huge size. Refusing zero as
  // well lets pageCounts() divide by the result.
  if (size <= 0) return std::nullopt;
  return static_cast<uint64_t>(size);
}

// "Name:   1234 kB" lines, in bytes.
std::optional<std::map<std::string, uint64_t>> readMeminfo() {
  std::ifstream in(procFolder() / "meminfo");
  if (!in) return std::nullopt;
  std::map<std::string, uint64_t> fields;
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream rest(line.substr(colon + 1));
    uint64_t amount = 0;
    std::string unit;
    // A line with no number after the colon is skipped, and the rest of the file still counts.
    if (!(rest >> amount)) continue;
    rest >> unit;
    // The key is the whole text before the colon, so "Active" and "Active(anon)" stay apart.
    // "MemFree: 100 kB" is stored as 102400; an amount without the unit is kept as it stands.
    fields[line.substr(0, colon)] = unit == "kB" ? amount * 1024 : amount;
  }
  return fields;
}

}  // namespace

std::optional<std::string> HostInfo::machineModel() {
  if (auto set = overridden(&Overrides::machineModel)) return *set;
  utsname name{};
  if (uname(&name) != 0 || name.machine[0] == '\0') return std::nullopt;
  return std::string(name.machine);
}

std::optional<uint64_t> HostInfo::physicalMemory() {
  if (auto set = overridden(&Overrides::physicalMemory)) return *set;
  long pages = sysconf(_SC_PHYS_PAGES);
  auto size = systemPageSize();
  if (pages <= 0 || !size) return std::nullopt;
  return static_cast<uint64_t>(pages) * *size;
}

std::optional<uint64_t> HostInfo::pageSize() {
  if (auto set = overridden(&Overrides::pageSize)) return *set;
  return systemPageSize();
}

std::optional<HostInfo::PageCounts> HostInfo::pageCounts() {
  if (auto set = overridden(&Overrides::pageCounts)) return *set;
  // Counted in the kernel's own pages, whatever a test made pageSize().
  auto size = systemPageSize();
  auto fields = readMeminfo();
  // Free, active and inactive are required; the fields read further down count as zero when
  // absent.
  if (!size || !fields || !fields->count("MemFree") || !fields->count("Active") ||
      !fields->count("Inactive")) {
    return std::nullopt;
  }
  auto bytes = [&](const char* name) {
    auto it = fields->find(name);
    return it == fields->end() ? 0 : it->second;
  };
  auto pages = [&](uint64_t amount) { return amount / *size; };
  PageCounts counts;
  counts.free = pages(bytes("MemFree"));
  counts.active = pages(bytes("Active"));
  counts.inactive = pages(bytes("Inactive"));
  // The amounts are added in bytes and divided once, so the rounding down happens once and not for
  // each field.
  counts.wired = pages(bytes("Unevictable") + bytes("KernelStack") + bytes("PageTables") +
                       bytes("SUnreclaim"));
  counts.purgeable = pages(bytes("SReclaimable"));
  return counts;
}

std::optional<long> HostInfo::processorCount() {
  if (auto set = overridden(&Overrides::processorCount)) return *set;
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  if (count <= 0) return std::nullopt;
  return count;
}

std::optional<std::vector<HostInfo::ProcessorTicks>> HostInfo::processorTicks() {
  if (auto set = overridden(&Overrides::processorTicks)) return *set;
  std::ifstream in(procFolder() / "stat");
  if (!in) return std::nullopt;
  // "cpuN user nice system idle iowait ...": the summary line "cpu" and
  // whatever follows the processors are left out.
  std::vector<ProcessorTicks> ticks;
  std::string line;
  while (std::getline(in, line)) {
    // The size is checked before line[3] is read. "cpu0" passes, while the summary line has a
    // space in that place and is skipped.
    if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    std::istringstream fields(line);
    std::string name;
    ProcessorTicks t;
    // One malformed processor line makes the whole reading unavailable, since dropping it would
    // shift the index of the processors after it. Columns after idle are ignored.
    if (!(fields >> name >> t.user >> t.nice >> t.system >> t.idle)) return std::nullopt;
    ticks.push_back(t);
  }
  if (ticks.empty()) return std::nullopt;
  return ticks;
}

std::chrono::nanoseconds HostInfo::uptime() {
  {
    std::lock_guard lock(gHostMutex);
    if (overrides().uptime) return *overrides().uptime;
  }
  timespec now{};
  // This clock also counts the time the system was suspended, which CLOCK_MONOTONIC leaves out on
  // Linux.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void HostInfo::setMachineModel(std::optional<std::string> model) {
  std::lock_guard lock(gHostMutex);
  // emplace fills the outer optional even when the model is std::nullopt, which is what marks the
  // figure as set. The other setters of optional figures work the same way.
  overrides().machineModel.emplace(std::move(model));
}

void HostInfo::setPhysicalMemory(std::optional<uint64_t> bytes) {
  std::lock_guard lock(gHostMutex);
  overrides().physicalMemory.emplace(bytes);
}

void HostInfo::setPageSize(std::optional<uint64_t> bytes) {
  std::lock_guard lock(gHostMutex);
  overrides().pageSize.emplace(bytes);
}

void HostInfo::setPageCounts(std::optional<PageCounts> counts) {
  std::lock_guard lock(gHostMutex);
  overrides().pageCounts.emplace(counts);
}

void HostInfo::setProcessorCount(std::optional<long> count) {
  std::lock_guard lock(gHostMutex);
  overrides().processorCount.emplace(count);
}

void HostInfo::setProcessorTicks(std::optional<std::vector<ProcessorTicks>> ticks) {
  std::lock_guard lock(gHostMutex);
  overrides().processorTicks.emplace(std::move(ticks));
}

void HostInfo::setUptime(std::chrono::nanoseconds uptime) {
  std::lock_guard lock(gHostMutex);
  overrides().uptime = uptime;
}

void HostInfo::setProcFolder(std::filesystem::path folder) {
  std::lock_guard lock(gHostMutex);
  overrides().procFolder = std::move(folder);
}

void HostInfo::resetForTesting() {
  std::lock_guard lock(gHostMutex);
  // A fresh object clears every figure at once and also puts the proc folder back to "/proc".
  overrides() = Overrides();
}

}  // namespace platform

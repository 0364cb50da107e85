#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the kernel says about the machine: the hardware model identifier,
// memory, processors and their load. Figures come from uname, sysconf and
// /proc each time they are asked, unless a test has set them; nothing
// means the figure is unavailable. Any thread.
class HostInfo {
 public:
  // Pages of physical memory by what they hold.
  struct PageCounts {
    uint64_t free = 0;
    uint64_t active = 0;
    uint64_t inactive = 0;
    uint64_t wired = 0;      // cannot be paged out: locked, kernel stacks and tables
    uint64_t purgeable = 0;  // caches the kernel drops when memory runs short
  };
  // Clock ticks one processor spent in each mode since the system started.
  struct ProcessorTicks {
    uint64_t user = 0;
    uint64_t system = 0;
    uint64_t nice = 0;
    uint64_t idle = 0;
  };

  // The model identifier ("hw.machine"); the machine of uname unless set.
  static std::optional<std::string> machineModel();
  static std::optional<uint64_t> physicalMemory();  // bytes
  static std::optional<uint64_t> pageSize();        // bytes
  static std::optional<PageCounts> pageCounts();    // from meminfo
  static std::optional<long> processorCount();      // online processors
  // One entry per processor, in processor order, from stat.
  static std::optional<std::vector<ProcessorTicks>> processorTicks();
  // Time since the system started.
  static std::chrono::nanoseconds uptime();

  // Each setter fixes the figure until resetForTesting(); std::nullopt makes
  // it unavailable.
  static void setMachineModel(std::optional<std::string> model);
  static void setPhysicalMemory(std::optional<uint64_t> bytes);
  static void setPageSize(std::optional<uint64_t> bytes);
  static void setPageCounts(std::optional<PageCounts> counts);
  static void setProcessorCount(std::optional<long> count);
  static void setProcessorTicks(std::optional<std::vector<ProcessorTicks>> ticks);
  static void setUptime(std::chrono::nanoseconds uptime);
  // Where meminfo and stat are read from ("/proc" unless set), for tests
  // that check the reading itself.
  static void setProcFolder(std::filesystem::path folder);
  // Back to the system's figures.
  static void resetForTesting();
};

}  // namespace platform

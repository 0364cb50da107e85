/*
 * Checks the host figures from three sides: as the running system gives them, as parsed from
 * prepared meminfo and stat files, and as fixed by the setters. The set figures and the proc
 * folder are shared by the whole process, so the fixture resets them before and after each test.
 * Tests of the parsing write their files into a private folder and point HostInfo at it before
 * asking.
 */
#include "platform/foundation/HostInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "testing/Files.h"

namespace {

using platform::HostInfo;

class HostInfoTest : public testing::Test {
 protected:
  void SetUp() override { HostInfo::resetForTesting(); }
  void TearDown() override {
    HostInfo::resetForTesting();
    std::filesystem::remove_all(folder_);
  }

  // A proc folder of our own, with the files given.
  void useProc(const std::string& meminfo, const std::string& stat) {
    // An empty text writes no file, which is how a test asks for a missing one. A file from an
    // earlier call in the same test is left in place.
    if (!meminfo.empty()) qktest::writeFile(folder_ / "meminfo", meminfo);
    if (!stat.empty()) qktest::writeFile(folder_ / "stat", stat);
    std::filesystem::create_directories(folder_);
    HostInfo::setProcFolder(folder_);
  }

  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path folder_ =
      std::filesystem::path(::testing::TempDir()) / ("hostinfo-" + std::to_string(::getpid()));
};

TEST_F(HostInfoTest, SystemFiguresAreThere) {
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(HostInfo::machineModel(), std::string(name.machine));
  // The ASSERT lines stop the test before an empty optional is dereferenced below.
  ASSERT_TRUE(HostInfo::pageSize());
  EXPECT_EQ(*HostInfo::pageSize(), static_cast<uint64_t>(sysconf(_SC_PAGESIZE)));
  ASSERT_TRUE(HostInfo::physicalMemory());
  ASSERT_TRUE(HostInfo::pageCounts());
  // Free pages never exceed what the machine has.
  EXPECT_LE(HostInfo::pageCounts()->free * *HostInfo::pageSize(), *HostInfo::physicalMemory());
  ASSERT_TRUE(HostInfo::processorCount());
  ASSERT_TRUE(HostInfo::processorTicks());
  EXPECT_GE(*HostInfo::processorCount(), 1);
  EXPECT_GT(HostInfo::uptime().count(), 0);
}

TEST_F(HostInfoTest, PageCountsComeFromMeminfoInKernelPages) {
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t kbPerPage = page / 1024;
  // Amounts are written as whole pages, so the division in pageCounts() leaves no remainder. With
  // 4096-byte pages kb(100) gives "400 kB", which is 409600 bytes and comes back as 100 pages.
  auto kb = [&](uint64_t pages) { return std::to_string(pages * kbPerPage) + " kB\n"; };
  useProc("MemTotal:       " + kb(1000) + "MemFree:        " + kb(100) +
              "Active:         " + kb(200) + "Inactive:       " + kb(300) +
              "Active(anon):   " + kb(999) + "Unevictable:    " + kb(4) +
              "KernelStack:    " + kb(5) + "PageTables:     " + kb(6) + "SReclaimable:   " + kb(7) +
              "SUnreclaim:     " + kb(8) + "HugePages_Total:       0\n",
          "");
  auto counts = HostInfo::pageCounts();
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->free, 100u);
  EXPECT_EQ(counts->active, 200u);  // not Active(anon)
  EXPECT_EQ(counts->inactive, 300u);
  // The four fields that make up wired have different amounts, so leaving one out or counting it
  // twice changes the sum of 23.
  EXPECT_EQ(counts->wired, 4u + 5 + 6 + 8);
  EXPECT_EQ(counts->purgeable, 7u);
}

TEST_F(HostInfoTest, ProcessorTicksComeFromStatInProcessorOrder) {
  // The first line must not become a processor, and the lines after cpu1 must not be taken for
  // more of them. The empty meminfo text is fine because only stat is read here.
  useProc("",
          "cpu  100 200 300 400 0 0 0 0 0 0\n"
          "cpu0 1 2 3 4 5 6 7 0 0 0\n"
          "cpu1 10 20 30 40 50 60 70 0 0 0\n"
          "intr 12345 0 0\n"
          "ctxt 99\n");
  auto ticks = HostInfo::processorTicks();
  ASSERT_TRUE(ticks);
  ASSERT_EQ(ticks->size(), 2u);
  // The file's order is user, nice, system, idle.
  EXPECT_EQ((*ticks)[0].user, 1u);
  EXPECT_EQ((*ticks)[0].nice, 2u);
  EXPECT_EQ((*ticks)[0].system, 3u);
  EXPECT_EQ((*ticks)[0].idle, 4u);
  EXPECT_EQ((*ticks)[1].user, 10u);
  EXPECT_EQ((*ticks)[1].idle, 40u);
}

TEST_F(HostInfoTest, UnreadableOrBrokenFilesAreUnavailable) {
  // The folder exists but holds neither file, so opening them fails.
  useProc("", "");
  EXPECT_FALSE(HostInfo::pageCounts());
  EXPECT_FALSE(HostInfo::processorTicks());

  // Now both files open but fall short: meminfo lacks MemFree, Active and Inactive, and the cpu0
  // line ends after two of the four required numbers.
  useProc("MemTotal: 100 kB\n", "cpu0 1 2\n");
  EXPECT_FALSE(HostInfo::pageCounts());
  EXPECT_FALSE(HostInfo::processorTicks());
}

TEST_F(HostInfoTest, SetFiguresHoldUntilReset) {
  HostInfo::setMachineModel("iPhone10,3");
  // A figure set to nothing has to stay unavailable even though the system could supply it.
  HostInfo::setPhysicalMemory(std::nullopt);
  HostInfo::setPageSize(16384);
  HostInfo::setPageCounts(HostInfo::PageCounts{1, 2, 3, 4, 5});
  HostInfo::setProcessorCount(6);
  HostInfo::setProcessorTicks(std::nullopt);
  HostInfo::setUptime(std::chrono::seconds(42));
  EXPECT_EQ(HostInfo::machineModel(), "iPhone10,3");
  EXPECT_EQ(HostInfo::physicalMemory(), std::nullopt);
  EXPECT_EQ(HostInfo::pageSize(), 16384u);
  // purgeable is the fifth member of PageCounts, hence the 5.
  EXPECT_EQ(HostInfo::pageCounts()->purgeable, 5u);
  EXPECT_EQ(HostInfo::processorCount(), 6);
  EXPECT_EQ(HostInfo::processorTicks(), std::nullopt);
  EXPECT_EQ(HostInfo::uptime(), std::chrono::seconds(42));

  // Setting nothing over an earlier value replaces that value; it does not bring back the machine
  // of uname.
  HostInfo::setMachineModel(std::nullopt);
  EXPECT_EQ(HostInfo::machineModel(), std::nullopt);

  HostInfo::resetForTesting();
  EXPECT_NE(HostInfo::machineModel(), std::nullopt);
  EXPECT_NE(HostInfo::physicalMemory(), std::nullopt);
  EXPECT_NE(HostInfo::processorTicks(), std::nullopt);
}

}  // namespace

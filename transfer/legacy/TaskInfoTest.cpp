#include "transfer/legacy/TaskInfo.h"

#include <gtest/gtest.h>

namespace task_records_test {

TaskStats fullStats() {
  TaskStats s;
  s.task_id = "t1";
  s.parent_task_id = "p1";
  s.sync_id = "s1";
  s.serverPath = "files.example";
  s.direction = 1;
  s.is_dir = true;
  s.is_search_finished = true;
  s.src_path = "/a/O'Brien, \"x\".txt";
  s.src_path_type = "ent";
  s.src_from = "f-src";
  s.src_prefix_neid = "n-src";
  s.dst_path = "/local/y.txt";
  s.dst_path_type = "self";
  s.dst_from = "f-dst";
  s.dst_prefix_neid = "n-dst";
  s.rev = "r9";
  s.fileHash = "abc";
  s.task_state = 4;
  s.start_time_ms = 1700000000123;
  s.total_elapsed_ms = 5;
  s.total_delayed_ms = 6;
  s.files_complete = 7;
  s.files_failed = 8;
  s.precalc_total_bytes = 9000000000;
  s.precalc_total_files = 10;
  s.total_lost_bytes = 11;
  s.total_transferred_bytes = 12;
  s.start_transferred_bytes = 13;
  s.pause_reason = 1;
  s.err_code = 18446744073709551615ull;
  s.server_status_code = "500";
  s.server_error_code = "-1001";
  s.message = "line one\nline two";
  s.userOperType = 3;
  return s;
}

TEST(TaskStatsTest, RoundTripLosesOnlyStartBytesAndOperationKind) {
  const TaskStats in = fullStats();
  TaskStats out = TaskStats::initWithAttributes(in.objectToDictionary());
  EXPECT_EQ(out.start_transferred_bytes, 0);
  EXPECT_EQ(out.userOperType, 0);
  TaskStats expected = in;
  expected.start_transferred_bytes = 0;
  expected.userOperType = 0;
  Json a = expected.objectToDictionary();
  Json b = out.objectToDictionary();
  EXPECT_EQ(a, b);
  // Locators stay under their own keys.
  EXPECT_EQ(out.src_from, "f-src");
  EXPECT_EQ(out.dst_prefix_neid, "n-dst");
  EXPECT_EQ(out.err_code, in.err_code);
}

TEST(TaskStatsTest, WritesTheKindsOfValuesTheStoreKeeps) {
  Json d = fullStats().objectToDictionary();
  EXPECT_TRUE(d["direction"].is_number());
  EXPECT_TRUE(d["userOperType"].is_number());
  EXPECT_TRUE(d["is_dir"].is_boolean());
  EXPECT_EQ(d["task_state"], "4");
  EXPECT_EQ(d["precalc_total_bytes"], "9000000000");
  EXPECT_EQ(d["hash"], "abc");
  EXPECT_FALSE(d.contains("fileHash"));
  EXPECT_FALSE(TaskStats().objectToDictionary().contains("task_id"));
}

TEST(TaskStatsTest, FileHashIsReadOnlyFromHash) {
  EXPECT_FALSE(TaskStats::initWithAttributes(Json{{"fileHash", "x"}}).fileHash);
  EXPECT_EQ(TaskStats::initWithAttributes(Json{{"hash", "x"}}).fileHash, "x");
}

TEST(TaskParamTest, RoundTripLosesRevPasswordPriorityAndBasePath) {
  TaskParam in = TaskParam::initWithUploadTaskParam(true, "/local/a", "/remote");
  in.user_oper_type = 2;
  in.sync_id = "s";
  in.src_path_type = "a";
  in.src_from = "b";
  in.src_prefix_neid = "c";
  in.dst_path_type = "d";
  in.dst_from = "e";
  in.dst_prefix_neid = "f";
  in.rev = "r";
  in.base_path = "/base";
  in.encryption = 1;
  in.password = "secret";
  in.max_thread_size = 3;
  TaskParam out = TaskParam::initWithAttributes(in.objectToDictionary());
  EXPECT_FALSE(out.rev);
  EXPECT_FALSE(out.password);
  EXPECT_FALSE(out.base_path);
  EXPECT_EQ(out.priority_level, 0);
  EXPECT_FALSE(in.objectToDictionary().contains("password"));
  TaskParam expected = in;
  expected.rev.reset();
  expected.password.reset();
  expected.base_path.reset();
  expected.priority_level = 0;
  EXPECT_EQ(out.objectToDictionary(), expected.objectToDictionary());
  EXPECT_EQ(out.is_dir, true);
  EXPECT_EQ(out.block_size, TaskParam::kUploadBlockSize);
  EXPECT_EQ(out.sync_id, "s");
}

TEST(TaskParamTest, InitialisersFillTheDefaults) {
  struct Case {
    TaskParam p;
    int32_t direction;
    int64_t blockSize;
  } cases[] = {
      {TaskParam::initWithUploadTaskParam(false, "a", "b"), 0, 4194304},
      {TaskParam::initWithDownloadTaskParam(false, "a", "b"), 1, 131072},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.p.direction, c.direction);
    EXPECT_EQ(c.p.block_size, c.blockSize);
    EXPECT_EQ(c.p.overwrite, 1);
    EXPECT_EQ(c.p.priority_level, 100);
    EXPECT_EQ(c.p.max_thread_size, 5);
    EXPECT_EQ(c.p.encryption, 0);
  }
}

TEST(TaskParamTest, NumbersAsTextAndNotADictionary) {
  TaskParam p = TaskParam::initWithAttributes(Json{{"direction", 1}, {"block_size", "16384"},
                                                  {"priority_level", "7"}, {"is_dir", "1"}});
  EXPECT_EQ(p.direction, 1);
  EXPECT_EQ(p.block_size, 16384);
  EXPECT_EQ(p.priority_level, 7);
  EXPECT_TRUE(p.is_dir);
  for (const Json& notDictionary : {Json::array({1, 2}), Json("text")}) {
    TaskParam e = TaskParam::initWithAttributes(notDictionary);
    EXPECT_EQ(e.block_size, 0);
    EXPECT_EQ(e.overwrite, 0);
    EXPECT_FALSE(e.src_path);
    EXPECT_FALSE(TaskStats::initWithAttributes(notDictionary).task_id);
  }
}

TEST(TaskParamTest, CopyDropsSyncRevBasePathAndPassword) {
  TaskParam p = TaskParam::initWithDownloadTaskParam(false, "/s", "/d");
  p.sync_id = "s";
  p.rev = "r";
  p.base_path = "b";
  p.password = "x";
  TaskInfo info{p, fullStats(), std::vector<TaskFileBit>{TaskFileBit(true)}};
  TaskInfo c = info.copy();
  EXPECT_FALSE(c.taskParam.sync_id || c.taskParam.rev || c.taskParam.base_path ||
               c.taskParam.password);
  EXPECT_EQ(c.taskParam.src_path, "/s");
  EXPECT_EQ(c.taskStat.message, fullStats().message);
  ASSERT_TRUE(c.fileBits);
  EXPECT_TRUE((*c.fileBits)[0].boolValue());
}

TEST(TaskStatsTest, AttributeMapsNameWhatTheArchivesKeep) {
  const auto& stats = TaskStats::attributeMapDictionary();
  EXPECT_EQ(stats.size(), 31u);
  for (const auto& [name, key] : stats) {
    EXPECT_EQ(key, name == "fileHash" ? "hash" : name);
    EXPECT_NE(name, "serverPath");
    EXPECT_NE(name, "start_transferred_bytes");
    EXPECT_NE(name, "userOperType");
  }
  EXPECT_EQ(TaskParam::attributeMapDictionary().size(), 10u);
}

TEST(TaskHelperTest, SplitFileBits) {
  struct Case {
    int64_t size, block;
    size_t count;
  } cases[] = {{10, 4, 3}, {8, 4, 2}, {0, 4, 0}, {1, 4, 1}, {10, 0, 0}};
  for (const auto& c : cases) {
    auto bits = TaskHelper::splitFileBits(c.size, c.block);
    EXPECT_EQ(bits.size(), c.count) << c.size << "/" << c.block;
    for (const auto& b : bits) EXPECT_FALSE(b.boolValue());
  }
}

TEST(TaskHelperTest, StoredBitTextsAnswerTheirValue) {
  EXPECT_TRUE(TaskFileBit(std::string("1")).boolValue());
  EXPECT_FALSE(TaskFileBit(std::string("0")).boolValue());
  EXPECT_FALSE(TaskFileBit(std::string("")).boolValue());
}

}  // namespace task_records_test

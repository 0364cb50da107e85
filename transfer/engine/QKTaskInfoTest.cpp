/*
 * Checks the stored form of a transfer record in both editions, its reading from exact and loose
 * input, the paths derived from it, and its behaviour when copied or changed from several threads.
 * Most round trips start from folderDownload(), pass through parsed() as real JSON text and come
 * back through initWithAttributes. The edition is selected by an EditionScope that has to be alive
 * while the record is written or read. Expected paths are built with home(), from the same home
 * folder the code uses.
 */
#include "transfer/engine/QKTaskInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "testing/Edition.h"
#include "transfer/engine/QKTransmissionError.h"

namespace task_info_test {

// Expected locations are absolute, so they are derived at run time and hold for whatever home
// folder the test process has.
std::string home(const std::string& relative) {
  return (platform::AppDirectories::home() / relative).string();
}

// Every stored field gets a value other than its default, so a key that is dropped or mixed up on
// the way shows as a difference. The task id stays empty because the dictionary does not carry it.
QKTaskInfoFields folderDownload() {
  QKTaskInfoFields f;
  f.direction = kQKTransferDirectionDownload;
  // Above 4294967296, the range of 32 bits, so a narrowing anywhere in the round trip would change
  // it.
  f.fileSize = 9'000'000'000;
  f.total_transferred_bytes = 4194304;
  // The quotes have to survive JSON escaping and unescaping.
  f.path = "/Reports/O'Brien's \"plan\".pdf";
  f.downloadPath = f.path;
  f.localPath = "cameraImage:/old/home/Documents/image/x.jpg";
  f.path_type = "ent";
  f.from = "u1";
  f.prefix_neid = "p9";
  f.neid = "77";
  f.rev = "r3";
  f.version = "2";
  f.overwrite = 1;
  f.block_size = 4194304;
  f.task_state = kQKTaskStateRunning;
  f.isDir = true;
  f.fileHash = "abc";
  f.parentTaskId = "parent";
  f.subFileHashArray = std::vector<std::string>{"h1_1", "h2_2"};
  f.fileBits = std::vector<bool>{true, false, true};
  f.optionType = "edit_upload";
  f.error_message = "kept";
  return f;
}

// Going through text converts the ordered dictionary to the Json type the expectations use, and
// proves that what was written can be parsed again.
Json parsed(const nlohmann::ordered_json& dictionary) {
  return Json::parse(dictionary.dump());
}

TEST(QKTaskInfoTest, TheStoredDictionaryOfEachEdition) {
  // The form common to both editions: numbers are decimal texts, while isDir and the bitmap
  // entries are real booleans.
  const Json shared = {
      {"direction", "1"},
      {"fileSize", "9000000000"},
      {"total_transferred_bytes", "4194304"},
      {"path", "/Reports/O'Brien's \"plan\".pdf"},
      {"downloadPath", "/Reports/O'Brien's \"plan\".pdf"},
      {"localPath", "cameraImage:/old/home/Documents/image/x.jpg"},
      {"path_type", "ent"},
      {"from", "u1"},
      {"prefix_neid", "p9"},
      {"neid", "77"},
      {"rev", "r3"},
      {"version", "2"},
      {"overwrite", "1"},
      {"block_size", "4194304"},
      {"task_state", "1"},
      {"isDir", true},
      {"fileHash", "abc"},
      {"parentTaskId", "parent"},
      {"subFileHashArray", {"h1_1", "h2_2"}},
      {"fileBits", {true, false, true}},
  };
  // The private form is the shared one plus two keys, so the public comparison also fails if
  // either of them leaks into it.
  Json privateForm = shared;
  privateForm["op_type"] = "edit_upload";
  privateForm["error_message"] = "kept";

  // One record serves both editions, which shows that the edition is applied when writing and not
  // when the record is made.
  auto record = QKTaskInfo::withFields(folderDownload());
  {
    // The braces end this scope before the private edition is selected below.
    qktest::EditionScope edition("VersionPublic");
    EXPECT_EQ(parsed(record->objectToDictionary()), shared);
  }
  qktest::EditionScope edition("VersionPrivate");
  auto written = record->objectToDictionary();
  EXPECT_EQ(parsed(written), privateForm);
  std::vector<std::string> keys;
  // The comparison above is about contents; the order of the keys is checked by walking the
  // ordered dictionary itself.
  for (const auto& item : written.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"direction",
                                            "fileSize",
                                            "total_transferred_bytes",
                                            "path",
                                            "downloadPath",
                                            "localPath",
                                            "path_type",
                                            "from",
                                            "prefix_neid",
                                            "neid",
                                            "rev",
                                            "version",
                                            "overwrite",
                                            "block_size",
                                            "task_state",
                                            "isDir",
                                            "fileHash",
                                            "parentTaskId",
                                            "subFileHashArray",
                                            "op_type",
                                            "fileBits",
                                            "error_message"}));
}

TEST(QKTaskInfoTest, AnEmptyRecordWritesEmptyTextsAndNoBitmap) {
  qktest::EditionScope edition("VersionPrivate");
  QKTaskInfoFields f;
  // The one message text the writer replaces: "(null)" must be stored as "".
  f.error_message = "(null)";
  const Json written = parsed(QKTaskInfo::withFields(f)->objectToDictionary());
  EXPECT_EQ(written["subFileHashArray"], "");
  EXPECT_EQ(written["op_type"], "");
  EXPECT_EQ(written["error_message"], "");
  EXPECT_EQ(written["path"], "");
  // An unset bitmap leaves no key at all, whereas the unset tag list above is written as "".
  EXPECT_FALSE(written.contains("fileBits"));

  // Both ways of storing an unset array, the missing key and the empty text, have to read back as
  // unset.
  auto back = QKTaskInfo::initWithAttributes(written)->snapshot();
  EXPECT_FALSE(back.fileBits);
  EXPECT_FALSE(back.subFileHashArray);
  EXPECT_EQ(back.optionType, "");
}

TEST(QKTaskInfoTest, ReadingTakesNumbersAndTextsAlikeAndDropsWhatIsNotStored) {
  qktest::EditionScope edition("VersionPrivate");
  auto original = folderDownload();
  // From here to the extract password, each field set has no key in the dictionary. The values
  // differ from the defaults, so any that came through would be seen below.
  original.taskId = "t1";
  original.nsid = "ns";
  original.isOriginalImage = true;
  original.inComplete = true;
  original.subTaskAllCompleted = true;
  original.folderSubTaskResumeStartBytes = 5;
  original.currentTransferbytes = 6;
  original.error = platform::Error{"d", 1, "m"};
  original.localIdentifier = "kVantorDoredaLocalIdentifier:x";
  original.transmissionError = QKTransmissionError::defaultTransmissionErrorWithCode(10000);
  original.deliveryDownloadUrl = "https://host/d";
  original.pkgExtractPassword = "secret";
  original.extractDownloadPassword = "secret";

  // Writes, dumps, parses and reads in one go, all under the private edition selected at the top.
  auto back =
      QKTaskInfo::initWithAttributes(parsed(QKTaskInfo::withFields(original)->objectToDictionary()))
          ->snapshot();
  auto expected = folderDownload();
  EXPECT_EQ(back.path, expected.path);
  EXPECT_EQ(back.fileSize, expected.fileSize);
  EXPECT_EQ(back.fileBits, expected.fileBits);
  EXPECT_EQ(back.subFileHashArray, expected.subFileHashArray);
  EXPECT_EQ(back.optionType, "edit_upload");
  EXPECT_EQ(back.error_message, "kept");
  EXPECT_TRUE(back.isDir);
  EXPECT_EQ(back.taskId, "");
  EXPECT_EQ(back.nsid, "");
  EXPECT_FALSE(back.isOriginalImage || back.inComplete || back.subTaskAllCompleted);
  // The originals are 5 and 6, so the sum would be 5, 6 or 11 if one or both had been stored.
  EXPECT_EQ(back.folderSubTaskResumeStartBytes + back.currentTransferbytes, 0);
  EXPECT_FALSE(back.error);
  EXPECT_FALSE(back.transmissionError);
  // Joining the four texts checks them at once: the result is empty only if each of them is.
  EXPECT_EQ(back.localIdentifier + back.deliveryDownloadUrl + back.pkgExtractPassword +
                back.extractDownloadPassword,
            "");

  // Numbers may come as numbers, flags and bitmap entries as numbers or
  // texts, and a null counts as absent.
  const Json loose = {{"direction", 3},
                      {"fileSize", 12.0},
                      {"task_state", "5"},
                      {"isDir", 1},
                      {"path", nullptr},
                      {"fileBits", {1, "1", 0, "0", "x", nullptr, false}},
                      {"subFileHashArray", nullptr},
                      {"neid", 42}};
  // The values come from the loose dictionary above, where numbers, texts and nulls are mixed for
  // the same kind of field.
  auto read = QKTaskInfo::initWithAttributes(loose)->snapshot();
  EXPECT_EQ(read.direction, 3);
  EXPECT_EQ(read.fileSize, 12);
  EXPECT_EQ(read.task_state, 5);
  EXPECT_TRUE(read.isDir);
  EXPECT_EQ(read.path, "");
  // A text field takes a number too: 42 becomes "42".
  EXPECT_EQ(read.neid, "42");
  // Only 1 and "1" count as done. The other five, "x" and null among them, become false instead of
  // being skipped, so seven entries stay seven bits.
  EXPECT_EQ(read.fileBits, (std::vector<bool>{true, true, false, false, false, false, false}));
  EXPECT_FALSE(read.subFileHashArray);

  // An absent value, an array and a plain text each have to give a default record rather than an
  // error.
  for (const std::optional<Json>& notADictionary :
       {std::optional<Json>(), std::optional<Json>(Json::array({1})),
        std::optional<Json>(Json("text"))}) {
    auto empty = QKTaskInfo::initWithAttributes(notADictionary)->snapshot();
    EXPECT_EQ(empty.direction, 0);
    EXPECT_FALSE(empty.fileBits);
  }
}

TEST(QKTaskInfoTest, ThePublicReaderIgnoresThePrivateKeys) {
  // Calling the private writer directly puts op_type and error_message into the dictionary
  // whatever edition is configured; only the reading below depends on the scope.
  Json stored = parsed(QKTaskInfo::objectToDictionaryVersionPrivate(folderDownload()));
  qktest::EditionScope edition("VersionPublic");
  auto back = QKTaskInfo::initWithAttributes(stored)->snapshot();
  EXPECT_EQ(back.optionType, "");
  EXPECT_EQ(back.error_message, "");
  // A shared key still arrives, so the empty texts above do not come from a failed read.
  EXPECT_EQ(back.path_type, "ent");
}

TEST(QKTaskInfoTest, FolderTagsAreKeptOnce) {
  QKTaskInfo record;
  // An empty hash returns before the list is created, so the record still has no list at all, not
  // an empty one.
  record.addSubFileHash("", "1");
  EXPECT_FALSE(record.snapshot().subFileHashArray);
  record.addSubFileHash("h", "1");
  record.addSubFileHash("h", "1");
  // Unlike the hash, the neid may be empty; the tag is then "h_" and distinct from "h_1".
  record.addSubFileHash("h", "");
  // Removing a tag that is not held changes nothing.
  record.removesubFileHash("other", "1");
  EXPECT_EQ(record.snapshot().subFileHashArray, (std::vector<std::string>{"h_1", "h_"}));
  record.removesubFileHash("h", "1");
  EXPECT_EQ(record.snapshot().subFileHashArray, (std::vector<std::string>{"h_"}));
  EXPECT_EQ(QKTaskInfo::_fileHashTagWithHashValue("a", "b"), "a_b");
}

TEST(QKTaskInfoTest, ACopyOwnsItsArrays) {
  auto record = QKTaskInfo::withFields(folderDownload());
  auto copy = record->copy();
  // The original changes only after the copy was taken. If the arrays were shared, the copy would
  // show bit 1 set and no tags.
  record->update([](QKTaskInfoFields& f) {
    (*f.fileBits)[1] = true;
    f.subFileHashArray->clear();
  });
  // clear() left an empty list in place, so this tag goes into it and would also reach a copy that
  // shared the list.
  record->addSubFileHash("n", "1");
  EXPECT_EQ(copy->snapshot().fileBits, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(copy->snapshot().subFileHashArray, (std::vector<std::string>{"h1_1", "h2_2"}));
}

TEST(QKTaskInfoTest, TheDownloadLocationStaysUnderItsRoot) {
  struct Case {
    std::string pathType, path, version;
    std::optional<std::string> location;
  };
  // The first three rows are valid locations; a version adds a folder named after the file, with
  // the version and the file's extension as the name inside it, such as b.pdf/2.pdf. The rest must
  // give none. The NUL row passes its length of 4 because a plain C string would end at "/a" and
  // look like a valid path.
  const std::vector<Case> cases = {
      {"ent", "/a/b.txt", "", home("Documents/File/ent/a/b.txt")},
      {"ent", "/a/b.txt", "3", home("Documents/Visions/ent/a/b.txt/3.txt")},
      {"self", "/a/b.pdf", "2", home("Documents/Visions/self/a/b.pdf/2.pdf")},
      {"ent", "/../../etc/passwd", "", std::nullopt},
      {"..", "/a.txt", "", std::nullopt},
      {"ent/..", "/a.txt", "", std::nullopt},
      {"/etc", "/a.txt", "", std::nullopt},
      {"", "/a.txt", "", std::nullopt},
      {"ent", "/", "", std::nullopt},
      {"ent", std::string("/a\0b", 4), "", std::nullopt},
      {"ent", "/a.txt", "../../x", std::nullopt},
  };
  for (const Case& c : cases) {
    QKTaskInfoFields f;
    f.path_type = c.pathType;
    f.path = c.path;
    f.version = c.version;
    // The id is valid in each case, so a missing temporary path can only come from the missing
    // download location.
    f.taskId = "5C1F0E2A-0B1D-4F6E-9A3B-7D2C8E4F1A60";
    auto record = QKTaskInfo::withFields(f);
    EXPECT_EQ(record->realDonwloadPath(), c.location) << c.pathType << " " << c.path;
    // The temporary path exists exactly when the location does, and it is the same for each valid
    // row because only the task id goes into it.
    if (c.location) {
      EXPECT_EQ(record->temporaryDownloadPath(),
                home("Library/TransferTemporaryFiles/5C1F0E2A-0B1D-4F6E-9A3B-7D2C8E4F1A60.vantorhalvextmp"));
    } else {
      EXPECT_FALSE(record->temporaryDownloadPath());
    }
  }
}

TEST(QKTaskInfoTest, TheTemporaryFileIsNamedByTheTransferNeverByTheServer) {
  QKTaskInfoFields download;
  download.path_type = "ent";
  download.path = "/f/report.pdf";
  download.taskId = "A";
  // Same place on the server, different task: the two must not write into one file.
  QKTaskInfoFields preview = download;
  preview.taskId = "B";
  // A server file may itself end in the temporary extension. It still cannot meet the temporary
  // file of another transfer, since downloads and temporary files lie in different folders.
  QKTaskInfoFields named = download;
  named.path = "/f/report.pdf.vantorhalvextmp";
  named.taskId = "C";
  EXPECT_EQ(download.temporaryDownloadPath(), home("Library/TransferTemporaryFiles/A.vantorhalvextmp"));
  EXPECT_NE(download.temporaryDownloadPath(), preview.temporaryDownloadPath());
  EXPECT_NE(download.temporaryDownloadPath(), named.realDonwloadPath());
}

TEST(QKTaskInfoTest, TheUploadSourceIsReRootedIntoTheCurrentFolders) {
  QKTaskInfoFields f;
  f.localPath = "cameraImage:/old/container/Documents/image/shot.jpg";
  // The old container's part of the path is replaced by the current home folder; the
  // "cameraImage:" prefix and everything from Documents on stay.
  EXPECT_EQ(f.realLocalPath(), "cameraImage:" + home("Documents/image/shot.jpg"));
  f.localPath = "";
  EXPECT_FALSE(f.realLocalPath());
}

TEST(QKTaskInfoTest, ThreadsChangingOneRecordLoseNoChange) {
  auto record = std::make_shared<QKTaskInfo>();
  // 64 entries for 4 threads with 16 steps each, so every step has a bit of its own.
  record->update([](QKTaskInfoFields& f) { f.fileBits = std::vector<bool>(64, false); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs;
    // the shared pointer copy keeps the record alive for the thread.
    threads.emplace_back([record, t] {
      for (int i = 0; i < 16; ++i) {
        // Thread 2, for example, sets bits 32 to 47. The ranges do not overlap, but vector<bool>
        // usually packs entries into shared words, so unlocked writes to neighbouring bits could
        // still undo each other. The counter likewise needs its read and write to be one step
        // under the lock.
        record->update([&](QKTaskInfoFields& f) {
          f.total_transferred_bytes += 1;
          (*f.fileBits)[t * 16 + i] = true;
        });
        (void)record->snapshot();
      }
    });
  }
  // All threads have to end before the final snapshot, or it could miss their last changes.
  for (auto& thread : threads) thread.join();
  auto done = record->snapshot();
  // One increment per step: 4 times 16 makes 64, and a lost update would leave less.
  EXPECT_EQ(done.total_transferred_bytes, 64);
  EXPECT_EQ(done.fileBits, std::vector<bool>(64, true));
}

}  // namespace task_info_test

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/api/QKNetWorkRecords.h"

class QKFileListModel;

// The client's own records in the server's audit log (downloads, previews,
// notes saved, comments, share links deleted): fire and forget, sent
// through the facade once setUp() has turned recording on; before that every
// record is dropped. Any thread.
class QKRecordLogHelper {
 public:
  QKRecordLogHelper() = delete;

  // Turns recording on for the rest of the process.
  static void setUp();
  static bool isSetUp();

  // Category 0: the file's name, its folder, its neid and space.
  static void recordLogWithType(unsigned type, const std::shared_ptr<QKFileListModel>& fileModel);
  // The action first, then the category; the entity texts joined by ",".
  static void recordBatchLogWithType(unsigned type,
                                     unsigned logCategory,
                                     unsigned pathTypeCode,
                                     const std::vector<std::string>& entryStrings);
  // The same with the outcome; while recording is off nothing is sent and
  // the completion is not called.
  static void recordBatchLogWithType(unsigned type,
                                     unsigned logCategory,
                                     unsigned pathTypeCode,
                                     const std::vector<std::string>& entryStrings,
                                     QKNetWorkRecords::SuccessCompletion completion);
};

/*
 * Hands audit records to the network facade on the main queue, behind one process-wide flag that
 * is tested on the caller's thread, so a record made before setUp() is dropped, not held for
 * later.
 */
#include "server/api/QKRecordLogHelper.h"

#include <atomic>

#include "platform/foundation/Dispatch.h"

// Named, not anonymous: the sources of this folder are compiled together.
namespace record_log_helper {

// Atomic because setUp() and the recording calls may run on different threads; nothing here sets
// it back to false.
std::atomic<bool> gRecording{false};

}  // namespace record_log_helper

using namespace record_log_helper;

void QKRecordLogHelper::setUp() {
  gRecording.store(true);
}

bool QKRecordLogHelper::isSetUp() {
  return gRecording.load();
}

void QKRecordLogHelper::recordLogWithType(unsigned type,
                                          const std::shared_ptr<QKFileListModel>& fileModel) {
  if (!isSetUp() || !fileModel) return;
  // Requests are made on the main queue, where their replies come.
  platform::runOnMain([type, fileModel] {
    // The captured shared pointer keeps the model alive until the block has run.
    QKNetWork::shardstance()->recordLoggingWithFileModel(fileModel, type, nullptr);
  });
}

void QKRecordLogHelper::recordBatchLogWithType(unsigned type,
                                               unsigned logCategory,
                                               unsigned pathTypeCode,
                                               const std::vector<std::string>& entryStrings) {
  recordBatchLogWithType(type, logCategory, pathTypeCode, entryStrings, nullptr);
}

void QKRecordLogHelper::recordBatchLogWithType(unsigned type,
                                               unsigned logCategory,
                                               unsigned pathTypeCode,
                                               const std::vector<std::string>& entryStrings,
                                               QKNetWork::SuccessCompletion completion) {
  if (!isSetUp()) return;
  // Capturing by value copies the vector behind the reference, so the caller's own may be gone
  // when the block runs.
  platform::runOnMain([=] {
    // The facade takes the category before the type, the reverse of this method's order; both are
    // unsigned, so a swap would still compile.
    QKNetWork::shardstance()->recordBatchLoggingWithCategory(logCategory, type, pathTypeCode,
                                                             entryStrings, completion);
  });
}

/*
 * Turns a dictionary of limits into the transfer engine's configuration. The process-wide instance
 * sends the bundled property list through the same conversion that callers can use with values of
 * their own. A resource that can't be found, read or parsed becomes an empty object, so the
 * conversion still runs and gives its fallbacks.
 */
#include "transfer/engine/EngineConfig.h"

#include <algorithm>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "transfer/engine/QKTaskInfo.h"

namespace {

// Zero, negative and missing counts all end as 1, so at least one transfer or block may run.
int32_t countOf(const Json& values, const char* key) {
  return std::max<int32_t>(1, qk_intValueForKey(values, key));
}

int64_t sizeOf(const Json& values, const char* key) {
  return QKUtil::resultLengh(qk_stringValueForKey(values, key));
}

Json resourceValues() {
  auto path = platform::NSBundle::mainBundle()->pathForResource(EngineConfig::kResourceName,
                                                                EngineConfig::kResourceType);
  if (!path) return Json::object();
  auto data = platform::NSFileManager::defaultManager().contentsAtPath(*path);
  if (!data) return Json::object();
  auto values = platform::NSPropertyListSerialization::propertyListWithData(*data);
  if (!values || !values->is_object()) return Json::object();
  return *values;
}

}  // namespace

const EngineConfig& EngineConfig::enginConfig() {
  static const EngineConfig config = configWithDictionary(resourceValues());
  return config;
}

EngineConfig EngineConfig::configWithDictionary(const Json& values) {
  EngineConfig config;
  // Anything but an object keeps the member defaults, the same result as an empty object.
  if (!values.is_object()) return config;
  config.maxTransferCount_ = countOf(values, "maxTransferCount");
  config.maxBlockCount_ = countOf(values, "maxBlockCount");
  config.downloadBlockSizeFlag_ = sizeOf(values, "downloadBlockSizeFlag");
  config.downloadBigBlockSize_ = sizeOf(values, "downloadBigBlockSize");
  config.downloadNormalBlockSize_ = sizeOf(values, "downloadNormalBlockSize");
  config.uploadBlockSize_ = sizeOf(values, "uploadBlockSize");
  return config;
}

int64_t EngineConfig::blockSizeForFile(int32_t direction, int64_t fileSize) const {
  if (direction == kQKTransferDirectionUpload || direction == kQKTransferDirectionApprovalUpload) {
    return uploadBlockSize_;
  }
  // The comparison is strict: with a flag of 10485760, a file of exactly that size takes the
  // normal block size and one byte more takes the big one.
  return fileSize > downloadBlockSizeFlag_ ? downloadBigBlockSize_ : downloadNormalBlockSize_;
}

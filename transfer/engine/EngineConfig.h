#pragma once

#include <cstdint>

#include "platform/foundation/Json.h"

// The transfer engine's limits, read once per process from the bundle's
// "Engine.plist"; a change of the resource takes effect at the next launch.
// A missing or unreadable resource gives counts of 1 and sizes of 0.
class EngineConfig {
 public:
  static constexpr const char* kResourceName = "Engine";
  static constexpr const char* kResourceType = "plist";

  // The process's one configuration; the first call, from any thread,
  // reads the resource.
  static const EngineConfig& enginConfig();
  // The configuration the values give: counts as integers (number or
  // text), below 2 raised to 1; sizes as size texts ("4MB", "512KB",
  // "1GB", "1048576bytes", "2097152"; units in their exact case).
  static EngineConfig configWithDictionary(const Json& values);

  // Transfers at once per direction, as each manager records it.
  int32_t maxTransferCount() const { return maxTransferCount_; }
  // Blocks of one file in flight at once.
  int32_t maxBlockCount() const { return maxBlockCount_; }
  // A download larger than this takes the big block size.
  int64_t downloadBlockSizeFlag() const { return downloadBlockSizeFlag_; }
  int64_t downloadBigBlockSize() const { return downloadBigBlockSize_; }
  int64_t downloadNormalBlockSize() const { return downloadNormalBlockSize_; }
  // Uploads and approval uploads.
  int64_t uploadBlockSize() const { return uploadBlockSize_; }

  // The block size of a file of the direction: uploads the upload size;
  // downloads the big size when the file is larger than the flag, else the
  // normal size.
  int64_t blockSizeForFile(int32_t direction, int64_t fileSize) const;

 private:
  int32_t maxTransferCount_ = 1;
  int32_t maxBlockCount_ = 1;
  int64_t downloadBlockSizeFlag_ = 0;
  int64_t downloadBigBlockSize_ = 0;
  int64_t downloadNormalBlockSize_ = 0;
  int64_t uploadBlockSize_ = 0;
};

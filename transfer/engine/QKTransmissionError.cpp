/*
 * Makes transfer errors, either with a given message or with the localised default for their code.
 * The defaults come from a table built on first use and kept from then on, while the error objects
 * are made anew for each call, so changing one touches neither the table nor another error.
 */
#include "transfer/engine/QKTransmissionError.h"

#include <map>

#include "foundation/values/QKLocalizedString.h"

namespace {

constexpr const char* kDefaultMessageKey = "Transmission error";

const std::map<uint64_t, std::string>& defaultMessages() {
  static const std::map<uint64_t, std::string> messages = [] {
    std::map<uint64_t, std::string> made;
    // Codes left out here, such as 10006, get the fallback text at lookup.
    for (const auto& [code, key] : std::map<uint64_t, const char*>{
             {QKTransmissionError::kTransmissionFailed, kDefaultMessageKey},
             {QKTransmissionError::kNoWifi, "no wifi tip"},
             {QKTransmissionError::kWaitingNetwork, "waiting network"},
             {QKTransmissionError::kNoLocalSpace, "no enough local space"},
             {QKTransmissionError::kLocalFileNotFound, "local file not found"},
             {QKTransmissionError::kCloudFileNotFound, "cloud file not found"},
             {QKTransmissionError::kPathTooLong, "The file path is too long"},
             {QKTransmissionError::kDownloadRefused,
              "No permission to download or the file does not exist"},
         }) {
      made[code] = QKUnity::getLocalizedString(std::string(key));
    }
    return made;
  }();
  return messages;
}

}  // namespace

std::shared_ptr<QKTransmissionError> QKTransmissionError::transmissionErrorWithCode(
    uint64_t code,
    std::string message) {
  return std::make_shared<QKTransmissionError>(code, std::move(message));
}

std::shared_ptr<QKTransmissionError> QKTransmissionError::defaultTransmissionErrorWithCode(
    uint64_t code) {
  const auto& messages = defaultMessages();
  auto found = messages.find(code);
  // The error keeps the code it was asked for even when the text is the fallback: 12345 gives code
  // 12345 with the "Transmission error" text. The at() call cannot throw, since the table holds
  // kTransmissionFailed.
  return transmissionErrorWithCode(
      code, found != messages.end() ? found->second : messages.at(kTransmissionFailed));
}

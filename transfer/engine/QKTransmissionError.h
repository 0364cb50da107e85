#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The error of one transfer: a code from 10000 to 10008 with the message the
// user sees. Kept on the transfer record and on the list item; an error
// once handed out is shared, so it is changed only before that.
class QKTransmissionError : public platform::Object {
  QK_OBJECT(QKTransmissionError)

 public:
  static constexpr uint64_t kTransmissionFailed = 10000;
  static constexpr uint64_t kNoWifi = 10001;
  static constexpr uint64_t kWaitingNetwork = 10002;
  static constexpr uint64_t kNoLocalSpace = 10003;
  static constexpr uint64_t kLocalFileNotFound = 10004;
  static constexpr uint64_t kCloudFileNotFound = 10005;
  static constexpr uint64_t kCommitRefused = 10006;
  static constexpr uint64_t kPathTooLong = 10007;
  static constexpr uint64_t kDownloadRefused = 10008;

  QKTransmissionError(uint64_t code, std::string message)
      : code_(code), message_(std::move(message)) {}

  static std::shared_ptr<QKTransmissionError> transmissionErrorWithCode(uint64_t code,
                                                                        std::string message);
  // The localised default message of the code; "Transmission error" for a
  // code without one of its own (10006 among them). The table is made once,
  // in the language in force at the first call.
  static std::shared_ptr<QKTransmissionError> defaultTransmissionErrorWithCode(uint64_t code);

  uint64_t code() const { return code_; }
  void setCode(uint64_t code) { code_ = code; }
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  // The server's whole error reply of a refused commit; none otherwise.
  const std::optional<Json>& userInfo() const { return userInfo_; }
  void setUserInfo(std::optional<Json> userInfo) { userInfo_ = std::move(userInfo); }

 private:
  uint64_t code_;
  std::string message_;
  std::optional<Json> userInfo_;
};

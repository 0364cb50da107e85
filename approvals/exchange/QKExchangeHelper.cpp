/*
 * Turns the text fields of an exchange task into numbers and answers questions about its state
 * from them. Type 0 is read as sending and type 1 as receiving, and the same state number means
 * different things for the two, so the type is tested before the state. The key lists are indexed
 * by those numbers, which makes their order part of the meaning. Reason texts are looked up by
 * index and then localized. Nothing here changes a task or keeps state between calls.
 */
#include "approvals/exchange/QKExchangeHelper.h"

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"

namespace {

long exchangeTypeOf(const QKFileExchangeTask& task) { return QKExchangeHelper::numberOf(task.type); }
long exchangeStateOf(const QKFileExchangeTask& task) {
  return QKExchangeHelper::numberOf(task.status);
}

// The type must be exactly 1, unlike in isErrorStatus, where any type other than 0 takes the
// receive branch.
bool isReceivedIn(const QKFileExchangeTask& task, long state) {
  return exchangeTypeOf(task) == 1 && exchangeStateOf(task) == state;
}

}  // namespace

// A missing field reads as 0, so a task without a type counts as sending, and a received task
// without a status passes isReceiveStateWait.
long QKExchangeHelper::numberOf(const std::optional<std::string>& text) {
  return text ? static_cast<long>(qk_integerValue(*text)) : 0;
}

// The position is the state number: index 4, "Send Failed", is the state canRetryExchangeTask
// accepts. Insert or reorder entries only together with the numeric tests. The list is built once,
// on the first call, so the returned reference stays valid.
const std::vector<std::string>& QKExchangeHelper::sendStateKeys() {
  static const std::vector<std::string> keys = {
      "Security scanning", "To approve",  "Waiting to send", "Send Success",
      "Send Failed",       "No sending", "Sending"};
  return keys;
}

// Ordered by state number in the same way: 2, tested by isReceiveStateSuccess, is "Successfully
// transferred", and 3, tested by isReceiveStateProcess, is "Transferring".
const std::vector<std::string>& QKExchangeHelper::receiveStateKeys() {
  static const std::vector<std::string> keys = {"To be extracted", "Transfer failed",
                                                "Successfully transferred", "Transferring",
                                                "Abnormal termination"};
  return keys;
}

// Indexed by the task's elseStatus, from 0 to 17. elseStatusStringWith returns before using slot
// 0, which is there to keep the other reasons at their own numbers.
const std::vector<std::string>& QKExchangeHelper::sendReasonKeys() {
  static const std::vector<std::string> keys = {
      "",
      "No exchange for sensitive information",
      "No exchange for virus",
      "MixShare_file_status_reject",
      "Server connection failed",
      "Sensitive information scan failed",
      "Virus scan failed",
      "Approval invalid",
      "Approval expired",
      "No channel",
      "No download permission for exchange files",
      "File type prohibited exchange",
      "File is too large to exchange",
      "The number of files exceeds the limit",
      "Other reasons",
      "Sensitive information is detected, data exchange requires approval",
      "Sensitive information is detected, and the approval request is rejected",
      "Data exchange requires approval"};
  return keys;
}

const std::vector<std::string>& QKExchangeHelper::receiveReasonKeys() {
  static const std::vector<std::string> keys = {
      "",
      "No receiving rules",
      "No receiving user",
      "The status of the receiving user is abnormal",
      "No receiving path",
      "The receiver has no permission for the receiving path",
      "Insufficient space for receiving path",
      "Approval is required when uploading on the receiving path",
      "There is a locked file with the same name",
      "The selected items include types that are not allowed to upload",
      "Other reasons"};
  return keys;
}

bool QKExchangeHelper::isErrorStatus(const QKFileExchangeTask& task) {
  const long state = exchangeStateOf(task);
  if (exchangeTypeOf(task) == 0) return state == 4 || state == 5;
  return state == 0 || state == 1;
}

// Accepts what isErrorStatus accepts plus sending state 1, "To approve", so a task can have a
// reason to show without being in error.
bool QKExchangeHelper::isHaveElseStatus(const QKFileExchangeTask& task) {
  const long state = exchangeStateOf(task);
  if (exchangeTypeOf(task) == 0) return state == 1 || state == 4 || state == 5;
  return state == 0 || state == 1;
}

bool QKExchangeHelper::isReceiveStateWait(const QKFileExchangeTask& task) {
  return isReceivedIn(task, 0);
}
bool QKExchangeHelper::isReceiveStateSuccess(const QKFileExchangeTask& task) {
  return isReceivedIn(task, 2);
}
bool QKExchangeHelper::isReceiveStateProcess(const QKFileExchangeTask& task) {
  return isReceivedIn(task, 3);
}
bool QKExchangeHelper::isReceiveStateWarn(const QKFileExchangeTask& task) {
  return isReceivedIn(task, 4);
}

bool QKExchangeHelper::canRetryExchangeTask(unsigned long type, unsigned long state) {
  return type == 0 && state == 4;
}

bool QKExchangeHelper::canArchiveExchangeTask(unsigned long type, unsigned long state) {
  // Unsigned, so a negative state never allows it.
  return type == 1 && state < 2;
}

std::optional<std::string> QKExchangeHelper::elseStatusStringWith(const QKFileExchangeTask& task) {
  // The type picks the list, so one code can differ between the two: "12" gives "File is too large
  // to exchange" for a sent task, but is past the receive list's last index, 10, and gives
  // nullopt.
  const auto& keys = exchangeTypeOf(task) == 0 ? sendReasonKeys() : receiveReasonKeys();
  const long index = numberOf(task.elseStatus);
  // The negative test comes first because the cast to size_t would turn a negative index into a
  // huge one. Callers can tell an unknown code, nullopt, from no reason, an empty string.
  if (index < 0 || static_cast<size_t>(index) >= keys.size()) return std::nullopt;
  if (index == 0) return std::string();
  return QKUnity::getLocalizedString(keys[static_cast<size_t>(index)]);
}

std::string QKExchangeHelper::spaceWordOf(const QKFileExchangeTask& task) {
  return task.senderNamespace != 0 ? "self" : "ent";
}

std::string QKExchangeHelper::getReceivePathFormate(const QKFileExchangeTask& task) {
  std::string word = QKUnity::getLocalizedString(spaceWordOf(task));
  const std::string path = task.receivePath.value_or("");
  // The root is shown as the space's word alone, without a trailing slash. Other paths are joined
  // with no separator, so "/a/b" supplies its own slash, and a missing path also leaves just the
  // word.
  if (path == "/") return word;
  return word + path;
}

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "approvals/model/QKFileExchange.h"

// The state rules of exchange tasks, asked by every exchange screen. A
// task's direction is its "type" (0 sent, 1 received); its state is the
// number in "status", numbered per direction.
class QKExchangeHelper {
 public:
  // Sent tasks: states 0 to 6; received: 0 to 4. The filter's all-states
  // values follow them.
  static constexpr long kSendAllStates = 7;
  static constexpr long kReceiveAllStates = 5;
  static constexpr long kPageSize = 20;

  // Any type but 0 counts as received here.
  static bool isErrorStatus(const QKFileExchangeTask& task);
  static bool isHaveElseStatus(const QKFileExchangeTask& task);
  // These want type exactly 1.
  static bool isReceiveStateWait(const QKFileExchangeTask& task);
  static bool isReceiveStateSuccess(const QKFileExchangeTask& task);
  static bool isReceiveStateProcess(const QKFileExchangeTask& task);
  static bool isReceiveStateWarn(const QKFileExchangeTask& task);
  // By list type and state, so a list can ask with its own type.
  static bool canRetryExchangeTask(unsigned long type, unsigned long state);
  static bool canArchiveExchangeTask(unsigned long type, unsigned long state);
  // The reason of the state; none for an index outside the direction's list.
  static std::optional<std::string> elseStatusStringWith(const QKFileExchangeTask& task);
  // The space word ("self" or "ent"), followed by the receive path unless
  // that is the root.
  static std::string getReceivePathFormate(const QKFileExchangeTask& task);

  // The localization keys of the state names, index = state.
  static const std::vector<std::string>& sendStateKeys();
  static const std::vector<std::string>& receiveStateKeys();
  // The reason keys, index = elseStatus; entry 0 is the empty text.
  static const std::vector<std::string>& sendReasonKeys();
  static const std::vector<std::string>& receiveReasonKeys();
  // "self" for a personal space (any namespace but 0), else "ent": the raw
  // word the folder picker expects.
  static std::string spaceWordOf(const QKFileExchangeTask& task);
  // The integer of a numeric text; 0 for none or no number.
  static long numberOf(const std::optional<std::string>& text);
};

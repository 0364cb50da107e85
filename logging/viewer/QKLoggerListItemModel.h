#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Object.h"

// One row of the log settings screen. Main thread only.
class QKLoggerListItemModel : public platform::Object {
  QK_OBJECT(QKLoggerListItemModel)

 public:
  bool onoff = false;
  std::string title;
  std::string subTitle;
  // 0 title only; 1 with the sub-title; 2 with the sub-title and the arrow;
  // 3 with the switch.
  unsigned long type = 0;
  std::function<void(bool on)> switchAction;
};

// What a collection was asked for; no screen makes one yet.
class QKLoggerConfigModel : public platform::Object {
  QK_OBJECT(QKLoggerConfigModel)

 public:
  bool isCollect = false;
  unsigned long recordState = 0;
  unsigned long logLevel = 0;
};

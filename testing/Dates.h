#pragma once

#include <chrono>

#include "platform/foundation/NSDate.h"

namespace qktest {

// The instant of a calendar date and time in UTC: how date tests spell the
// instants of their cases.
inline platform::NSDate utc(int y,
                            unsigned m,
                            unsigned d,
                            int hour = 0,
                            int minute = 0,
                            int second = 0) {
  using namespace std::chrono;
  return sys_days{year{y} / month{m} / day{d}} + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace qktest

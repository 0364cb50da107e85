#pragma once

#include <string>

namespace platform {

// The platform's error value: a domain, a code and a readable message.
struct Error {
  std::string domain;
  long code = 0;
  std::string message;

  bool operator==(const Error&) const = default;
};

}  // namespace platform

#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace qktest {

// Records messages that nobody took, instead of stopping the test, while it
// lives.
class UnrecognizedSelectors {
 public:
  UnrecognizedSelectors() {
    previous_ = platform::Runtime::setUnrecognizedSelectorHandler(
        [this](const platform::Receiver& receiver, std::string_view selector) {
          auto* c = receiver.classForLookup();
          selectors.push_back((c ? c->name() : std::string("nil")) + " " + std::string(selector));
        });
  }
  ~UnrecognizedSelectors() { platform::Runtime::setUnrecognizedSelectorHandler(previous_); }
  UnrecognizedSelectors(const UnrecognizedSelectors&) = delete;
  UnrecognizedSelectors& operator=(const UnrecognizedSelectors&) = delete;

  // "Class selector" of each message nobody took, in order.
  std::vector<std::string> selectors;

 private:
  platform::Runtime::UnrecognizedSelectorHandler previous_;
};

}  // namespace qktest

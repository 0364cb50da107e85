#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Check.h"

namespace qktest {

// Records programming errors, from any thread, instead of stopping the test,
// while it lives.
class ProgrammingErrors {
 public:
  ProgrammingErrors() {
    previous_ = platform::setProgrammingErrorHandlerForTesting([this](const std::string& message) {
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    });
  }
  ~ProgrammingErrors() { platform::setProgrammingErrorHandlerForTesting(std::move(previous_)); }
  ProgrammingErrors(const ProgrammingErrors&) = delete;
  ProgrammingErrors& operator=(const ProgrammingErrors&) = delete;

  // The messages reported so far, in order.
  std::vector<std::string> messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  platform::ProgrammingErrorHandler previous_;
};

}  // namespace qktest

// Expects the statement to report a programming error whose message matches
// the regular expression: a debug build stops there, which a death test
// sees; a release build logs and carries on, so the report is taken instead.
#ifdef NDEBUG
#define QK_EXPECT_PROGRAMMING_ERROR(statement, regex)                  \
  do {                                                                 \
    qktest::ProgrammingErrors qk_reported_errors;                      \
    statement;                                                         \
    EXPECT_THAT(qk_reported_errors.messages(),                         \
                ::testing::Contains(::testing::ContainsRegex(regex))); \
  } while (false)
#else
#define QK_EXPECT_PROGRAMMING_ERROR(statement, regex) EXPECT_DEATH(statement, regex)
#endif

#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"

namespace qktest {

// Sets the configured edition while it lives and puts the old one back, so
// that a test's edition never leaks into the next; the edition kept by
// qkm_edition() is read anew both times. As a fixture's member it
// covers the whole test, SetUp and TearDown included.
class EditionScope {
 public:
  explicit EditionScope(std::optional<std::string> edition)
      : saved_(QKMContext::sharedInstance()->versionString) {
    QKMContext::sharedInstance()->versionString = std::move(edition);
    qkm_resetEditionForTesting();
  }
  ~EditionScope() {
    QKMContext::sharedInstance()->versionString = saved_;
    qkm_resetEditionForTesting();
  }
  EditionScope(const EditionScope&) = delete;
  EditionScope& operator=(const EditionScope&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace qktest

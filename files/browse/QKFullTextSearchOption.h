#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// A row offering one kind of search for a typed keyword.
class QKFullTextSearchOption : public platform::Object {
  QK_OBJECT(QKFullTextSearchOption)

 public:
  static constexpr int64_t kTitle = 0;
  static constexpr int64_t kContent = 1;

  QKFullTextSearchOption(std::optional<std::string> keyword, int64_t optionType);
  static std::shared_ptr<QKFullTextSearchOption> optionWithKeyword(std::optional<std::string> keyword,
                                                                   int64_t optionType);
  static std::shared_ptr<QKFullTextSearchOption> notIncludeOptionWithKeyword(
      std::optional<std::string> keyword);
  static std::shared_ptr<QKFullTextSearchOption> includeOptionWithKeyword(
      std::optional<std::string> keyword);

  std::optional<std::string> keyword;
  int64_t optionType = kTitle;
  // "Search Content" for a content option, "Search Title" otherwise, looked
  // up when the option is made.
  const std::string& optionTitle() const { return optionTitle_; }

 private:
  std::string optionTitle_;
};

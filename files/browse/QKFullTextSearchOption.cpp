/*
 * Makes the rows that offer a title or content search for a typed keyword; the named factories fix
 * the type and all end in the one constructor.
 */
#include "files/browse/QKFullTextSearchOption.h"

#include <utility>

#include "foundation/values/QKLocalizedString.h"

// The title is fixed here, so changing optionType later leaves the old text. Any type but
// kContent, say 5, gets the title search text.
QKFullTextSearchOption::QKFullTextSearchOption(std::optional<std::string> keyword,
                                               int64_t optionType)
    : keyword(std::move(keyword)),
      optionType(optionType),
      optionTitle_(QKUnity::getLocalizedString(
          std::string(optionType == kContent ? "Search Content" : "Search Title"))) {}

std::shared_ptr<QKFullTextSearchOption> QKFullTextSearchOption::optionWithKeyword(
    std::optional<std::string> keyword,
    int64_t optionType) {
  return std::make_shared<QKFullTextSearchOption>(std::move(keyword), optionType);
}

std::shared_ptr<QKFullTextSearchOption> QKFullTextSearchOption::notIncludeOptionWithKeyword(
    std::optional<std::string> keyword) {
  return optionWithKeyword(std::move(keyword), kTitle);
}

std::shared_ptr<QKFullTextSearchOption> QKFullTextSearchOption::includeOptionWithKeyword(
    std::optional<std::string> keyword) {
  return optionWithKeyword(std::move(keyword), kContent);
}

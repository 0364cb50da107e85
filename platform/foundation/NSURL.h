#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// An immutable URL, kept as the text it was made from.
class NSURL : public Object {
  QK_OBJECT(NSURL)

 public:
  // None for an empty text.
  static std::shared_ptr<NSURL> URLWithString(const std::string& text);

  const std::string& absoluteString() const { return text_; }
  // The text before the first ':' when it is a valid scheme, else empty.
  std::string scheme() const;

  std::string description() const override { return text_; }

 private:
  explicit NSURL(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace platform

#include "server/requests/QKRequestPath.h"

#include <algorithm>

#include "foundation/values/QKFormEncoding.h"

QKRequestPath::QKRequestPath(const char* fixed) : raw_(fixed ? fixed : ""), encoded_(raw_) {}

bool QKRequestPath::isOneSegment(std::string_view text) {
  return text != "." && text != ".." && text.find_first_of("/\\") == std::string_view::npos;
}

void QKRequestPath::appendCallerText(std::string_view text) {
  raw_ += text;
  encoded_ += qk_formEncodedValue(text);
}

void QKRequestPath::appendFileSegments(std::string_view filePath, bool asComponents) {
  if (asComponents) {
    while (raw_.size() > 1 && raw_.back() == '/') {
      raw_.pop_back();
      encoded_.pop_back();
    }
  }
  size_t i = 0;
  while (i <= filePath.size()) {
    const size_t end = std::min(filePath.find('/', i), filePath.size());
    const std::string_view segment = filePath.substr(i, end - i);
    if (!isOneSegment(segment)) refused_ = true;
    if (!asComponents) {
      if (i > 0) appendCallerText("/");
      appendCallerText(segment);
    } else if (!segment.empty()) {
      if (raw_.empty() || raw_.back() != '/') appendCallerText("/");
      appendCallerText(segment);
    }
    i = end + 1;
  }
}

QKRequestPath QKRequestPath::appendingFilePath(std::string_view filePath) const {
  QKRequestPath path = *this;
  path.appendFileSegments(filePath, true);
  return path;
}

QKRequestPath QKRequestPath::followedByFilePath(std::string_view filePath) const {
  QKRequestPath path = *this;
  path.appendFileSegments(filePath, false);
  return path;
}

QKRequestPath QKRequestPath::appendingSegment(std::string_view id) const {
  QKRequestPath path = *this;
  if (!isOneSegment(id)) path.refused_ = true;
  path.appendCallerText("/");
  path.appendCallerText(id);
  return path;
}

QKRequestPath QKRequestPath::appendingFixed(const char* fixed) const {
  QKRequestPath path = *this;
  path.raw_ += fixed;
  path.encoded_ += fixed;
  return path;
}

#pragma once

#include <string>
#include <string_view>

// A URL path of the REST API as the request frame builds it: a fixed text of
// the frame's own, then the texts callers hand over (file paths, ids, codes),
// each checked as it goes in. One rule holds for every such text: it stays
// in the segments it is put in. "." and ".." are no segments, and a segment
// holds no "/" or "\" (which many servers read as "/"). A text that breaks the
// rule refuses the whole path, and the frame makes no client for a refused
// path, so nothing is sent. On the way out the callers' texts are
// percent-encoded once, so a "?", "#" or "%" in them stays in its segment.
//
// A plain value; any thread.
class QKRequestPath {
 public:
  // The frame's own text. Deliberately implicit, and only from a C string:
  // a std::string built from a caller's text does not convert.
  QKRequestPath(const char* fixed);  // NOLINT(google-explicit-constructor)

  // The one rule: whether the text stays the one segment it is put in.
  // The empty text does.
  static bool isOneSegment(std::string_view text);

  // The file path as path components: one "/" before each, repeated "/"
  // collapsed, no trailing "/"; "/" or "" add nothing.
  [[nodiscard]] QKRequestPath appendingFilePath(std::string_view filePath) const;
  // The file path right after the text, as it stands (it begins with "/").
  [[nodiscard]] QKRequestPath followedByFilePath(std::string_view filePath) const;
  // "/" and the id, which must be one segment; "" leaves a trailing "/".
  [[nodiscard]] QKRequestPath appendingSegment(std::string_view id) const;
  // More of the frame's own text (a "/" closing a folder).
  [[nodiscard]] QKRequestPath appendingFixed(const char* fixed) const;

  // Whether a caller's text broke the rule; the path is then no path.
  bool refused() const { return refused_; }
  // The path for a client: the callers' texts percent-encoded, or as they
  // are when the client encodes the whole path itself (it does with a
  // session id).
  const std::string& text(bool clientEncodes) const { return clientEncodes ? raw_ : encoded_; }

 private:
  void appendCallerText(std::string_view text);
  void appendFileSegments(std::string_view filePath, bool asComponents);

  std::string raw_;
  std::string encoded_;
  bool refused_ = false;
};

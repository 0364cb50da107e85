/*
 * Turns the bytes of a strings table into a key-to-value map in two passes. decode first brings
 * the whole input to checked UTF-8, so that Parser can work byte by byte and need not think about
 * encodings. Parser then walks the text with one shared position and line counter, on which all
 * its reading methods advance. The first failure ends the parse, and its message is the one that
 * reaches the caller's Error.
 */
#include "platform/foundation/StringsTable.h"

#include <string_view>

#include <unicode/utf8.h>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The macro does not check its input, so callers must combine surrogates or replace them before
// they come here.
void appendUTF8(std::string& out, char32_t c) {
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
  out.append(buffer, static_cast<size_t>(length));
}

bool isHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Returns false so that a caller can report and fail in one step; a null error drops the message.
bool fail(Error* error, std::string message) {
  if (error)
    *error = {StringsTable::kErrorDomain, StringsTable::kReadCorruptError, std::move(message)};
  return false;
}

// The file's text as UTF-8: UTF-16 after its byte-order mark, else UTF-8
// with or without one.
std::optional<std::string> decode(const std::vector<uint8_t>& data, Error* error) {
  bool utf16 = data.size() >= 2 &&
               ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  if (utf16) {
    bool little = data[0] == 0xFF;
    // unitAt reads two bytes at a time, so an odd size would take the last read past the end.
    if (data.size() % 2 != 0) {
      fail(error, "the UTF-16 table has an odd number of bytes");
      return std::nullopt;
    }
    std::string out;
    out.reserve(data.size());
    for (size_t i = 2; i < data.size(); i += 2) {
      auto unitAt = [&](size_t at) -> uint32_t {
        return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
      };
      uint32_t unit = unitAt(i);
      // The bound i + 3 makes sure that both bytes of a second unit exist before they are read.
      if (isHighSurrogate(unit) && i + 3 < data.size() && isLowSurrogate(unitAt(i + 2))) {
        uint32_t low = unitAt(i + 2);
        // Each half carries 10 bits above its base: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
        // = 0x1F600.
        appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half; the loop's own step skips the high one.
        i += 2;
      } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
        fail(error, "the UTF-16 table holds an unpaired surrogate");
        return std::nullopt;
      } else {
        appendUTF8(out, unit);
      }
    }
    return out;
  }
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int32_t i = 0;
  int32_t length = static_cast<int32_t>(text.size());
  // U8_NEXT indexes with int32_t. A size that does not survive the cast there and back would make
  // the loop below stop early or never start.
  if (text.size() != static_cast<size_t>(length)) {
    fail(error, "the table is too large");
    return std::nullopt;
  }
  while (i < length) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    // U8_NEXT gives a negative value for an ill-formed sequence, and has already moved i on by
    // then.
    if (c < 0) {
      fail(error, "the table is not valid UTF-8");
      return std::nullopt;
    }
  }
  return std::string(text);
}

bool isBareChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Recursive-descent reader over text that it only views, so the text must outlive it. It is good
// for one run, since the position, line and reported flag are never reset.
class Parser {
 public:
  Parser(std::string_view text, Error* error) : text_(text), error_(error) {}

  std::optional<StringsTable::Entries> run() {
    StringsTable::Entries entries;
    if (!skipSpace()) return std::nullopt;
    // At the top of each round pos_ is past all space and comments, so what stands there must
    // begin a key or the table is at its end.
    while (pos_ < text_.size()) {
      std::string key;
      if (!readText(key)) return failed("expected a key");
      if (!skipSpace()) return std::nullopt;
      std::string value;
      if (peek() == ';') {
        // Copied rather than moved, because the key itself is still needed for the insertion
        // below.
        value = key;
      } else if (peek() == '=') {
        ++pos_;
        if (!skipSpace()) return std::nullopt;
        if (!readText(value)) return failed("expected a value after '='");
        if (!skipSpace()) return std::nullopt;
        if (peek() != ';') return failed("expected ';' after the value");
      } else {
        return failed("expected '=' or ';' after the key");
      }
      ++pos_;  // the ';'
      entries.insert_or_assign(std::move(key), std::move(value));
      if (!skipSpace()) return std::nullopt;
    }
    return entries;
  }

 private:
  // Gives NUL past the end, which matches no character the grammar looks for, so callers can look
  // ahead without a bounds check.
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  bool atEnd() const { return pos_ >= text_.size(); }

  // Only the first report is kept: after an unterminated text, run() also calls this with
  // "expected a key", which must not replace the better message.
  std::nullopt_t failed(const std::string& what) {
    // A malformed quoted text has already said what went wrong.
    if (!reported_) fail(error_, "line " + std::to_string(line_) + ": " + what);
    reported_ = true;
    return std::nullopt;
  }

  // White space and comments; false on a comment that never ends.
  bool skipSpace() {
    while (!atEnd()) {
      char c = peek();
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '/' && peek(1) == '/') {
        while (!atEnd() && peek() != '\n' && peek() != '\r') ++pos_;
      } else if (c == '/' && peek(1) == '*') {
        int startLine = line_;
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          line_ = startLine;
          failed("the comment that starts here never ends");
          return false;
        }
        // Line breaks inside the comment count too, or later messages would name too small a line.
        for (size_t i = pos_; i < end; ++i) {
          if (text_[i] == '\n') ++line_;
        }
        pos_ = end + 2;
      } else {
        break;
      }
    }
    return true;
  }

  // False without a report means that no text starts here; the caller then says what it expected.
  bool readText(std::string& out) {
    char c = peek();
    if (c == '"' || c == '\'') return readQuoted(out);
    if (!isBareChar(c)) return false;
    size_t start = pos_;
    while (!atEnd() && isBareChar(peek())) ++pos_;
    out.assign(text_.substr(start, pos_ - start));
    return true;
  }

  // Up to four hex digits after "\U"; none gives nothing.
  std::optional<uint32_t> readHexUnit() {
    uint32_t unit = 0;
    int digits = 0;
    // Stops at the fourth digit or the first non-digit: "\U41z" gives 0x41 and leaves the z as
    // plain text.
    while (digits < 4 && hexDigitValue(peek()) >= 0) {
      unit = unit * 16 + static_cast<uint32_t>(hexDigitValue(peek()));
      ++pos_;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return unit;
  }

  void readUnicodeEscape(std::string& out) {
    std::optional<uint32_t> unit = readHexUnit();
    if (!unit) {
      out.push_back('U');
      return;
    }
    // A character beyond U+FFFF is written as two escapes, so a high half looks ahead for its
    // partner.
    if (isHighSurrogate(*unit) && peek() == '\\' && peek(1) == 'U') {
      size_t mark = pos_;
      pos_ += 2;
      std::optional<uint32_t> low = readHexUnit();
      if (low && isLowSurrogate(*low)) {
        appendUTF8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        return;
      }
      // For "\UD83D\U0041" this steps back, so the result is U+FFFD followed by A.
      pos_ = mark;  // not the other half: read that escape on its own
    }
    appendUTF8(out, isHighSurrogate(*unit) || isLowSurrogate(*unit) ? kReplacement : *unit);
  }

  // Reads from the opening quote through the matching one; the other kind of quote is ordinary
  // text inside.
  bool readQuoted(std::string& out) {
    char quote = peek();
    int startLine = line_;
    ++pos_;
    while (!atEnd()) {
      char c = peek();
      ++pos_;
      if (c == quote) return true;
      if (c == '\n') ++line_;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // A backslash as the last byte has nothing to escape, so the text counts as unterminated.
      if (atEnd()) break;
      char e = peek();
      ++pos_;
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'a':
          out.push_back('\a');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'v':
          out.push_back('\v');
          break;
        case 'U':
          readUnicodeEscape(out);
          break;
        default:
          if (e >= '0' && e <= '7') {
            uint32_t value = static_cast<uint32_t>(e - '0');
            // Takes three octal digits at most: "\0611" is 061, the character 1, followed by a
            // literal 1.
            for (int digits = 1; digits < 3 && peek() >= '0' && peek() <= '7'; ++digits) {
              value = value * 8 + static_cast<uint32_t>(peek() - '0');
              ++pos_;
            }
            appendUTF8(out, value);
          } else {
            if (e == '\n') ++line_;
            out.push_back(e);  // \" \' \\ and any other character stand for themselves
          }
      }
    }
    // Goes back to the opening quote's line, since by now the counter stands at the end of the
    // file.
    line_ = startLine;
    failed("the quoted text that starts here never ends");
    return false;
  }

  std::string_view text_;
  Error* error_;
  size_t pos_ = 0;
  int line_ = 1;
  bool reported_ = false;
};

}  // namespace

std::optional<StringsTable::Entries> StringsTable::parse(const std::vector<uint8_t>& data,
                                                         Error* error) {
  std::optional<std::string> text = decode(data, error);
  if (!text) return std::nullopt;
  // The parser reads from text, which lives until run() has returned; the entries hold strings of
  // their own.
  return Parser(*text, error).run();
}

}  // namespace platform

#pragma once

// What the app and its PDF drawing process (vantorhalvex-pdf-page) say to
// each other over the socket the process has as descriptor 3. Both sides
// are built together: the messages are native structs.

#include <cstdint>

namespace platform::pdfprotocol {

constexpr int kSocketFd = 3;

enum Kind : uint32_t {
  // A document to draw, its descriptor passed with the message and its
  // password (passwordLength bytes) after it; no reply.
  kOpen = 1,
  // Draw (or count) a page of the open document: a Reply, then on kDrawn
  // width x height ARGB32 values, rows of width * 4 bytes.
  kDraw = 2,
  // Forget the open document; no reply.
  kClose = 3,
};

struct Request {
  uint32_t kind = 0;
  uint32_t passwordLength = 0;
  int32_t page = 0;  // from 0
  int32_t width = 0;
  int32_t height = 0;
  uint32_t cpuSeconds = 0;
  double matrix[6] = {1, 0, 0, 1, 0, 0};
  uint64_t maxPixels = 0;  // 0: counted already
};

// The codes of a Reply (and of the process's exit, for a bad start).
enum Code : int32_t {
  kDrawn = 0,
  kUsage = 2,
  kImagesTooLarge = 3,
  kDoesNotOpen = 4,
  kNoPicture = 5,
};

struct Reply {
  int32_t code = kNoPicture;
  uint32_t reserved = 0;
  // The process's largest and present resident size, in bytes, after the
  // drawing: the largest is reset after each.
  uint64_t peakBytes = 0;
  uint64_t residentBytes = 0;
};

}  // namespace platform::pdfprotocol

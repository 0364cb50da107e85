#pragma once

// What the app and its PDF drawing process (vantorhalvex-pdf-page) say to
// each other over the socket the process has as descriptor 3. Both sides
// are built together: the messages are native structs.

#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::pdfprotocol {

constexpr int kSocketFd = 3;

enum Kind : uint32_t {
  // A document to draw, its descriptor passed with the message and its
  // password (passwordLength bytes) after it; no reply. With maxPixels,
  // its first page's images are counted up to it meanwhile, under
  // cpuSeconds, ahead of that page's drawing.
  kOpen = 1,
  // Draw (or count) a page of the open document: a Reply. To draw, a
  // memory file of width x height ARGB32 values (rows of width * 4 bytes)
  // is passed with the request, sized and sealed at that size by the app:
  // the page is drawn into it, and it is unmapped before the Reply.
  kDraw = 2,
  // Forget the open document; no reply.
  kClose = 3,
  // The open document's facts, read under the request's CPU time: a
  // FactsReply, then pageCount PageRecords of the pages from `page` on (at
  // most `pages` of them, 0: all), then their labels one after the other
  // (labelLength bytes each).
  kFacts = 4,
};

struct Request {
  uint32_t kind = 0;
  uint32_t passwordLength = 0;
  int32_t page = 0;  // from 0; kFacts: the first page read
  int32_t width = 0;
  int32_t height = 0;
  uint32_t cpuSeconds = 0;
  double matrix[6] = {1, 0, 0, 1, 0, 0};
  uint64_t maxPixels = 0;  // 0: counted already
  uint32_t maxPages = 0;   // kFacts: a document of more pages is refused
  uint32_t pages = 0;      // kFacts: the most pages read, 0: all from `page` on
};

// The codes of a Reply (and of the process's exit, for a bad start).
enum Code : int32_t {
  kDrawn = 0,
  kUsage = 2,
  kImagesTooLarge = 3,
  kDoesNotOpen = 4,
  kNoPicture = 5,
  kLocked = 6,        // kFacts: the password does not open the document
  kTooManyPages = 7,  // kFacts: more pages than maxPages
};

struct Reply {
  int32_t code = kNoPicture;
  uint32_t reserved = 0;
  // The process's largest and present resident size, in bytes, after the
  // drawing: the largest is reset after each.
  uint64_t peakBytes = 0;
  uint64_t residentBytes = 0;
};

// Sends a request whole with a descriptor beside it (kOpen's document,
// kDraw's picture).
inline bool sendWithDescriptor(int socket, const Request& request, int fd) {
  char control[CMSG_SPACE(sizeof(int))] = {};
  iovec part{const_cast<Request*>(&request), sizeof request};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&message);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
  ssize_t put;
  do put = ::sendmsg(socket, &message, MSG_NOSIGNAL);
  while (put < 0 && errno == EINTR);
  return put == static_cast<ssize_t>(sizeof request);
}

// The longest label a page is shown with; a longer one is cut.
constexpr uint32_t kMaxLabelBytes = 256;

struct FactsReply {
  int32_t code = kDoesNotOpen;  // kDrawn when the facts follow
  // poppler's permission flags of the document.
  uint32_t permissions = 0;
  uint32_t pageCount = 0;  // the records that follow
  // The pages the document says it has: fewer follow when its tree holds
  // fewer.
  uint32_t declaredPages = 0;
  uint64_t peakBytes = 0;
  uint64_t residentBytes = 0;
};

struct PageRecord {
  // The crop box (x, y, width, height) and the size the page shows at,
  // its turn applied, in PDF units.
  double box[4] = {0, 0, 0, 0};
  double size[2] = {0, 0};
  uint32_t labelLength = 0;
  uint32_t reserved = 0;
};

}  // namespace platform::pdfprotocol

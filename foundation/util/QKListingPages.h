#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Where a list a server hands out a page at a time has got to: the next
// page to ask for, whether more can be fetched, and a generation that every
// start over (a refresh, another folder) moves on. Pages are numbered from
// the first page's number, as the list's server counts them (some from 0,
// some from 1), and are of a fixed size. A request carries the ticket it
// was begun with; the answer of a ticket whose generation is no longer the
// latest changes nothing, so a late page of a list no longer shown never
// reaches the rows. It holds no rows: QKListingModel keeps them beside it,
// and a screen that edits its rows in place keeps its own. One thread (the
// screen's).
class QKListingPages {
 public:
  // What a page request was begun with.
  struct Ticket {
    uint64_t generation = 0;
    // As the server numbers it.
    int64_t page = 1;
    // The first record's index, as a server that takes offsets wants it.
    int64_t offset = 0;
    bool first = true;
  };

  explicit QKListingPages(int64_t pageSize, int64_t firstPage = 1)
      : pageSize_(pageSize > 0 ? pageSize : 1), firstPage_(firstPage), pageIndex_(firstPage) {}

  int64_t pageSize() const { return pageSize_; }
  int64_t firstPage() const { return firstPage_; }
  // The page the next request asks for.
  int64_t pageIndex() const { return pageIndex_; }
  uint64_t generation() const { return generation_; }
  // Whether the last page that came says more may follow.
  bool canFetchMore() const { return canFetchMore_; }

  // Starts over: a new generation, the first page.
  Ticket beginFirstPage() {
    ++generation_;
    pageIndex_ = firstPage_;
    return ticketFor(firstPage_, true);
  }
  // The next page of the current generation; asked before the first page
  // came, its answer is dropped.
  Ticket beginNextPage() const { return ticketFor(pageIndex_, false); }
  bool isCurrent(const Ticket& ticket) const { return ticket.generation == generation_; }

  // A page of `count` records came for the ticket (records the screen
  // kept of it, where it drops some). A full page means more may follow,
  // unless the server says so itself (`more`). An empty later page ends the
  // list and keeps the page, unless the server says more follow. A stale
  // ticket changes nothing and answers false; so does a later page that no
  // longer follows (asked twice).
  bool takePage(const Ticket& ticket, size_t count, std::optional<bool> more = std::nullopt) {
    if (!isCurrent(ticket) || ticket.page != pageIndex_) return false;
    if (!ticket.first && pageIndex_ == firstPage_) return false;
    if (!ticket.first && count == 0 && !more.value_or(false)) {
      canFetchMore_ = false;
      return true;
    }
    ++pageIndex_;
    canFetchMore_ = more.value_or(static_cast<int64_t>(count) >= pageSize_);
    return true;
  }
  // The ticket's page was refused: after a refused first page nothing more
  // is fetched; a later page's failure keeps where the list is. A stale
  // ticket changes nothing and answers false.
  bool failPage(const Ticket& ticket) {
    if (!isCurrent(ticket)) return false;
    if (ticket.first) canFetchMore_ = false;
    return true;
  }

 private:
  Ticket ticketFor(int64_t page, bool first) const {
    return Ticket{generation_, page, (page - firstPage_) * pageSize_, first};
  }

  int64_t pageSize_;
  int64_t firstPage_;
  int64_t pageIndex_;
  uint64_t generation_ = 0;
  bool canFetchMore_ = false;
};

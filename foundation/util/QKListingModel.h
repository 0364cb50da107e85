#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/util/QKListingPages.h"

// The records of a list a server hands out a page at a time, with where
// its paging has got to (QKListingPages): the first page replaces the
// records, a later page appends them, and a page of an ended generation
// never reaches them. No views: a screen asks it and draws. One thread
// (the screen's).
template <class Record>
class QKListingModel {
 public:
  using Ticket = QKListingPages::Ticket;

  // `firstPage`: the number the list's server gives its first page.
  explicit QKListingModel(int64_t pageSize, int64_t firstPage = 1) : pages_(pageSize, firstPage) {}

  const QKListingPages& pages() const { return pages_; }
  int64_t pageSize() const { return pages_.pageSize(); }
  const std::vector<Record>& records() const { return records_; }
  // The page the next request asks for.
  int64_t pageIndex() const { return pages_.pageIndex(); }
  uint64_t generation() const { return pages_.generation(); }
  // Whether the last page that came was a full one.
  bool canFetchMore() const { return pages_.canFetchMore(); }

  // Starts over: a new generation, the first page. The records stay until
  // that page comes, so that the screen keeps showing something meanwhile.
  Ticket beginFirstPage() { return pages_.beginFirstPage(); }
  // The next page of the current generation.
  Ticket beginNextPage() const { return pages_.beginNextPage(); }
  bool isCurrent(const Ticket& ticket) const { return pages_.isCurrent(ticket); }

  // The records of the ticket's page. A stale ticket changes nothing and
  // answers false; so does a later page that no longer follows the records
  // (asked twice).
  bool takePage(const Ticket& ticket, std::vector<Record> records) {
    if (!pages_.takePage(ticket, records.size())) return false;
    if (ticket.first) {
      records_ = std::move(records);
    } else {
      for (Record& record : records) records_.push_back(std::move(record));
    }
    return true;
  }
  // Records that came outside the paging (a list fetched whole); the
  // generation and the page stay.
  void setRecords(std::vector<Record> records) { records_ = std::move(records); }
  // The first page was refused: no records, nothing more to fetch. A stale
  // ticket changes nothing and answers false. A later page's failure keeps
  // what is there.
  bool failPage(const Ticket& ticket) {
    if (!pages_.failPage(ticket)) return false;
    if (ticket.first) records_.clear();
    return true;
  }

 private:
  QKListingPages pages_;
  std::vector<Record> records_;
};

#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The paging state of a list a server hands out a page at a time: the
// records so far, the next page to ask for, whether more can be fetched,
// and a generation that every start over (a refresh, another folder) moves
// on. A request carries the ticket it was begun with; the answer of a
// ticket whose generation is no longer the latest changes nothing, so a
// late page of a folder no longer shown never reaches the rows. No views:
// a screen asks it and draws. Pages are 1-based, of a fixed size. One
// thread (the screen's).
template <class Record>
class QKListingModel {
 public:
  // What a page request was begun with.
  struct Ticket {
    uint64_t generation = 0;
    int64_t page = 1;
    // The first record's index, as the server takes it.
    int64_t offset = 0;
  };

  explicit QKListingModel(int64_t pageSize) : pageSize_(pageSize > 0 ? pageSize : 1) {}

  int64_t pageSize() const { return pageSize_; }
  const std::vector<Record>& records() const { return records_; }
  // The page the next request asks for.
  int64_t pageIndex() const { return pageIndex_; }
  uint64_t generation() const { return generation_; }
  // Whether the last page that came was a full one.
  bool canFetchMore() const { return canFetchMore_; }

  // Starts over: a new generation, page 1. The records stay until page 1
  // comes, so that the screen keeps showing something meanwhile.
  Ticket beginFirstPage() {
    ++generation_;
    pageIndex_ = 1;
    return ticketFor(1);
  }
  // The next page of the current generation.
  Ticket beginNextPage() const { return ticketFor(pageIndex_); }
  bool isCurrent(const Ticket& ticket) const { return ticket.generation == generation_; }

  // The records of the ticket's page: page 1 replaces the records, a later
  // page appends them. A stale ticket changes nothing and answers false; so
  // does a later page that no longer follows the records (asked twice).
  bool takePage(const Ticket& ticket, std::vector<Record> records) {
    if (!isCurrent(ticket) || ticket.page != pageIndex_) return false;
    const bool full = static_cast<int64_t>(records.size()) >= pageSize_;
    if (ticket.page == 1) {
      records_ = std::move(records);
    } else {
      if (records.empty()) {
        canFetchMore_ = false;
        return true;
      }
      for (Record& record : records) records_.push_back(std::move(record));
    }
    ++pageIndex_;
    canFetchMore_ = full;
    return true;
  }
  // Records that came outside the paging (a list fetched whole); the
  // generation and the page stay.
  void setRecords(std::vector<Record> records) { records_ = std::move(records); }
  // Page 1 was refused: no records, nothing more to fetch. A stale ticket
  // changes nothing and answers false. A later page's failure keeps what
  // is there.
  bool failPage(const Ticket& ticket) {
    if (!isCurrent(ticket)) return false;
    if (ticket.page == 1) {
      records_.clear();
      canFetchMore_ = false;
    }
    return true;
  }

 private:
  Ticket ticketFor(int64_t page) const {
    return Ticket{generation_, page, page * pageSize_ - pageSize_};
  }

  int64_t pageSize_;
  std::vector<Record> records_;
  int64_t pageIndex_ = 1;
  uint64_t generation_ = 0;
  bool canFetchMore_ = false;
};

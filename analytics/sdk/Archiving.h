#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/sdk/Event.h"

// The sixteen values of one saved event, in the order the facade reads them.
struct ArchivingEventValues {
  std::string randomValue;
  std::string iC;
  std::string timesTampEvent;
  std::string networkStatus;
  std::string userIDClass;
  std::string userID;
  std::string category;
  std::string action;
  std::string label;
  int64_t value = 0;
  Json customParams = Json::array();
  std::string sessionId;
  int64_t visit = 0;
  std::string timestampFirst;
  std::string timestampPre;
  std::string timestampCur;
};

// The events the collection service has not accepted yet, in "Analytics"
// under Documents, oldest first. The file is a log of our own, only ever
// appended to: a header line, then records (length, CRC-32, then the record),
// each either one event with its number or the numbers of events that are
// gone (a batch the service accepted, or the oldest dropped past the cap).
// A save and a removal are each one short append, so neither waits behind
// the other for more than that (a save or removal that returned survives
// the process being killed); a record cut short by a kill is skipped when
// read and cut off before the next append. The file starts again empty once
// every event is gone, and is written anew, beside it and renamed over, only
// when what is gone outweighs what is kept by far. The earlier form of the
// file (events only, rewritten whole at each removal) is read once and
// written in this one. At most kMaxEvents are kept: past that the kDropCount
// oldest go. Every operation runs under one lock. Thread-safe.
class Archiving {
 public:
  static constexpr const char* kFileName = "Analytics";
  static constexpr const char* kFileMagic = "VantorAnalyticsJournal2\n";
  // The earlier form: its records are events only.
  static constexpr const char* kEventsOnlyFileMagic = "VantorAnalyticsJournal1\n";
  static constexpr size_t kMaxEvents = 10000;
  static constexpr size_t kDropCount = 100;
  // The file is written anew once its gone records take more than this and
  // more than the kept ones.
  static constexpr uint64_t kCompactionBytes = 8u << 20;

  static Archiving& singleton();
  ~Archiving();

  void saveEventWithRandomValue(const ArchivingEventValues& values);
  // The event a save keeps of the values.
  static Event eventWithValues(const ArchivingEventValues& values);
  // None when there is no archive.
  std::optional<std::vector<Event>> searchEvent();
  // The oldest `limit` events (fewer when fewer are kept).
  std::vector<Event> oldestEvents(size_t limit);
  // Removes the batch's events (at most limitCount of them) that are still
  // archived; events saved since the batch was read stay.
  void removeEvent(const std::vector<Event>& batch, size_t limitCount);
  void removeCustomEvent(const std::vector<Event>& events);
  std::filesystem::path filePath() const;

  // The event saved last, if any.
  std::optional<Event> event();
  size_t count();
  // Forgets what was read, as a new launch would (tests, a new home).
  void resetForTesting();

 private:
  struct Entry {
    uint64_t number = 0;
    std::string identity;
    Event event;
    size_t recordBytes = 0;
  };

  void loadLocked();
  void readLocked(const std::string& bytes, bool eventsOnly);
  bool appendLocked(const std::string& record);
  bool rewriteLocked();
  void dropLocked(std::vector<uint64_t> numbers);
  void compactLocked();
  void closeLocked();

  std::mutex mutex_;
  bool loaded_ = false;
  std::filesystem::path loadedPath_;
  std::deque<Entry> entries_;
  uint64_t nextNumber_ = 1;
  // The file's length as written, and how much of it the kept events take.
  uint64_t fileBytes_ = 0;
  uint64_t keptBytes_ = 0;
  // The file on disk is not in this form yet (its conversion failed): the
  // next write writes it whole.
  bool rewriteDue_ = false;
  std::optional<Event> event_;
  int fd_ = -1;
};

#pragma once

#include <cstdint>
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
// under Documents, oldest first. The file is a journal of our own: a header
// line, then one record per event (length, CRC-32, the event as JSON), so
// that a save is one append (a save that returned survives the process
// being killed), a record cut short by a kill is skipped when read and cut
// off before the next append, and a removal writes the whole file anew
// beside it and renames it over. At most kMaxEvents are kept: past that the
// kDropCount oldest go. Every operation runs under one lock. Thread-safe.
class Archiving {
 public:
  static constexpr const char* kFileName = "Analytics";
  static constexpr const char* kFileMagic = "VantorAnalyticsJournal1\n";
  static constexpr size_t kMaxEvents = 10000;
  static constexpr size_t kDropCount = 100;

  static Archiving& singleton();
  ~Archiving();

  void saveEventWithRandomValue(const ArchivingEventValues& values);
  // The event a save keeps of the values.
  static Event eventWithValues(const ArchivingEventValues& values);
  // None when there is no archive.
  std::optional<std::vector<Event>> searchEvent();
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
  void loadLocked();
  bool appendLocked(const std::string& record);
  bool rewriteLocked();
  void closeLocked();
  static std::string recordOf(Event& event);

  std::mutex mutex_;
  bool loaded_ = false;
  std::filesystem::path loadedPath_;
  std::vector<Event> paramasArray_;
  std::optional<Event> event_;
  int fd_ = -1;
};

#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class QKFileListModel;
class QKSession;

// Which archive entry each local copy of an archive entry holds: a saved
// entry lands at Documents/File/extract/<entry path>, one extracted for
// viewing alone at Documents/<kViewingFolder>/File/extract/<entry path>, so
// that a preview never takes a saved file's place. Entries of different archives, or of
// different users' archives, share those paths, so a copy is handed out
// again only for the entry that last landed it there, and only to the user
// who landed it; anything else is extracted again over it. Copies landed for
// viewing alone go when the session ends; saved ones stay where they are.
// The record is kept in Library/ArchiveEntryCopies.json, so that a saved
// entry is still known after a restart. Any thread.
class QKArchiveEntryCopies {
 public:
  static constexpr const char* kRecordFile = "Library/ArchiveEntryCopies.json";
  // The space kind of archive entries.
  static constexpr const char* kArchiveEntryPathType = "extract";
  // Below the Documents folder, where downloads land: where entries
  // extracted for viewing land.
  static constexpr const char* kViewingFolder = "ArchiveEntryViewing";

  // Where an entry whose saved copy lies at `savedPath` lands when it is
  // extracted for viewing alone; none for a path outside Documents.
  static std::optional<std::string> viewingPathOf(const std::string& savedPath);

  static QKArchiveEntryCopies& sharedInstance();

  // The entry an archive-entry record ("extract") names, as the archive
  // lists it: its path, its size and the tag of the address the listing
  // gave it, which names the archive and the entry. None for other records
  // and for an entry without a tag, whose copy is never handed out again.
  static std::optional<std::string> originOf(const QKFileListModel& entry);

  // The user whose copies are handed out; none while nobody is signed in.
  void setSignedInUser(std::optional<std::string> userId);
  // The entry's copy has just landed at its local path, for viewing alone
  // or saved. A copy that names no entry only forgets what lay there.
  void landed(const QKFileListModel& entry, bool forViewing);
  // The local copy, saved or else for viewing, when it holds this entry
  // and the signed-in user landed it; none otherwise.
  std::optional<std::string> copyOf(const QKFileListModel& entry);
  // When the session ends, the copies landed for viewing alone go, and
  // nobody's copy is handed out until the next user signs in.
  void endWithSession(QKSession& session);
  void removeViewingCopies();

 private:
  struct Copy {
    std::string origin;
    std::string userId;
    bool forViewing = false;
  };
  // Under mutex_.
  void load();
  void save() const;

  std::mutex mutex_;
  bool loaded_ = false;
  std::optional<std::string> userId_;
  // By the copy's path below the home folder.
  std::map<std::string, Copy> copies_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKFileListModel;
class Revision;

// A version of a file as a file record: the same server entry as the file
// (its neid, space and rights) told apart by fileVersion and version, so
// that preview, download and restore treat it like a file. Plain functions
// of their arguments; any thread.
class QKRevisionFileModel {
 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  using FileModels = std::vector<FileModel>;

  // The running edition's record; none without a version or a file.
  static FileModel fileModelWithRevision(const std::shared_ptr<const Revision>& revision,
                                         const FileModel& file);
  static FileModel fileModelWithRevisionVersionPrivate(
      const std::shared_ptr<const Revision>& revision,
      const FileModel& file);
  static FileModel fileModelWithRevisionVersionPublic(
      const std::shared_ptr<const Revision>& revision,
      const FileModel& file);

  // The number a version sorts by: the leading decimal integer of the text
  // with every lower-case "v" removed.
  static int64_t sortNumber(const std::optional<std::string>& version);
  // Revision::versionNumber of the record's version text.
  static int64_t versionNumber(const FileModel& record);

  // What one page of the private deployment's list keeps, in row order:
  // the tagged ones only when asked; for a protected file only the one whose
  // number is currentCount; one record per version text (the later wins),
  // highest number first, rev_index numbered on from firstIndex.
  struct Page {
    bool tagsOnly = false;
    bool isProtected = false;
    int64_t currentCount = 0;
    int64_t firstIndex = 0;
  };
  static FileModels keptRecords(const FileModels& records, const Page& page);

  // The private deployment's current count after a first page of all
  // versions: the number of versions, or for a protected file the highest
  // version number of the page, the one version it may show.
  static int64_t currentCountOfPage(const FileModels& records, bool isProtected);
  // The row shows its version as current: the first row, its number the
  // current count.
  static bool isCurrentRow(const FileModel& record, long row, int64_t currentCount);
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "server/requests/QKFileRef.h"

// How the facade names a file record's entry to the request layer.
inline QKFileRef qk_fileRefOf(const QKFileListModel& file) {
  return {.path = file.filePath,
          .pathType = file.pathType,
          .from = file.from,
          .prefixNeid = file.prefix_neid,
          .neid = file.neid,
          .nsid = file.nsid};
}

// The neids of the files in order (an absent one as ""), and the space id
// of the last file that has one.
struct QKFileModelIds {
  std::vector<std::string> neids;
  std::optional<std::string> nsid;
};
inline QKFileModelIds qk_idsOfFileModels(
    const std::vector<std::shared_ptr<QKFileListModel>>& files) {
  QKFileModelIds ids;
  for (const auto& file : files) {
    ids.neids.push_back(file && file->neid ? *file->neid : std::string());
    if (file && file->nsid) ids.nsid = file->nsid;
  }
  return ids;
}

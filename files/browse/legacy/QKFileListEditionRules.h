#pragma once

#include <memory>
#include <vector>

#include "files/browse/QKFilesEditionRules.h"

// The older folder list's rules: which actions an entry's sheet offers in
// each edition, and the five items of its selection tool bar. Pure: they
// read the records and the privilege rules of the configured edition.
// Main thread (the privilege rules read the signed-in user).
class QKFileListEditionRules {
 public:
  QKFileListEditionRules() = delete;

  using Model = std::shared_ptr<QKFileListModel>;

  // `folder` is the listed folder, which decides whether a copy may be made
  // in place.
  static std::vector<QKFilesAction> sheetVersionPrivate(const Model& record, const Model& folder);
  static std::vector<QKFilesAction> sheetVersionPublic(const Model& record);

  // Download, favourite, delete, copy, move, in both editions.
  static const std::vector<QKFilesToolItem>& toolItems();
};

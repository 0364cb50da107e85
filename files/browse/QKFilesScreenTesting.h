#pragma once

// What the tests of the folder screens do as a person would with an entry's
// sheet and an alert. Tests only.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "platform/ui/UIAlertController.h"
#include "ui/screens/QKActionSheet.h"

namespace qkfilestest {

// The titles the screen's sheet shows, in order.
inline std::vector<std::string> sheetTitles(QKFilesViewController& screen) {
  std::vector<std::string> titles;
  for (const auto& item : screen.actionItems()) titles.push_back(item->title.value_or("?"));
  return titles;
}

// Pumps the main queue until the condition holds (the tests' run loop).
using PumpUntil = std::function<bool(const std::function<bool()>&)>;

// Taps the sheet's item of that title, turning to its page first; back
// once the sheet has gone and the screen heard the tap.
inline bool tapSheetItem(QKFilesViewController& screen, const std::string& title,
                         const PumpUntil& pumpUntil) {
  const auto titles = sheetTitles(screen);
  const auto found = std::find(titles.begin(), titles.end(), title);
  if (found == titles.end()) return false;
  const long index = found - titles.begin();
  auto sheet = screen.moreActionSheet();
  auto& grid = *sheet->collectionView();
  grid.layoutIfNeeded();
  grid.setContentOffset({grid.bounds().width() * static_cast<double>(index / 8), 0});
  if (!grid.selectItemByTouch({0, index})) return false;
  return pumpUntil([&] { return sheet->superview() == nullptr; });
}

// An entry's name as its row shows it ("-" for none).
inline std::string entryName(const std::shared_ptr<QKFileListModel>& file) {
  return file ? QKFilePathText::lastComponent(file->fileName.value_or("")) : "-";
}

// The cell of the listed entry of that name, laid out; none when it is not
// listed.
inline std::shared_ptr<QKFileListTableViewCell> cellOfEntry(QKFilesViewController& screen,
                                                           const std::string& name) {
  auto table = screen.selectableTableView();
  table->layoutIfNeeded();
  const auto& rows = screen.fileModels();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (entryName(rows[i]) == name) {
      return std::dynamic_pointer_cast<QKFileListTableViewCell>(
          table->cellForRowAtIndexPath({0, static_cast<long>(i)}));
    }
  }
  return nullptr;
}

// The index of the alert's button of that title.
inline std::optional<size_t> alertButtonIndex(const std::shared_ptr<platform::UIAlertController>& alert,
                                              const std::string& title) {
  if (!alert) return std::nullopt;
  for (size_t i = 0; i < alert->actions().size(); ++i) {
    if (alert->actions()[i]->title() == title) return i;
  }
  return std::nullopt;
}

}  // namespace qkfilestest

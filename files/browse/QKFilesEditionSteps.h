#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/browse/QKFilesEditionRules.h"
#include "files/browse/QKFilesViewController.h"

// What both editions of the Files screen do alike with the rules' answers:
// the screen's own item objects for an action or a tool-bar slot, the tool
// bar they make, and the confirmation of a refusal over shared entries.
// Main thread only.
namespace QKFilesEditionSteps {

using Item = QKFilesViewController::Item;
using BarItem = QKFilesViewController::BarItem;

// The screen's item of an action; the reverse by identity (none for an
// item the screen does not own).
Item sheetItem(QKFilesViewController& screen, QKFilesAction action);
std::optional<QKFilesAction> actionOf(QKFilesViewController& screen, const Item& item);
BarItem barItem(QKFilesViewController& screen, QKFilesToolItem item);

// The entry's sheet: the entry as its object, its name as its title, the
// items in their order.
void fillSheet(QKFilesViewController& screen,
               const QKFilesViewController::FileRecord& file,
               const std::vector<QKFilesAction>& actions);

// The bar over the key window with a light top border and a quick slide,
// then the edition's own options; the screen is its data source and
// delegate.
std::shared_ptr<QKBottomToolBar> makeToolBar(
    QKFilesViewController& screen,
    const std::function<void(QKBottomToolBarConfig&)>& options);

// Enables the edition's items by the state; the exchange item keeps what
// the extra menus decided. Then the title and a reload.
void applyToolBarState(QKFilesViewController& screen,
                       const std::vector<QKFilesToolItem>& items,
                       const QKFilesToolBarState& state);

// "Message" with the server's text, "cancel" and the destructive button of
// that key; only the destructive one runs `confirmed`.
void confirmShared(QKFilesViewController& screen,
                   const std::optional<std::string>& message,
                   const char* confirmKey,
                   std::function<void()> confirmed);

// The exchange screen for the entries with the screen's exchange rules,
// presented; the unavailable toast where this program has none.
inline constexpr long kExchangeManual = 0;
inline constexpr long kExchangeTimed = 1;
void presentExchange(QKFilesViewController& screen,
                     const QKFilesViewController::FileRecords& files,
                     long type);

}  // namespace QKFilesEditionSteps

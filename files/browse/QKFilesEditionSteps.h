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

// The message of a failure, none without an error.
std::optional<std::string> messageOf(const std::shared_ptr<ErrorInfo>& error);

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

// Runs the tool-bar step on the selection that every edition runs alike;
// false for the items each edition runs its own way (collect, create copy).
bool dispatchCommonToolItem(QKFilesViewController& screen, QKFilesToolItem tool);

// Runs the handler of an action both editions dispatch alike; false for
// the actions each edition dispatches its own way.
bool dispatchCommonAction(QKFilesViewController& screen,
                          QKFilesAction action,
                          const QKFilesViewController::FileRecord& file);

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

// How an edition tells a refusal over shared entries, which the user may
// confirm to send the request again ignoring them.
using ShareRefusal = bool (*)(const std::shared_ptr<ErrorInfo>& error,
                              const std::optional<std::string>& status);

// The file service deletes the entries. A share refusal is confirmed
// ("Continue") and runs the edition's whole deletion again ignoring shared
// entries; another failure is a toast; a deletion reloads the folder, an
// approval submitted in its place changes nothing. Nothing happens once
// the screen is gone.
void deleteWithService(QKFilesViewController& screen,
                       const QKFilesViewController::FileRecords& files,
                       bool ignoreShare,
                       ShareRefusal refusal);

// Renames the entry to `path` (the edition's form of the typed name) under
// a loading indicator, once the file service's name check passes and the
// facade is online. Success reloads the folder; a share refusal (none:
// never asked) is confirmed ("determine") and the edition's rename runs
// again ignoring shared entries; another failure is a toast.
void renameWithService(QKFilesViewController& screen,
                       const QKFilesViewController::FileRecord& file,
                       const std::string& typedName,
                       const std::string& path,
                       bool ignoreShare,
                       ShareRefusal refusal);

// The exchange screen set for a timed exchange of the entries with the
// screen's exchange rules, presented; the unavailable toast where this
// program has none. (The base screen presents the manual one.)
void presentTimedExchange(QKFilesViewController& screen,
                          const QKFilesViewController::FileRecords& files);

}  // namespace QKFilesEditionSteps

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ErrorInfo;
class QKFileListModel;

// The actions of an entry's action sheet, each one item of the Files screen.
enum class QKFilesAction {
  openPackage,
  fileExchange,
  fileTimeExchange,
  fileTimeCancelExchange,
  wpsOnlineEditing,
  vOfficeOnlineEditing,
  createDelivery,
  shareDelivery,
  fileReference,
  comment,
  collect,
  recollect,
  cancelCollect,
  download,
  move,
  fileCopy,
  createFileCopy,
  authoriseManager,
  shareManager,
  share,
  rename,
  remove,
  versionList,
  property,
};

// The items of the selection tool bar.
enum class QKFilesToolItem {
  download,
  collect,
  fileShare,
  fileCopy,
  fileExchange,
  fileCreateCopy,
  fileMove,
  remove,
};

// What the server's extra menus offer for a path: which kinds of exchange
// have rules there. A failed request offers none.
struct QKFilesExtraMenus {
  bool manual = false;
  bool timer = false;
  bool timerCancel = false;
};

// The action sheet of one entry: its items in their order.
struct QKFilesSheet {
  std::vector<QKFilesAction> items;
  // The entry asks for the office suite's online editing, which its rights
  // or type refuse: no editing item at all (the screen logs it).
  bool onlineEditingRefused = false;
};

// Which tool-bar items a selection enables. The exchange item is decided by
// the extra menus of the folder, not by the selection: none here.
struct QKFilesToolBarState {
  std::vector<QKFilesToolItem> enabled;
  bool collectSelected = false;

  bool isEnabled(QKFilesToolItem item) const;
};

// The Files tab's rules of each edition: which actions an entry's sheet and
// the selection's tool bar offer, and which refusals a repeat overrides.
// Pure: they read the records, the signed-in user's switches and the
// privilege rules of the configured edition, and send nothing. Main thread (the privilege rules read the signed-in user).
class QKFilesEditionRules {
 public:
  QKFilesEditionRules() = delete;

  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;

  // The entry's sheet; `folder` is the listed folder, which decides
  // whether copies may be made in place.
  static QKFilesSheet sheetVersionPrivate(const Model& record,
                                          const Model& folder,
                                          const QKFilesExtraMenus& menus);
  static QKFilesSheet sheetVersionPublic(const Model& record, const Model& folder);

  // The tool bar's items, by index.
  static const std::vector<QKFilesToolItem>& toolItemsVersionPrivate();
  static const std::vector<QKFilesToolItem>& toolItemsVersionPublic();

  static QKFilesToolBarState toolBarStateVersionPrivate(const Models& selection,
                                                        const Model& folder);
  static QKFilesToolBarState toolBarStateVersionPublic(const Models& selection);

  // The flag a tap on the tool bar's favourite item sends (yes adds).
  static bool collectFlagVersionPrivate(bool itemSelected) { return !itemSelected; }
  static bool collectFlagVersionPublic(bool /*itemSelected*/) { return true; }

  // A refused deletion or rename that the user may confirm and send again
  // with shared entries ignored: the HTTP status 412 in the private edition,
  // the server's code for shared entries in the public one.
  static constexpr const char* kShareRefusalStatus = "412";
  static constexpr const char* kShareRefusalCode = "pre forbbdien for share";
  static bool asksShareConfirmationVersionPrivate(const std::shared_ptr<ErrorInfo>& error,
                                                  const std::optional<std::string>& status);
  static bool asksShareConfirmationVersionPublic(const std::shared_ptr<ErrorInfo>& error,
                                                 const std::optional<std::string>& status);

  // An archive the package viewer opens: "zip", "rar" or "7z", any case.
  static bool isSupportedPackageType(const QKFileListModel& record);
  // The record is one of the user's favourites.
  static bool isFavourite(const QKFileListModel& record);
};

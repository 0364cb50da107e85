#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "files/browse/legacy/QKFileListViewControllerProtocol.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/browse/QKFilesViewController.h"

class QKPreviewRequest;

// The older folder-content list: a folder or a space root, 50 entries a
// page, with a header row holding the search and sort buttons, selection
// mode with its tool bar, an action sheet per row and tap-to-preview. It
// shares the Files screen's row, items, tool bar, sort menu and entry
// actions; what differs is how the listed space is chosen (`spaceFlag` at a
// root), the header and the navigation bar. The editions fill the space
// switcher, the sheet, the tool bar and the actions; the base answers
// nothing there. Main thread only.
class QKFileListViewController : public QKFilesViewController,
                                 public platform::UITextFieldDelegate,
                                 public virtual QKFileListViewControllerProtocol {
  QK_OBJECT(QKFileListViewController)

 public:
  using FileRecord = QKFilesViewController::FileRecord;

  static constexpr const char* kSortNotification = "kSortNotification";
  static constexpr double kHeaderHeight = 60;
  // The editions' rename fields, whose text is selected whole on editing.
  static constexpr long kRenameFieldTagPrivate = 100;
  static constexpr long kRenameFieldTagPublic = 101;

  explicit QKFileListViewController(std::shared_ptr<const QKUserContext> context);
  ~QKFileListViewController() override;
  // The lookup's factory: the creation parameters, then the observers.
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  // The protocol ---------------------------------------------------------------------------
  void refreshFileListData() override;
  void setRootPathType(const std::string& pathType) override { (void)pathType; }
  const FileRecord& currentFileModel() const override {
    return QKFilesViewController::currentFileModel();
  }
  // Also the root test: no folder or the folder "/".
  void setCurrentFileModel(FileRecord folder) override;
  bool spaceSwitchDisable() const override { return spaceSwitchDisable_; }
  void setSpaceSwitchDisable(bool disable) override { spaceSwitchDisable_ = disable; }
  long type() const override { return type_; }
  void setType(long type) override { type_ = type; }

  bool isRootDirectry() const { return isRootDirectry_; }
  const std::string& spaceFlag() const { return spaceFlag_; }
  void setSpaceFlag(std::string flag) { spaceFlag_ = std::move(flag); }
  std::string entSpaceName() const;
  std::string selfSpaceName() const;

  // Path of the listed folder: at a root with the space switcher the chosen
  // space, otherwise the folder's own path type.
  std::optional<std::string> _currentFilePathType() const override;
  std::string _currentFilePath() const override;
  std::optional<std::string> _currentNeid() const override;
  std::optional<std::string> _currentFrom() const override;
  std::optional<std::string> _currentPrefixNeid() const override;
  // The space's display name by the path type; "" for one outside the four.
  std::string _currentFilePathName() const override;

  // The header row's sort button and the menu it opens.
  const std::shared_ptr<platform::UIButton>& headerSortButton();
  void showSortMenu();
  void popoverMenuControllerDidDismissedWithSelectMenuItem(
      QKPopoverMenuController&, const std::shared_ptr<QKPopoverMenuItem>& item, long index) override;

  void viewDidLoad() override;
  void prepare() override;
  void viewWillAppear(bool animated) override;
  // Selection mode shows no title view.
  void tableViewDidSelectingChanged(QKSelectableTableView& table, bool selecting) override;
  // A tap on a row outside selection mode previews its entry.
  void tableViewDidSelectedCell(QKSelectableTableView& table, QKSelectableTableViewCell* cell,
                                const platform::NSIndexPath& path) override;
  // The entry of the row goes to the preview dispatch with the list around
  // it, the row's icon to zoom from and, as the viewer slides, the icon of
  // the row it slides to. Nothing for a row past the end.
  void handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  // The request to the preview dispatch; a failure is a toast. Without the
  // dispatch a folder opens in a list of its own.
  void previewWithRequest(const std::shared_ptr<QKPreviewRequest>& request);
  // Brings the row into the middle of the list; the icon view of its cell
  // when the row is on screen.
  std::shared_ptr<platform::UIView> iconViewScrolledToRow(long row);

  // The rename fields select their whole text as editing begins.
  void textFieldDidBeginEditing(platform::UITextField& field) override;
  void prepareRenameField(const std::shared_ptr<platform::UITextField>& field) override;
  // Edition: the tag of its rename field.
  virtual long renameFieldTag() const { return 0; }

  // The authorisation screen's report: a change made reloads the first
  // page. (That screen is opened without a delegate, so only a caller that
  // sets one hears of it.)
  void authoriseControllerDidChangedAuthoriseSuccess(const platform::ObjectPtr& controller,
                                                     bool success);

  // Edition: what the screen lists once it is prepared; the base lists the
  // folder.
  virtual void prepareListing();
  // Edition: the view shown as the title at a root with the switcher.
  virtual std::shared_ptr<platform::UIView> spaceSwitcherView() { return nullptr; }
  // Edition: a root with the switcher keeps the back button.
  virtual bool backButtonAtSwitcherRoot() const { return false; }

 protected:
  // Edition: the creation parameters besides the folder, its observers.
  virtual void didInitWithParams(const platform::Dictionary& params) { (void)params; }
  void layoutFrames() override;
  void refreshNavigationBar() override;
  // The entry's sheet: its object and title, the items in their order,
  // shown.
  void showSheet(const FileRecord& file, const std::vector<QKFilesAction>& actions);
  // The listed folder from a reply's own entry; the total size when asked.
  void takeFolderFromResponse(const std::shared_ptr<EntryResponse>& response, bool withTotalSize);
  bool atSwitcherRoot() const { return isRootDirectry_ && !spaceSwitchDisable_; }
  // The editions' tool bar, one code for both: its items, their states by
  // the selection, and a tap; the collect item runs the edition's step.
  std::shared_ptr<QKBottomToolBar> editionToolBar();
  long editionToolItemCount() const;
  BarItem editionToolBarItemAtIndex(long index);
  void refreshEditionToolBar();
  void tapEditionToolItem(long index, const std::function<void()>& collect);

 private:
  std::string spaceFlag_ = "ent";
  long type_ = 0;
  bool spaceSwitchDisable_ = false;
  bool isRootDirectry_ = true;
  bool listPrepared_ = false;
  std::shared_ptr<platform::UIButton> headerSortButton_;
  std::shared_ptr<QKPopoverMenuController> listSortMenu_;
};

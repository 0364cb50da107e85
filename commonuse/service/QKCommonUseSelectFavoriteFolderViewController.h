/*
 * Lets the user put a file into a favourite folder from a sheet. The controller is its own table's
 * data source and delegate, and hands it the header and row views declared before it. A caller
 * makes a picker through the static factory, sets didDismissBlock and then shows it. The two views
 * know nothing of the picker: header taps and the choice of icon pass through std::function
 * members. favoriteFolders_ drives the row count and the rows, and a loaded list replaces it
 * whole.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "files/model/QKFileListModel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBaseTableViewCell.h"

// The header of the sheet: back, the title, add.
class QKCommonUseTitleHeaderView : public platform::UIView {
  QK_OBJECT(QKCommonUseTitleHeaderView)

 public:
  QKCommonUseTitleHeaderView();
  const std::shared_ptr<platform::UIButton>& backButton() const { return backButton_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIButton>& addButton() const { return addButton_; }
  // Both blocks may stay empty; the tap then does nothing.
  std::function<void()> backButtonTapedBlock;
  std::function<void()> addButtonTapedBlock;
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIButton> backButton_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIButton> addButton_;
};

// One folder of the sheet: its icon, name and number of files.
class QKCommonUseSelectFavoriteFolderTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKCommonUseSelectFavoriteFolderTableViewCell)

 public:
  QKCommonUseSelectFavoriteFolderTableViewCell();
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& countLabel() const { return countLabel_; }
  // Asked by updateCellWithObj for the icon, since the row does not know its own position. Empty
  // or returning null means the first style.
  std::function<std::shared_ptr<platform::UIImage>()> iconImageBlock;
  // Only a favourite folder changes the row.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // The same 60 as the picker's kRowHeight, which is what its table uses; a change to one needs
  // the other.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return 60; }

 protected:
  // Works from the content view's current size, so the frames follow when the row is resized.
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> countLabel_;
};

// The bottom sheet through which one file is added to a favourite folder
// of the user's choice, a new one made first if need be. It reports once,
// when it has slid out: success and the new bookmark's id, or NO and none.
// Main thread only.
class QKCommonUseSelectFavoriteFolderViewController : public QKBaseLoadingViewController,
                                                      public platform::UITableViewDataSource,
                                                      public platform::UITableViewDelegate,
                                                      public platform::UIGestureRecognizerDelegate,
                                                      public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseSelectFavoriteFolderViewController)

 public:
  // Of the 330 points the header takes 42, which leaves 288 for rows: four whole ones and 48
  // points of a fifth. Longer lists scroll.
  static constexpr double kSheetHeight = 330;
  static constexpr double kHeaderHeight = 42;
  static constexpr double kRowHeight = 60;
  // Seconds for each of the three movements: dimming, sliding in and sliding out.
  static constexpr double kAnimationSeconds = 0.2;
  // Counted in UTF-16 units, not bytes: eight Chinese characters fit, though they take 24 bytes in
  // UTF-8.
  static constexpr size_t kFolderNameLimit = 8;
  // Images numbered 1 to this count must exist under the icon's name, or those rows show the first
  // style.
  static constexpr int kIconStyles = 5;

  using DismissBlock = std::function<void(bool success, const std::optional<std::string>& bookmarkId)>;

  // Hands back a picker that is not yet shown, which leaves time to set didDismissBlock.
  static std::shared_ptr<QKCommonUseSelectFavoriteFolderViewController>
  selectFavoriteViewControllerWithFileModel(std::shared_ptr<const QKUserContext> context,
                                            const std::shared_ptr<QKFileListModel>& fileModel);
  ~QKCommonUseSelectFavoriteFolderViewController() override;

  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  // A changeable reference to the live list. The table reads its row count from here, so a change
  // from outside needs a reloadData to be seen.
  std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>>& favoriteFolders() { return favoriteFolders_; }
  // Creates the table if there is none, so a non-null answer does not mean that the sheet is up;
  // its superview tells that.
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture();
  // Null before the picker is shown and after the presenter has been released.
  std::shared_ptr<platform::UIViewController> fromViewController() const { return fromViewController_.lock(); }
  // Read when the sheet has slid out, so it can be set at any time before that. It may stay empty.
  DismissBlock didDismissBlock;

  // Nothing: over the topmost navigation screen.
  void showFromViewController(const std::shared_ptr<platform::UIViewController>& from);
  void show() { showFromViewController(nullptr); }
  // Starts the closing and returns at once; the report follows when the animation has ended.
  void dismiss() { closeWithSuccess(false, std::nullopt); }

  // A folder name the server takes: not blank, at most kFolderNameLimit
  // UTF-16 units; otherwise a toast says why and the answer is no.
  static bool isAcceptedFolderName(const std::string& name);
  // The add button's question, then the name's checks and the request.
  void createFolder();
  void createFolderWithName(const std::string& name);
  void handleViewTapedGesture();

  void viewDidLoad() override;
  // The empty view's button comes here. Closing replaces the reload that the name suggests.
  void didReloadData() override { dismiss(); }
  // Clear, so that the dimmed background still shows behind the empty view.
  platform::UIColor backgroundColorForEmptySet() override { return platform::UIColor::clearColor(); }
  Text buttonTitleWhenNoDataCanRelaod() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                           const platform::NSIndexPath& indexPath) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&, long) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& indexPath) override;
  bool gestureRecognizerShouldReceiveTouch(platform::UIGestureRecognizer& recognizer,
                                           const platform::UITouch& touch) override;

  // Leaves the file model null and the presentation settings untouched, so a row tap sends no
  // request. QKUserContextClient is a virtual base, which the most derived class must initialise:
  // a subclass of the picker has to pass the context itself.
  explicit QKCommonUseSelectFavoriteFolderViewController(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  explicit QKCommonUseSelectFavoriteFolderViewController(
      std::shared_ptr<const QKUserContext> context,
      std::shared_ptr<QKFileListModel> fileModel);

 private:
  // Expects the view to be on screen, since the reply draws into it.
  void loadFolders();
  void slideIn();
  void closeWithSuccess(bool success, const std::optional<std::string>& bookmarkId);

  // May be null. It is set in the constructor and not replaced afterwards.
  std::shared_ptr<QKFileListModel> fileModel_;
  std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>> favoriteFolders_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
  // Weak, because the presenter holds the picker while it is shown.
  std::weak_ptr<platform::UIViewController> fromViewController_;
  // Goes from false to true once and is never set back, so a picker serves a single showing. A
  // closed one ignores list replies and further calls to close.
  bool closing_ = false;
};

/*
 * Declares the screen that edits who has access to a file, the delegate that hears how it ended,
 * and a row view for a grantee. The screen is its own table data source, table delegate and swipe
 * delegate, so rows, taps and deletions all act on the same two grant lists. Callers set the file
 * and the delegate before showing it. After that the public editing methods are driven by the
 * buttons, by table events and by the callbacks of the screens it opens.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "details/grants/QKAuthorisePrivilege.h"
#include "details/grants/QKAuthoriseProtocols.h"
#include "platform/foundation/Value.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

// Used here only through shared_ptr, so a declaration is enough.
class ErrorInfo;
// The delegate below takes the controller by reference before the class itself is defined.
class QKAuthoriseController;

// Told after the grants screen has closed. Both members optional.
class QKAuthoriseControllerDelegate {
 public:
  virtual ~QKAuthoriseControllerDelegate() = default;
  // Called after a successful save, with true as the flag; a failed save does not call it.
  virtual void authoriseControllerDidChangedAuthoriseSuccess(QKAuthoriseController&, bool) {}
  // Called when the screen was left through cancel.
  virtual void didCanceldAtAuthoriseController(QKAuthoriseController&) {}
};

// A grantee row: a team's name and member count, or a user's name and
// e-mail below it.
class QKAuthoriseTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKAuthoriseTableViewCell)

 public:
  QKAuthoriseTableViewCell();
  void configCell(const QKAuthoriseModel::Grant& grant);
  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& subNameLabel() const { return subNameLabel_; }
  // 15 when the e-mail line is shown, 0 when it is not.
  double subLabelHeight() const { return subLabelHeight_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> subNameLabel_ = std::make_shared<platform::UILabel>();
  // Set by configCell and read by layoutSubviews, both for the frames and for hiding the second
  // label.
  double subLabelHeight_ = 0;
};

// The grants of one file or folder: loaded from the server, added through
// the grantee search, changed in the chooser, swiped away, and saved in one
// batch; Cancel forgets every change. The server decides who may do this.
class QKAuthoriseController : public QKBaseBackViewController,
                              public platform::UITableViewDataSource,
                              public platform::UITableViewDelegate,
                              public platform::SwipeTableCellDelegate,
                              public virtual QKAuthoriseControllerProtocol,
                              public virtual QKUserContextClient {
  QK_OBJECT(QKAuthoriseController)

 public:
  // Shared by the dequeue call and the creation of new cells; the two must match for cells to be
  // reused.
  static constexpr const char* kCellKey = "QKAuthoriseControllerCellKey";

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);
  // Only stores the file and does not reload. Set after the view has loaded, it would leave the
  // old file's grants on show while later calls use the new one.
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  // Held weakly, so the caller must keep the delegate alive; once it is gone, the closing
  // callbacks are skipped.
  void setDelegate(std::weak_ptr<QKAuthoriseControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  const QKAuthoriseModel::Grants& authoriseData() const { return authoriseData_; }
  // Holds every grant swiped away, including those without an authId, which save filters out.
  const QKAuthoriseModel::Grants& deleteAuthoriseData() const { return deleteAuthoriseData_; }
  // The row last opened in the chooser, which is not necessarily the row last touched.
  long row() const { return row_; }
  // Whether a list came: Save stays off until then, so that a save can
  // never send a list that leaves out the grants the server holds.
  bool hasLoadedGrants() const { return loaded_; }
  const std::shared_ptr<platform::UIButton>& addAuthorise() const { return addAuthorise_; }
  const std::shared_ptr<platform::UITableView>& authoriseTableView() const { return table_; }
  const std::shared_ptr<platform::UILabel>& noAuthorUsrLabel() const { return noAuthorUsrLabel_; }
  const std::shared_ptr<platform::UIBarButtonItem>& saveItem() const { return saveItem_; }

  void addAuthoriseTapped();
  void save();
  void cancel();
  // Receives the search result; null entries are skipped.
  void setAuthoriseUsers(const QKAuthoriseModel::Grants& grants);
  // Acts on row(), so openGrantAtRow has to come first.
  void setNewAuthorise(const QKAuthoriseModel::Grant& grant);
  void reloadTableView();
  void openGrantAtRow(long row);
  void deleteGrantAtRow(long row);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  // The same height for each row, so no grant has to be looked up.
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 55;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  bool swipeTableCellTappedButtonAtIndex(platform::SwipeTableCell& cell,
                                         long index,
                                         platform::SwipeDirection direction,
                                         bool fromExpansion) override;

 private:
  // Runs once, at the end of viewDidLoad.
  void loadGrants();
  // An absent list differs from an empty one: the first is a failure, the second means there are
  // no grants yet.
  void loaded(bool success,
              const std::shared_ptr<ErrorInfo>& error,
              const std::optional<QKAuthoriseModel::Grants>& grants);
  void saved(bool success, const std::shared_ptr<ErrorInfo>& error);
  std::string detailTextOf(const QKAuthoriseModel& grant) const;

  std::shared_ptr<QKFileListModel> fileModel_;
  // The working list, in display order. Its positions serve as table rows, cell tags and row_, so
  // a change of order or size needs a reload.
  QKAuthoriseModel::Grants authoriseData_;
  QKAuthoriseModel::Grants deleteAuthoriseData_;
  // Starts at 0 and is checked against the list size before use.
  long row_ = 0;
  // Goes from false to true on the first successful load and is never reset.
  bool loaded_ = false;
  std::weak_ptr<QKAuthoriseControllerDelegate> delegate_;
  std::shared_ptr<platform::UIButton> addAuthorise_;
  // Created in viewDidLoad, like the other controls here, so methods that reload the table need
  // the view to be loaded.
  std::shared_ptr<platform::UITableView> table_;
  std::shared_ptr<platform::UILabel> noAuthorUsrLabel_;
  std::shared_ptr<platform::UIBarButtonItem> saveItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

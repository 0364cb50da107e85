/*
 * Declares the screen on which a user says where an archive is to be unzipped, the cell that draws
 * its rows, and the delegate that gets the answer. The controller is its table's data source and
 * delegate, so the table asks it for cells and heights and reports taps to it. A folder picked in
 * the chooser comes back through a separate protocol, which the controller also implements. The
 * result leaves by the delegate, and the archive with its parent folder are kept as shared
 * records.
 */
#pragma once

#include <memory>
#include <string>

#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;

// A row of the unzip destination list: the archive's large icon and name
// (type 0), or a line of text with an arrow (any other type).
class QKUnzipDestinationCell : public platform::UITableViewCell {
  QK_OBJECT(QKUnzipDestinationCell)

 public:
  explicit QKUnzipDestinationCell(platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
                                  std::string reuseIdentifier = {});

  unsigned long cellType() const { return cellType_; }
  // Table cells are reused with the state of their last row, so set the type for each row and not
  // just for rows that differ from 0.
  void setCellType(unsigned long type);
  // Goes to the label of the current type: set the type first.
  void setDisplayText(const std::string& text);
  // The image goes to the icon view whatever the type is; the type matters for text alone.
  void setDisplayImage(std::shared_ptr<platform::UIImage> image) { fileIconImageView_->setImage(std::move(image)); }
  // A reused cell keeps this flag and the separator's: a row that hides either one needs a
  // counterpart that shows it again.
  void setHideArrow(bool hide) { arrowImageView_->setHidden(hide); }
  void setHideSeparatorLine(bool hide) { separatorLine_->setHidden(hide); }

  const std::shared_ptr<platform::UIView>& imageTypeContainerView() const { return imageTypeContainerView_; }
  const std::shared_ptr<platform::UIView>& labelTypeContainerView() const { return labelTypeContainerView_; }
  const std::shared_ptr<platform::UIImageView>& fileIconImageView() const { return fileIconImageView_; }
  const std::shared_ptr<platform::UILabel>& filenameLabel() const { return filenameLabel_; }
  const std::shared_ptr<platform::UILabel>& displayTextLabel() const { return displayTextLabel_; }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrowImageView_; }
  const std::shared_ptr<platform::UIView>& separatorLine() const { return separatorLine_; }
  void layoutSubviews() override;

 private:
  // The views exist from construction on, which lets the inline setters above use them without a
  // null check.
  std::shared_ptr<platform::UIView> imageTypeContainerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIView> labelTypeContainerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UIImageView> fileIconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> filenameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> displayTextLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIImageView> arrowImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UIView> separatorLine_ = std::make_shared<platform::UIView>();
  // 0 is the row with icon and name, so a new cell counts as that kind until setCellType is
  // called.
  unsigned long cellType_ = 0;
};

class QKUnzipOnlineViewControllerDelegate {
 public:
  virtual ~QKUnzipOnlineViewControllerDelegate() = default;
  // The folder arrives by reference to the pointer; an implementer that goes on working after the
  // call returns must copy the pointer.
  virtual void unzipOnlineViewControllerUnzipTo(const std::shared_ptr<QKFileListModel>& folder) = 0;
};

// Where an archive is unzipped on the server: next to the archive, or in a
// folder picked in the location chooser. Hands the folder to its delegate
// and closes; talks to no server itself, except to read the archive's
// folder when the opener did not know it. Main thread only.
class QKUnzipOnlineViewController : public QKBaseBackViewController,
                                    public platform::UITableViewDataSource,
                                    public platform::UITableViewDelegate,
                                    public QKFileSelectionViewControllerDelegate,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKUnzipOnlineViewController)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  // The same for whatever section is asked, so code that turns a row index into text, image or
  // action has to cover 0 to 3.
  static constexpr long kRowCount = 4;

  // The inherited constructors set neither model, so this is the entry that gives the screen its
  // archive.
  static std::shared_ptr<QKUnzipOnlineViewController> unzipOnlineViewControllerWithFileModel(
      std::shared_ptr<const QKUserContext> context,
      const FileModel& fileModel,
      const FileModel& parentFolderModel);

  const FileModel& fileModel() const { return fileModel_; }
  const FileModel& parentFolderModel() const { return parentFolderModel_; }
  // Stored weakly: the caller must hold the delegate itself, as this screen does not keep it
  // alive.
  void setDelegate(const std::shared_ptr<QKUnzipOnlineViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<platform::UITableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return kRowCount; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  void fileSelectionViewControllerDidSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                       const FileModel& folder) override;

  std::string displayTextAtIndex(long index) const;
  std::shared_ptr<platform::UIImage> displayImageAtIndex(long index) const;
  void chooseDestination();
  void startUnzip();
  bool packageAtRootPathOfSpaceNode(const FileModel& fileModel) const;

 private:
  void setupSubviews();
  void handOver(const FileModel& folder, bool animated);
  // Without a known folder: the folder's own record from the server, whose
  // rights then decide.
  void unzipIntoFolderOfArchive();

  // Shared with whoever else holds the record, so a change made to it there is seen here too.
  FileModel fileModel_;
  FileModel parentFolderModel_;
  // Null after construction; tableView() returns null until a table is assigned.
  std::shared_ptr<platform::UITableView> tableView_;
  std::weak_ptr<QKUnzipOnlineViewControllerDelegate> delegate_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

/*
 * Keeps a create-item form's target folder, location rows and create-enabled flag in step with
 * each other. A new folder from the form, the location chooser or the upload-path notification
 * goes through setTargetDirFileModel, which rebuilds the rows and then passes the new flag to the
 * delegate. It does not touch the table, so the chooser and notification handlers call reloadData
 * afterwards, and that does nothing until setUpTableView has handed over a table. The two location
 * cells are made once and reused, which lets a tap be recognised by comparing cell pointers.
 */
#include "files/picker/QKCreateItemDataSource.h"

#include "app/framework/QKMEdition.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "files/picker/QKCreateItemSectionHeaderView.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "ui/screens/QKBaseBackViewController.h"

QK_CLASS(QKCreateItemDataSource, platform::Object);

namespace {

const platform::UIColor kLocationTitleColor = qk_colorWithRGB(0x282E3D);
const platform::UIColor kSeparatorColor = qk_colorWithRGB(0xF8F8F8);

std::string createItemText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

std::shared_ptr<QKCreateItemDataSource> QKCreateItemDataSource::createItemDataSourceWithType(
    std::shared_ptr<const QKUserContext> context,
    long type) {
  // The private function is passed first and the public one second. An empty answer becomes
  // nullptr, so callers have one test for every case without a data source.
  return qkm_callEdition(&QKCreateItemDataSource::createItemDataSourceWithTypeVersionPrivate,
                         &QKCreateItemDataSource::createItemDataSourceWithTypeVersionPublic,
                         std::move(context), type)
      .value_or(nullptr);
}

std::shared_ptr<QKCreateItemDataSource>
QKCreateItemDataSource::createItemDataSourceWithTypeVersionPublic(
    std::shared_ptr<const QKUserContext> context,
    long type) {
  return QKCreateItemDataSourceFactory::sharedFactory().dataSourceOfType(std::move(context), type,
                                                                         true);
}

std::shared_ptr<QKCreateItemDataSource>
QKCreateItemDataSource::createItemDataSourceWithTypeVersionPrivate(
    std::shared_ptr<const QKUserContext> context,
    long type) {
  return QKCreateItemDataSourceFactory::sharedFactory().dataSourceOfType(std::move(context), type,
                                                                         false);
}

QKCreateItemDataSource::QKCreateItemDataSource() {
  // The observer key is this object, removed before it goes; the block
  // keeps it alive while it retargets.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kUploadPathDidChangeNotification, [this](const platform::NSNotification& notification) {
        // The lock fails once the last owner has let go, so a notification that arrives before
        // removeObserver has run is dropped.
        auto keep = weak_from_this().lock();
        if (!keep) return;
        didReceiveUploadPathDidChangeNotification(notification);
      });
}

QKCreateItemDataSource::~QKCreateItemDataSource() {
  // The block captured a bare this, so its registration must end with the object.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// With a folder the rows are the folder's cell and then the chooser cell; with null only the
// chooser cell is left, at row 0. The table's row count is stale until someone calls reloadData.
void QKCreateItemDataSource::setTargetDirFileModel(const FileRecord& folder) {
  targetDirFileModel_ = folder;
  targetDirCellArray_.clear();
  if (folder) {
    // For a directory named "Photos" the row reads "current folder:Photos", with the first part
    // localized and no space after the colon.
    targetDirCell()->setTitle(createItemText("current folder") + ":" + QKFileModelHelper::directoryNameWithFileModel(folder));
    targetDirCellArray_.push_back(targetDirCell());
  }
  targetDirCellArray_.push_back(selectTargetDirCell());
  // Comes last, so a delegate that reads the folder or the rows during the call already finds the
  // new ones.
  setCreateEnable(createEnableWithTargetDirFileModel(folder));
}

// The delegate is told on every call, even when the value is the same. One that is set later gets
// no replay and has to read isCreateEnable() itself.
void QKCreateItemDataSource::setCreateEnable(bool enable) {
  createEnable_ = enable;
  if (auto listener = delegate()) listener->createItemDataSourceDidCreateEnableChanged(*this, enable);
}

const std::shared_ptr<QKDefaultTableViewCell>& QKCreateItemDataSource::targetDirCell() {
  if (!targetDirCell_) {
    targetDirCell_ = std::make_shared<QKDefaultTableViewCell>();
    targetDirCell_->setTitleFont(platform::UIFont::systemFontOfSize(16));
    targetDirCell_->setTitleColor(kLocationTitleColor);
  }
  return targetDirCell_;
}

// locationRowTapped recognises the chooser row by this very instance, so it must stay the same
// object for the life of the data source.
const std::shared_ptr<QKDetailTableViewCell>& QKCreateItemDataSource::selectTargetDirCell() {
  if (!selectTargetDirCell_) {
    selectTargetDirCell_ = std::make_shared<QKDetailTableViewCell>();
    selectTargetDirCell_->setTitle(createItemText("Choose another location"));
    selectTargetDirCell_->setTitleFont(platform::UIFont::systemFontOfSize(16));
    selectTargetDirCell_->setTitleColor(kLocationTitleColor);
    selectTargetDirCell_->setArrowIndicatorHidden(false);
    selectTargetDirCell_->setIconImageHidden(true);
  }
  return selectTargetDirCell_;
}

std::string QKCreateItemDataSource::createButtonTitle() { return createItemText("create"); }

// Asked when the folder is set, null included, and the answer is stored; a tap on the create
// button does not ask again.
bool QKCreateItemDataSource::createEnableWithTargetDirFileModel(const FileRecord& folder) {
  return QKPriviligeHelper::canUploadWithModel(folder);
}

void QKCreateItemDataSource::setUpTableView(const std::shared_ptr<platform::UITableView>& table) {
  tableView_ = table;
}

void QKCreateItemDataSource::reloadData() {
  if (auto table = tableView()) table->reloadData();
}

// Mode and delegate are set before the chooser is presented. The choice comes back later through
// fileSelectionViewControllerDidSelectedFileModel; without a registered chooser service nothing
// happens.
void QKCreateItemDataSource::selecteDir() {
  auto chooser = QKMediator::sharedInstance().service<QKFileSelectionViewControllerProtocol>();
  if (!chooser) return;
  chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChooseFolder);
  chooser->setDelegate(std::static_pointer_cast<QKFileSelectionViewControllerDelegate>(
      sharedAs<QKCreateItemDataSource>()));
  // The chooser is known here only by its protocol type, so the cast crosses over to the object
  // type that is presented.
  QKMediator::sharedInstance().navigator().presentService(std::dynamic_pointer_cast<platform::Object>(chooser),
                                                          nullptr, true, nullptr);
}

void QKCreateItemDataSource::fileSelectionViewControllerDidSelectedFileModel(QKFileSelectionViewControllerProtocol&,
                                                                             const FileRecord& folder) {
  // An empty choice keeps the present folder, rows and flag, whereas passing null to
  // setTargetDirFileModel would clear the folder.
  if (!folder) return;
  setTargetDirFileModel(folder);
  reloadData();
}

void QKCreateItemDataSource::didReceiveUploadPathDidChangeNotification(const platform::NSNotification& notification) {
  // The folder travels as the notification's object; none, or one of another type, casts to null
  // and is ignored.
  auto folder = std::dynamic_pointer_cast<QKFileListModel>(notification.object);
  if (!folder) return;
  setTargetDirFileModel(folder);
  reloadData();
}

void QKCreateItemDataSource::scrollViewWillBeginDragging(platform::UIScrollView&) {
  QKBaseBackViewController::endEditingOnKeyWindow();
}

std::shared_ptr<platform::UIView> QKCreateItemDataSource::sectionHeaderWithTitleKey(platform::UITableView& table,
                                                                                   const char* titleKey) {
  auto header = std::dynamic_pointer_cast<QKCreateItemSectionHeaderView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(QKCreateItemSectionHeaderView::reuseIdentifier()));
  // Covers both an empty reuse queue and a dequeued view of another type.
  if (!header) header = std::make_shared<QKCreateItemSectionHeaderView>(QKCreateItemSectionHeaderView::reuseIdentifier());
  // The text is set even without a key, because a reused header still carries its former title.
  // The key "name" gives its localized text and a colon.
  header->titleLabel()->setText(titleKey ? createItemText(titleKey) + ":" : std::string());
  return header;
}

void QKCreateItemDataSource::addSeparatorLines(platform::UITableView& table, platform::UITableViewCell& cell,
                                               const platform::NSIndexPath& path) {
  qk_addLinesForCell(table, cell, path, QKCellLines{.lineColor = kSeparatorColor});
}

std::shared_ptr<platform::UITableViewCell> QKCreateItemDataSource::locationCellAt(long row) const {
  // With a folder set there are two rows: 0 and 1 give cells, while 2 and -1 give nullptr.
  if (row < 0 || static_cast<size_t>(row) >= targetDirCellArray_.size()) return nullptr;
  return targetDirCellArray_[static_cast<size_t>(row)];
}

void QKCreateItemDataSource::locationRowTapped(long row) {
  auto cell = locationCellAt(row);
  // Compares cells rather than row numbers, since the chooser sits at row 1 with a folder and at
  // row 0 without one. The member is read directly, so the test never creates the cell.
  if (cell && cell == selectTargetDirCell_) selecteDir();
}

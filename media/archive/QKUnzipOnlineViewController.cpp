/*
 * Shows where an archive can be unzipped to and hands the chosen folder to the delegate; the
 * unzipping itself isn't done here. A table of four rows shows the archive, a heading, the
 * archive's own folder and a way to choose another one. Tapping the third row uses the parent
 * folder the opener passed in, or asks the server for it if there was none, and checks the upload
 * right before going on. Tapping the fourth opens the file selection screen, whose answer comes
 * back through its delegate call. Both ways end in handOver, which tells the delegate and then
 * leaves the screen.
 */
#include "media/archive/QKUnzipOnlineViewController.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "app/framework/QKMNavigator.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/model/QKArchiveFailureMessage.h"
#include "media/model/QKArchivePaths.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKUnzipDestinationCell, platform::UITableViewCell);
QK_CLASS(QKUnzipOnlineViewController, QKBaseBackViewController);

using platform::CGFloat;

namespace {

std::string unzipDestinationText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

}  // namespace

// Builds the subviews for both layouts once, since a reused cell may change from one to the other;
// setCellType then decides which container shows.
QKUnzipDestinationCell::QKUnzipDestinationCell(platform::UITableViewCellStyle style, std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  fileIconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  filenameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  filenameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  filenameLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  filenameLabel_->setNumberOfLines(2);
  displayTextLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  displayTextLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  arrowImageView_->setImage(platform::UIImage::imageNamed("qk_image_picker_arrow"));
  arrowImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  separatorLine_->setBackgroundColor(qk_colorWithRGB(0xC1C7CD));
  imageTypeContainerView_->addSubview(fileIconImageView_);
  imageTypeContainerView_->addSubview(filenameLabel_);
  labelTypeContainerView_->addSubview(displayTextLabel_);
  contentView()->addSubview(imageTypeContainerView_);
  contentView()->addSubview(labelTypeContainerView_);
  contentView()->addSubview(arrowImageView_);
  contentView()->addSubview(separatorLine_);
  // Brings the hidden flags in line with the type from the start, so the two containers never show
  // on top of each other.
  setCellType(0);
}

// Type 0 is the large icon with the file name below it; any other value is the single line of
// text.
void QKUnzipDestinationCell::setCellType(unsigned long type) {
  cellType_ = type;
  imageTypeContainerView_->setHidden(type != 0);
  labelTypeContainerView_->setHidden(type == 0);
}

// Writes to the label of the current layout only, so setCellType has to come first. In the other
// order the text would land in the hidden label of the previous layout.
void QKUnzipDestinationCell::setDisplayText(const std::string& text) {
  (cellType_ != 0 ? displayTextLabel_ : filenameLabel_)->setText(text);
}

// Frames are worked out from the content view's size on each layout pass. In a cell 320 wide and
// 300 high the icon sits at x 112, y 82 and ends at 178, and the name runs from 190 to 234. The
// lower bound of zero keeps widths from going negative while the cell is still narrower than its
// margins.
void QKUnzipDestinationCell::layoutSubviews() {
  platform::UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  imageTypeContainerView_->setFrame(bounds);
  const CGFloat icon = 96;
  fileIconImageView_->setFrame({bounds.midX() - icon / 2, bounds.midY() - icon / 2 - 20, icon, icon});
  filenameLabel_->setFrame({20, bounds.midY() + icon / 2 - 8, std::max<CGFloat>(0, bounds.width() - 40), 44});
  // The 36 points kept free on the right hold the arrow's 15-point margin, its 8-point width and a
  // gap of 13, so long text ends before the arrow.
  labelTypeContainerView_->setFrame({15, 0, std::max<CGFloat>(0, bounds.width() - 15 - 36), bounds.height()});
  // Takes the container's bounds, so the container's frame must be set before this line.
  displayTextLabel_->setFrame(labelTypeContainerView_->bounds());
  arrowImageView_->setFrame({bounds.width() - 15 - 8, bounds.midY() - 7, 8, 14});
  separatorLine_->setFrame({15, bounds.height() - 0.5, std::max<CGFloat>(0, bounds.width() - 15), 0.5});
}

// Either model may be null. Without a parent folder the third row asks the server for the
// archive's folder; without a file model the texts fall back to empty names and paths.
std::shared_ptr<QKUnzipOnlineViewController>
QKUnzipOnlineViewController::unzipOnlineViewControllerWithFileModel(
    std::shared_ptr<const QKUserContext> context,
    const FileModel& fileModel,
    const FileModel& parentFolderModel) {
  auto screen = std::make_shared<QKUnzipOnlineViewController>(context);
  screen->fileModel_ = fileModel;
  screen->parentFolderModel_ = parentFolderModel;
  return screen;
}

void QKUnzipOnlineViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(unzipDestinationText("unzip_online_view_controller_title"));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  setupSubviews();
}

void QKUnzipOnlineViewController::setupSubviews() {
  tableView_ = std::make_shared<platform::UITableView>();
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->setDataSource(sharedAs<QKUnzipOnlineViewController>());
  tableView_->setDelegate(sharedAs<QKUnzipOnlineViewController>());
  // Cells are dequeued under this same identifier and cast to this class without a check, so the
  // name and the type must stay in step with the row method.
  tableView_->registerClassForCellReuseIdentifier<QKUnzipDestinationCell>("QKUnzipDestinationCell");
  view()->addSubview(tableView_);
  tableView_->setFrame(view()->bounds());
}

void QKUnzipOnlineViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  // A layout pass that comes before the table exists is skipped; setupSubviews sets the first
  // frame itself.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

std::string QKUnzipOnlineViewController::displayTextAtIndex(long index) const {
  switch (index) {
    case 0:
      return qk_archive_path::lastPathComponent(fileModel_ ? fileModel_->fileName.value_or("") : "");
    case 1:
      return unzipDestinationText("unzip_to");
    case 2:
      // The location comes from the archive's own path, even when the opener supplied a parent
      // folder.
      return unzipDestinationText("package_location") +
             qk_archive_path::deletingLastPathComponent(fileModel_ ? fileModel_->filePath.value_or("") : "");
    case 3:
      return unzipDestinationText("select_upload_folder");
    default:
      return "";
  }
}

std::shared_ptr<platform::UIImage> QKUnzipOnlineViewController::displayImageAtIndex(long index) const {
  if (index != 0) return nullptr;
  return platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileModel(fileModel_));
}

// Sets every property on each call, because a reused cell still has those of its last row. The
// type goes first, as the text setter depends on it. Only rows 2 and 3, which react to a tap, show
// the arrow.
std::shared_ptr<platform::UITableViewCell> QKUnzipOnlineViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKUnzipDestinationCell>(
      table.dequeueReusableCellWithIdentifier("QKUnzipDestinationCell", path));
  const long row = path.row;
  cell->setCellType(row == 0 ? 0 : 1);
  cell->setHideArrow(row < 2);
  cell->setHideSeparatorLine(row == 0);
  cell->setDisplayImage(displayImageAtIndex(row));
  cell->setDisplayText(displayTextAtIndex(row));
  return cell;
}

CGFloat QKUnzipOnlineViewController::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                     const platform::NSIndexPath& path) {
  // The first row needs the height for its icon and name; its index must match the one given cell
  // type 0.
  return path.row == 0 ? 300 : 50;
}

void QKUnzipOnlineViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                                                  const platform::NSIndexPath& path) {
  // Rows 0 and 1 only inform, so a tap on them does nothing.
  if (path.row == 2) return startUnzip();
  if (path.row == 3) return chooseDestination();
}

// True for an archive lying directly at the top of a "share_in" path. "/a.zip" has one slash and
// so two parts, which matches; "/team/a.zip" has three and doesn't. A missing model or path counts
// as not at the top.
bool QKUnzipOnlineViewController::packageAtRootPathOfSpaceNode(const FileModel& fileModel) const {
  if (!fileModel || !fileModel->filePath) return false;
  // "/name" splits into "" and "name".
  const std::string& path = *fileModel->filePath;
  const long parts = static_cast<long>(std::count(path.begin(), path.end(), '/')) + 1;
  return parts == 2 && fileModel->pathType.value_or("") == "share_in";
}

// The delegate hears of the folder before the screen is popped, and if it is already gone the
// screen still closes.
void QKUnzipOnlineViewController::handOver(const FileModel& folder, bool animated) {
  if (auto d = delegate_.lock()) d->unzipOnlineViewControllerUnzipTo(folder);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(animated);
}

// The order matters: an archive at the top of a shared space is refused before any folder is
// considered or requested. Only then does a missing parent lead to the server, while a known one
// is checked for the upload right at once.
void QKUnzipOnlineViewController::startUnzip() {
  if (packageAtRootPathOfSpaceNode(fileModel_))
    return QKHUDHelper::showToastWithMessage(unzipDestinationText("destination_location_not_supported"));
  if (!parentFolderModel_) return unzipIntoFolderOfArchive();
  if (!QKPriviligeHelper::canUploadWithModel(parentFolderModel_))
    return QKHUDHelper::showToastWithMessage(unzipDestinationText("upload_to_selected_folder_unavailable"));
  handOver(parentFolderModel_, true);
}

void QKUnzipOnlineViewController::unzipIntoFolderOfArchive() {
  // The callback holds the screen weakly, so a pending request doesn't keep it alive. If it has
  // gone by the time the reply comes, nothing more happens.
  std::weak_ptr<QKUnzipOnlineViewController> weak = sharedAs<QKUnzipOnlineViewController>();
  QKHUDHelper::showHUDLoadingInView(view());
  userFacade()->requestParentMetadataWithFileModel(
      fileModel_, [weak](bool succeeded, const std::shared_ptr<ErrorInfo>& error, const FileModel& folder) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the outcome is looked at, so every branch below leaves the view without
        // the loading sign.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A reply that succeeded but brought no folder is treated as a failure; there may be no
        // error then, and the general text is used.
        if (!succeeded || !folder) {
          return QKHUDHelper::showToastWithMessage(qk_archive_failure::shownMessage(
              error ? error->message : std::nullopt, unzipDestinationText("upload_to_selected_folder_unavailable")));
        }
        // The folder's own rights decide, as for a folder the opener knew.
        if (!QKPriviligeHelper::canUploadWithModel(folder))
          return QKHUDHelper::showToastWithMessage(unzipDestinationText("upload_to_selected_folder_unavailable"));
        self->handOver(folder, true);
      });
}

void QKUnzipOnlineViewController::chooseDestination() {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKFileSelectionViewControllerProtocol");
  auto chooser = std::dynamic_pointer_cast<QKFileSelectionViewControllerProtocol>(screen);
  // Covers both a service that isn't there and one of another type; the tap then has no effect.
  if (!chooser) return;
  chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChooseUnzipFolder);
  // The delegate is set before the screen is presented, so the choice has somewhere to go from the
  // start.
  chooser->setDelegate(std::static_pointer_cast<QKFileSelectionViewControllerDelegate>(
      sharedAs<QKUnzipOnlineViewController>()));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
}

void QKUnzipOnlineViewController::fileSelectionViewControllerDidSelectedFileModel(
    QKFileSelectionViewControllerProtocol&, const FileModel& folder) {
  // Leaves without animation, unlike the path through the third row.
  handOver(folder, false);
}

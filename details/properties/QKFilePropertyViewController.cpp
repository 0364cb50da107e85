/*
 * Builds and shows a sheet of name and value rows about a file or folder, and takes it down again.
 * Presentation itself is not animated: the screen dims first, then _prepareData gathers the rows
 * for the edition, and _reloadData slides the panel up once they are complete. Each way out goes
 * through dismiss, which sets closing_; the later steps check that flag, so a reply that arrives
 * after a tap cannot bring the panel back. Animation blocks and server callbacks hold the sheet
 * weakly and do nothing once it is gone.
 */
#include "details/properties/QKFilePropertyViewController.h"

#include <algorithm>
#include <chrono>

#include "account/session/QKTenantCapability.h"
#include "app/framework/QKMNavigator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileProperty, platform::Object);
QK_CLASS(QKFilePropertyTableViewCell, QKBaseTableViewCell);
QK_PROTOCOL(QKFilePropertyViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKFilePropertyViewController,
         QKBaseLoadingViewController,
         QKFilePropertyViewControllerProtocol)
    .method("initWithParams:", &QKFilePropertyViewController::initWithParams)
    .method("setFileModel:", &QKFilePropertyViewController::setFileModel)
    .method("showFromViewController:", &QKFilePropertyViewController::showFromViewController);
QK_CLASS(QKFilePropertyViewControllerVersionPublic, QKFilePropertyViewController);
QK_CLASS(QKFilePropertyViewControllerVersionPrivate, QKFilePropertyViewController);

using platform::UIColor;
using platform::UIFont;

namespace file_property {
namespace {

// Margin on all four sides of a row. Layout and height measurement both use it, so they change
// together.
constexpr double kInset = 20;

std::string sheetText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

double screenWidth() {
  return platform::UIScreen::mainScreen().bounds().size.width;
}

double screenHeight() {
  return platform::UIScreen::mainScreen().bounds().size.height;
}

// The width is the real limit; 100000 only leaves the height open, so the result is the height of
// the text wrapped to that width.
double textHeight(const std::string& text, double size, double width) {
  return qk_sizeWithFont(text, UIFont::systemFontOfSize(size), {width, 100000}, 0).height;
}

}  // namespace
}  // namespace file_property

using namespace file_property;

// Rows -------------------------------------------------------------------------------

std::shared_ptr<QKFileProperty> QKFileProperty::propertyWithName(
    const std::optional<std::string>& name,
    const std::optional<std::string>& value) {
  // Has to come before the dereferences below, as a missing optional holds nothing to read. The
  // null result tells append to leave the row out.
  if (qk_isEmptyWithString(name) || qk_isEmptyWithString(value)) return nullptr;
  auto property = std::make_shared<QKFileProperty>();
  property->name = *name;
  property->value = *value;
  return property;
}

QKFilePropertyTableViewCell::QKFilePropertyTableViewCell()
    : QKBaseTableViewCell(platform::UITableViewCellStyle::Default, reuseIdentifier()) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  nameLabel_ = std::make_shared<platform::UILabel>();
  // The sizes 12 here and 16 for the value are repeated in heightForCellWithObj, and 12 again in
  // layoutSubviews. Change them together, or the measured height no longer fits the text.
  nameLabel_->setFont(UIFont::systemFontOfSize(12));
  nameLabel_->setTextColor(UIColor::colorWithRed(139 / 255.0, 141 / 255.0, 142 / 255.0, 1));
  valueLabel_ = std::make_shared<QKLabelTextView>();
  valueLabel_->setFont(UIFont::systemFontOfSize(16));
  valueLabel_->setTextColor(UIColor::blackColor());
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(valueLabel_);
}

void QKFilePropertyTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto property = std::dynamic_pointer_cast<QKFileProperty>(object);
  // A reused cell keeps its former texts in this case.
  if (!property) return;
  nameLabel_->setText(property->name);
  valueLabel_->setText(property->value);
  // The value starts below the measured name, so new text can move it even when the cell's size
  // stays the same.
  setNeedsLayout();
}

void QKFilePropertyTableViewCell::layoutSubviews() {
  // Comes first so that the content view's bounds are up to date when read below.
  QKBaseTableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  // Clamped because a very narrow cell would give a negative width: 30 - 2 * 20 = -10 becomes 0.
  const double width = std::max(0.0, bounds.size.width - 2 * kInset);
  const double nameHeight = textHeight(nameLabel_->text(), 12, width);
  nameLabel_->setFrame({kInset, kInset, width, nameHeight});
  // With a name 15 high the value starts at 20 + 15 + 8 = 43; in a cell 100 high it gets 100 - 43
  // - 20 = 37.
  const double top = kInset + nameHeight + 8;
  valueLabel_->setFrame({kInset, top, width, std::max(0.0, bounds.size.height - top - kInset)});
}

platform::CGFloat QKFilePropertyTableViewCell::heightForCellWithObj(
    const platform::ObjectPtr& object) {
  auto property = std::dynamic_pointer_cast<QKFileProperty>(object);
  if (!property) return 0;
  // Zero means not measured yet. The kept height is not compared with the texts again, so a row's
  // name and value must not change once it has been measured.
  const double kept = qk_heightOfCell(*property);
  if (kept > 0) return kept;
  // There is no cell to ask in a static method, so the screen's width stands for the content
  // view's. The two agree as long as the table spans the screen.
  const double width = screenWidth() - 2 * kInset;
  // Mirrors layoutSubviews: margin, name, gap of 8, value, margin. A name of 15 and a value of 20
  // give 83, from which the layout leaves 83 - 43 - 20 = 20 for the value.
  const double height = textHeight(property->name, 12, width) + kInset + 8 +
                        textHeight(property->value, 16, width) + kInset;
  qk_setHeightOfCell(*property, height);
  return height;
}

// The sheet --------------------------------------------------------------------------

QKFilePropertyViewController::~QKFilePropertyViewController() {
  // tapGesture() hands out a shared pointer and the view is given the recognizer too, so it may
  // outlive the sheet and must not go on referring to it as delegate.
  if (tapGesture_) tapGesture_->setDelegate(nullptr);
}

void QKFilePropertyViewController::initWithParams(const platform::Dictionary&) {
  tableViewDisplayed_ = false;
  // The presenting screen stays visible underneath.
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
}

double QKFilePropertyViewController::panelHeight() {
  // On a screen 1000 high the panel is about 618 high.
  return static_cast<double>(kPanelFactor) * screenHeight();
}

void QKFilePropertyViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // Starting from clear lets _beginShowAnimation fade the dimming in.
  view()->setBackgroundColor(UIColor::clearColor());
  view()->addGestureRecognizer(tapGesture());
}

const std::shared_ptr<platform::UITapGestureRecognizer>&
QKFilePropertyViewController::tapGesture() {
  if (!tapGesture_) {
    // The sheet owns the recognizer and the recognizer owns this handler, so a strong capture
    // would form a cycle and neither would be released.
    std::weak_ptr<QKFilePropertyViewController> weak = sharedAs<QKFilePropertyViewController>();
    tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer& recognizer) {
          if (auto self = weak.lock()) self->handleViewTapedGesture(recognizer);
        });
    tapGesture_->setDelegate(sharedAs<QKFilePropertyViewController>());
  }
  return tapGesture_;
}

bool QKFilePropertyViewController::gestureRecognizerShouldReceiveTouch(
    platform::UIGestureRecognizer&,
    const platform::UITouch& touch) {
  // Only the dimmed area around the panel: the panel and its rows keep theirs.
  return touch.view() == view();
}

void QKFilePropertyViewController::handleViewTapedGesture(
    platform::UIGestureRecognizer& recognizer) {
  // A recognizer attached to any other view closes nothing.
  if (recognizer.view() == view()) dismiss();
}

void QKFilePropertyViewController::showFromViewController(
    std::shared_ptr<platform::UIViewController> presenter) {
  if (!presenter) presenter = QKMNavigator::sharedInstance().topmostNavigationController();
  // With no presenter given and none found, nothing is shown and the caller gets no sign of it.
  if (!presenter) return;
  std::weak_ptr<QKFilePropertyViewController> weak = sharedAs<QKFilePropertyViewController>();
  // Presented without animation because the dimming and the slide are the sheet's own. They start
  // in the completion, when the sheet is on screen.
  presenter->presentViewController(sharedAs<QKFilePropertyViewController>(), false, [weak] {
    if (auto self = weak.lock()) self->_beginShowAnimation();
  });
}

void QKFilePropertyViewController::_beginShowAnimation() {
  std::weak_ptr<QKFilePropertyViewController> weak = sharedAs<QKFilePropertyViewController>();
  platform::UIView::animateWithDuration(
      kDimDuration,
      [weak] {
        if (auto self = weak.lock())
          self->view()->setBackgroundColor(UIColor::colorWithWhite(0, kDimAlpha));
      },
      [weak](bool) {
        auto self = weak.lock();
        // The screen can be tapped while it is still dimming. Checking closing_ here keeps a sheet
        // that is already leaving from starting to load.
        if (self && !self->closing_) self->_prepareData();
      });
}

// On false the sheet is already being dismissed, so the caller has to return at once. The loading
// view is shown before this call and is taken down here.
bool QKFilePropertyViewController::checkedOnline() {
  if (userFacade()->isConnectionAvailable()) return true;
  hideEmptyView();
  dismiss();
  return false;
}

void QKFilePropertyViewController::append(const char* titleKey,
                                          const std::optional<std::string>& value) {
  // Rows without a value are skipped without a gap, so the order of the append calls is the order
  // on screen.
  if (auto row = QKFileProperty::propertyWithName(sheetText(titleKey), value))
    properties_.push_back(row);
}

const std::shared_ptr<platform::UITableView>& QKFilePropertyViewController::tableView() {
  if (!tableView_) {
    // Starts just below the bottom edge with no height, which is where the slide up begins.
    tableView_ = std::make_shared<platform::UITableView>(
        platform::CGRect{0, screenHeight(), screenWidth(), 0}, platform::UITableViewStyle::Plain);
    tableView_->setBounces(false);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->registerCellFactory(
        QKFilePropertyTableViewCell::reuseIdentifier(),
        [](const std::string&) { return std::make_shared<QKFilePropertyTableViewCell>(); });
    tableView_->setDataSource(sharedAs<QKFilePropertyViewController>());
    tableView_->setDelegate(sharedAs<QKFilePropertyViewController>());
  }
  return tableView_;
}

// Called once the rows are complete. The loading view goes before the panel comes up, so the two
// don't overlap.
void QKFilePropertyViewController::_reloadData() {
  tableView()->reloadData();
  hideEmptyView();
  _showTableViewAnimated(true);
}

void QKFilePropertyViewController::_showTableViewAnimated(bool animated) {
  // A server reply can arrive after the user has closed the sheet; the panel must not rise then.
  if (closing_) return;
  // Adds the table the first time only, so a repeated reload does not add it again.
  if (tableView()->superview() != view()) view()->addSubview(tableView());
  const double height = panelHeight();
  tableView()->reloadData();
  std::weak_ptr<QKFilePropertyViewController> weak = sharedAs<QKFilePropertyViewController>();
  platform::UIView::animateWithDuration(
      animated ? 0.3 : 0,
      [weak, height] {
        auto self = weak.lock();
        if (!self) return;
        const auto bounds = self->view()->bounds();
        // Aligned to the bottom edge: in a view 1000 high a panel of 618 starts at 382.
        self->tableView()->setFrame({0, bounds.size.height - height, bounds.size.width, height});
      },
      [weak](bool) {
        // Set when the slide has ended, so isTableViewDisplayed() is still false while the panel
        // moves.
        if (auto self = weak.lock()) self->tableViewDisplayed_ = true;
      });
}

void QKFilePropertyViewController::dismiss() {
  // A second tap, or a failed reply during the slide down, ends here. The flag is not cleared
  // again, so a dismissed sheet cannot be reused.
  if (closing_) return;
  closing_ = true;
  hideEmptyView();
  std::weak_ptr<QKFilePropertyViewController> weak = sharedAs<QKFilePropertyViewController>();
  // The last step of both ways out below. It leaves without animation because any visible motion
  // is over by then.
  auto leave = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->tableViewDisplayed_ = false;
    self->dismissViewControllerAnimated(false);
  };
  // Reads the member, as tableView() would create the table just to find it missing. If no panel
  // was put up, there is nothing to slide and the sheet leaves at once.
  if (!tableView_ || tableView_->superview() != view()) return leave();
  platform::UIView::animateWithDuration(
      0.2,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto frame = self->tableView()->frame();
        // Shifting by the panel's own height puts its top at the bottom edge, 382 + 618 = 1000 in
        // the example of the slide up.
        frame.origin.y += panelHeight();
        self->tableView()->setFrame(frame);
        self->view()->setBackgroundColor(UIColor::colorWithWhite(0, 0));
      },
      [leave](bool) { leave(); });
}

std::shared_ptr<platform::UITableViewCell>
QKFilePropertyViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                             const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFilePropertyTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKFilePropertyTableViewCell::reuseIdentifier()));
  // Covers both an empty reuse queue and a cell of another type, so the table gets a cell in
  // either case.
  if (!cell) cell = std::make_shared<QKFilePropertyTableViewCell>();
  // A row out of range yields a cell with no new texts; the height method answers 0 for the same
  // row.
  if (path.row >= 0 && path.row < static_cast<long>(properties_.size()))
    cell->updateCellWithObj(properties_[static_cast<size_t>(path.row)]);
  const UIColor grey = UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0, 1);
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = kInset, .lineColor = grey, .needHeaderLine = true});
  return cell;
}

platform::CGFloat QKFilePropertyViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(properties_.size())) return 0;
  return QKFilePropertyTableViewCell::heightForCellWithObj(
      properties_[static_cast<size_t>(path.row)]);
}

std::shared_ptr<platform::UIView> QKFilePropertyViewController::tableViewViewForHeaderInSection(
    platform::UITableView& table,
    long) {
  // The 40 matches tableViewHeightForHeaderInSection and has to change with it.
  auto label =
      std::make_shared<platform::UILabel>(platform::CGRect{0, 0, table.bounds().size.width, 40});
  label->setBackgroundColor(UIColor::whiteColor());
  label->setFont(UIFont::systemFontOfSize(18));
  label->setTextColor(UIColor::blackColor());
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Without a record the title falls back to the one for files.
  label->setText(
      sheetText(fileModel_ && fileModel_->isDir ? "Folder attribute" : "File attribute"));
  return label;
}

// Public cloud -----------------------------------------------------------------------

void QKFilePropertyViewControllerVersionPublic::_commonProperties() {
  const auto& file = fileModel();
  // Without a record no rows are added, and the panel comes up with its header alone.
  if (!file) return;
  append("name", QKFilePathText::lastComponent(file->fileName.value_or("")));
  append("path", file->filePath);
  // A folder's size is not taken from the record; _prepareData appends it from the server's
  // statistics.
  if (!file->isDir) {
    append("Size", qk_formatedStringWithBytes(qk_longLongValue(file->fileSize.value_or(""))));
    // Revisions below 1 are shown as the first one: 0 gives "v1", 3 gives "v3".
    append("current version", "v" + std::to_string(file->rev_index >= 1 ? file->rev_index : 1));
  }
  append("Update time", QKUtil::formatedCreateTimeOfFileModel(file));
  // A record without a change time shows none rather than the start of 1970.
  const int64_t milliseconds = qk_longLongValue(file->utime.get().value_or(""));
  if (milliseconds != 0) {
    // Whole seconds are enough, since the format stops at minutes: 1500999 milliseconds become
    // 1500 seconds.
    const platform::NSDate date{std::chrono::seconds(milliseconds / 1000)};
    append("Change time", qk_stringWithFormat(date, "yyyy-MM-dd HH:mm"));
  }
  append("updater", file->updator);
  append("creator", file->creator);
}

void QKFilePropertyViewControllerVersionPublic::_prepareData() {
  showLoadingView();
  if (!checkedOnline()) return;
  // Clearing first keeps a repeated run from doubling the rows.
  properties_.clear();
  _commonProperties();
  const auto& file = fileModel();
  // A file needs no request here: its rows come from the record alone and are shown right away.
  if (!file || !file->isDir) return _reloadData();
  std::weak_ptr<QKFilePropertyViewControllerVersionPublic> weak =
      sharedAs<QKFilePropertyViewControllerVersionPublic>();
  userFacade()->requestFolderInfoWithFileModel(
      file, [weak](bool success, const std::shared_ptr<FolderInfoResponse>&,
                   const std::shared_ptr<Folder_Info>& info) {
        auto self = weak.lock();
        if (!self) return;
        self->hideEmptyView();
        // Without the statistics the panel is not shown at all, although the common rows are
        // ready.
        if (!success || !info) return self->dismiss();
        // Appended after the common rows, so a folder's size stands below its creator, while a
        // file's follows the path.
        self->append("Size", qk_formatedStringWithBytes(qk_longLongValue(info->size.value_or(""))));
        // Filled in two passes, files first and folders second, so a translation has to keep that
        // order. With 12 and 3 the text goes from "12files, %@ folders" to "12files, 3 folders".
        std::string contents = QKUnity::stringWithObjectFormat(sheetText("%@files, %@ folders"),
                                                               info->file_num.value_or(""));
        contents = QKUnity::stringWithObjectFormat(contents, info->dir_num.value_or(""));
        self->append("contain", contents);
        self->_reloadData();
      });
}

// Private deployment -----------------------------------------------------------------

void QKFilePropertyViewControllerVersionPrivate::_commonProperties() {
  const auto& file = fileModel();
  if (!file) return;
  append("name", QKFilePathText::lastComponent(file->fileName.value_or("")));
  append("path", file->filePath);
  if (!file->isDir) {
    append("Size", qk_formatedStringWithBytes(qk_longLongValue(file->fileSize.value_or(""))));
    append("current version", "v" + std::to_string(file->rev_index >= 1 ? file->rev_index : 1));
    // Both are needed: the tenant must have the feature switched on and the record must carry a
    // level. The second test also guards the read of displayName.
    if (QKTenantCapability::sharedInstance().securityLevelEnable && file->securityLevel)
      append("file_security_classification", file->securityLevel->displayName);
  }
  append("Change time", QKUtil::formatedCreateTimeOfFileModel(file));
  append("updater", file->updator);
  append("creator", file->creator);
}

void QKFilePropertyViewControllerVersionPrivate::_prepareData() {
  showLoadingView();
  if (!checkedOnline()) return;
  std::weak_ptr<QKFilePropertyViewControllerVersionPrivate> weak =
      sharedAs<QKFilePropertyViewControllerVersionPrivate>();
  // Asked for files and folders alike. The callback brings only an error or none, so the rows are
  // then built from the sheet's own record.
  userFacade()->requestFileInfo(fileModel(),
                                            [weak](const std::shared_ptr<ErrorInfo>& error) {
                                              // The views may only be touched on the main thread.
                                              // The sheet is locked inside the queued block, so
                                              // waiting in the queue does not keep it alive, while
                                              // the captured error is held until the toast has
                                              // used it.
                                              platform::DispatchQueue::main().async([weak, error] {
                                                auto self = weak.lock();
                                                if (!self) return;
                                                if (error) {
                                                  self->hideEmptyView();
                                                  QKHUDHelper::showToastWithMessage(error->message);
                                                  return self->dismiss();
                                                }
                                                // Cleared only after a successful reply and just
                                                // before rebuilding, so the rows are never added
                                                // twice.
                                                self->properties_.clear();
                                                self->_commonProperties();
                                                self->_reloadData();
                                              });
                                            });
}

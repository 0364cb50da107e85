/*
 * Presents a bottom sheet over another screen, loads the user's favourite folders and adds one
 * file to the folder that is tapped. showFromViewController presents the view clear and dims it,
 * loadFolders asks for the list, and slideIn raises the table once the list has come. The add
 * button leads through an alert to createFolderWithName, whose success loads the list again. Back,
 * a tap on the dimmed area, the Close button and a saved bookmark all end in closeWithSuccess,
 * where closing_ lets the first through. Replies hold weak pointers, so a picker that is gone
 * ignores them.
 */
#include "commonuse/service/QKCommonUseSelectFavoriteFolderViewController.h"

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITouch.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonUseTitleHeaderView, platform::UIView);
QK_CLASS(QKCommonUseSelectFavoriteFolderTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCommonUseSelectFavoriteFolderViewController, QKBaseLoadingViewController);

using platform::CGRect;
using Picker = QKCommonUseSelectFavoriteFolderViewController;

namespace {

// Used both to construct a row and to dequeue one. The two must match, or the table finds no row
// to reuse.
constexpr const char* kFolderRowIdentifier = "QKCommonUseSelectFavoriteFolderTableViewCell";

platform::UIColor pickerLineColor() { return platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4); }

// Puts the argument in place of the first "%@", wherever the translation has it: "%@ Items" with
// "2" gives "2 Items". A format without the mark comes back unchanged, and later marks stay as
// they are.
std::string pickerFormatted(const std::string& format, const std::string& argument) {
  std::string out = format;
  if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, argument);
  return out;
}

// Styles run from 1 to kIconStyles and then repeat: row 0 gives 0 % 5 + 1 = 1, row 4 gives 5, and
// row 5 gives 1 again. The style depends on the row's position, not on the folder.
std::string pickerIconName(long row) { return "qk_favorite_icon_style_" + std::to_string(row % Picker::kIconStyles + 1); }

platform::CGSize pickerScreen() { return platform::UIScreen::mainScreen().bounds().size; }

}  // namespace

// The header -------------------------------------------------------------------

QKCommonUseTitleHeaderView::QKCommonUseTitleHeaderView()
    : backButton_(platform::UIButton::buttonWithType(platform::UIButtonType::Custom)),
      titleLabel_(std::make_shared<platform::UILabel>()),
      addButton_(platform::UIButton::buttonWithType(platform::UIButtonType::Custom)) {
  setBackgroundColor(platform::UIColor::whiteColor());
  backButton_->setImage(platform::UIImage::imageNamed("navi_backward_arrow"), platform::UIControlStateNormal);
  addButton_->setImage(platform::UIImage::imageNamed("file_add_gengduo"), platform::UIControlStateNormal);
  titleLabel_->setText(QKUnity::getLocalizedString("Add to favorite group"));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  titleLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  // The blocks are read at the tap, so they may be set later.
  backButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        // The test lets a header work without a block; calling an empty std::function would throw.
        if (backButtonTapedBlock) backButtonTapedBlock();
      },
      platform::UIControlEventTouchUpInside);
  addButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (addButtonTapedBlock) addButtonTapedBlock();
      },
      platform::UIControlEventTouchUpInside);
  addSubview(backButton_);
  addSubview(titleLabel_);
  addSubview(addButton_);
}

// The buttons take 50 points at either end, which keeps the centred title in the middle of the
// whole header. At a width of 375 the title gets 275 points, from 50 to 325. The max keeps its
// width from going negative in a header narrower than 100.
void QKCommonUseTitleHeaderView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto size = bounds().size;
  backButton_->setFrame({0, 0, 50, size.height});
  addButton_->setFrame({size.width - 50, 0, 50, size.height});
  titleLabel_->setFrame({50, 0, std::max<platform::CGFloat>(size.width - 100, 0), size.height});
}

// A row ---------------------------------------------------------------------------

QKCommonUseSelectFavoriteFolderTableViewCell::QKCommonUseSelectFavoriteFolderTableViewCell()
    : QKBaseTableViewCell(platform::UITableViewCellStyle::Default, kFolderRowIdentifier),
      iconImageView_(std::make_shared<platform::UIImageView>()),
      nameLabel_(std::make_shared<platform::UILabel>()),
      countLabel_(std::make_shared<platform::UILabel>()) {
  auto selected = std::make_shared<platform::UIView>();
  selected->setBackgroundColor(pickerLineColor());
  setSelectedBackgroundView(selected);
  iconImageView_->setImage(platform::UIImage::imageNamed("qk_favorite_icon_style_1"));
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  countLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  countLabel_->setTextColor(qk_colorWithRGB(0xA6AAB2));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(countLabel_);
}

// Reads iconImageBlock while it runs, so the block has to be set before this call. With an object
// of another type, or null, a reused row keeps what it showed before.
void QKCommonUseSelectFavoriteFolderTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolder>(object);
  if (!folder) return;
  nameLabel_->setText(folder->name.value_or(""));
  // One folder entry takes the singular text; 0, 2 and more take the plural.
  countLabel_->setText(pickerFormatted(QKUnity::getLocalizedString(folder->amount == 1 ? "%@ Item" : "%@ Items"),
                                       std::to_string(folder->amount)));
  // Without a block, or when the block finds no image, the row falls back to the first style and
  // never keeps the icon of its previous use.
  auto image = iconImageBlock ? iconImageBlock() : nullptr;
  iconImageView_->setImage(image ? image : platform::UIImage::imageNamed("qk_favorite_icon_style_1"));
}

// In a content view 60 points high the icon sits at y 15, the name fills 12 to 32 and the count 32
// to 48, so the two lines just touch. The count is measured from the bottom, so a lower row would
// make them overlap. At a width of 375 the texts start at 60 and are 300 wide.
void QKCommonUseSelectFavoriteFolderTableViewCell::placeSubViews() {
  const auto size = contentView()->bounds().size;
  iconImageView_->setFrame({15, (size.height - 30) / 2, 30, 30});
  const platform::CGFloat left = 15 + 30 + 15;
  const platform::CGFloat width = std::max<platform::CGFloat>(size.width - left - 15, 0);
  nameLabel_->setFrame({left, 12, width, 20});
  countLabel_->setFrame({left, size.height - 12 - 16, width, 16});
}

// The sheet -----------------------------------------------------------------------

std::shared_ptr<Picker> Picker::selectFavoriteViewControllerWithFileModel(
    std::shared_ptr<const QKUserContext> context,
    const std::shared_ptr<QKFileListModel>& fileModel) {
  return std::make_shared<Picker>(std::move(context), fileModel);
}

Picker::QKCommonUseSelectFavoriteFolderViewController(std::shared_ptr<const QKUserContext> context,
                                                      std::shared_ptr<QKFileListModel> fileModel)
    : QKUserContextClient(std::move(context)), fileModel_(std::move(fileModel)) {
  // Over full screen, the presenting screen stays visible behind this one; a plain full-screen
  // presentation would take it away and leave nothing to dim.
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
  setProvidesPresentationContextTransitionStyle(true);
  setDefinesPresentationContext(true);
}

Picker::~QKCommonUseSelectFavoriteFolderViewController() {
  // Tests the member and not tapGesture(), which would create a recognizer during destruction. The
  // delegate is this object, so it is cleared before the object goes. isViewLoaded keeps view()
  // from being asked for when the view was never loaded.
  if (tapGesture_) {
    tapGesture_->setDelegate(nullptr);
    if (isViewLoaded()) view()->removeGestureRecognizer(tapGesture_.get());
  }
}

// Made at the first call, with this object as data source and delegate. The table isn't in the
// view yet; slideIn adds it.
const std::shared_ptr<platform::UITableView>& Picker::tableView() {
  if (tableView_) return tableView_;
  const auto screen = pickerScreen();
  // Starts just below the screen with no height, so that the first slideIn has somewhere to move
  // it from.
  tableView_ = std::make_shared<platform::UITableView>(CGRect{0, screen.height, screen.width, 0},
                                                       platform::UITableViewStyle::Plain);
  tableView_->setBounces(false);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  auto self = sharedAs<Picker>();
  tableView_->setDataSource(std::static_pointer_cast<platform::UITableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::UITableViewDelegate>(self));
  return tableView_;
}

const std::shared_ptr<platform::UITapGestureRecognizer>& Picker::tapGesture() {
  if (tapGesture_) return tapGesture_;
  // The picker owns the recognizer and the recognizer owns this handler, so a strong pointer here
  // would keep both alive for good.
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->handleViewTapedGesture();
  });
  tapGesture_->setDelegate(std::static_pointer_cast<platform::UIGestureRecognizerDelegate>(sharedAs<Picker>()));
  return tapGesture_;
}

void Picker::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // Starts clear because the dimming is animated after the view has been presented.
  view()->setBackgroundColor(platform::UIColor::clearColor());
  view()->addGestureRecognizer(tapGesture());
}

// With no screen given and no topmost navigation controller, it returns without showing anything,
// and didDismissBlock is not called.
void Picker::showFromViewController(const std::shared_ptr<platform::UIViewController>& from) {
  auto target = from ? from : QKMediator::sharedInstance().navigator().topmostNavigationController();
  if (!target) return;
  // Kept for the toasts shown after a pick; the member is weak, so the picker does not keep its
  // presenter alive.
  fromViewController_ = target;
  target->setProvidesPresentationContextTransitionStyle(true);
  target->setDefinesPresentationContext(true);
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  // Presented without the system animation, since the dimming and the slide are this class's own.
  // They run one after the other: present, dim for 0.2 seconds, then show the loading view and ask
  // for the folders.
  target->presentViewController(sharedAs<Picker>(), false, [weak] {
    auto self = weak.lock();
    if (!self) return;
    platform::UIView::animateWithDuration(
        kAnimationSeconds,
        [self] { self->view()->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.5)); },
        [weak](bool) {
          auto again = weak.lock();
          if (!again) return;
          again->showLoadingView();
          again->loadFolders();
        });
  });
}

// Serves both the first load and the reload after a folder was created.
void Picker::loadFolders() {
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  userFacade()->listFavoriteFoldersWitCompletion(
      [weak](bool success, const QKNetWork::Error& error,
             const std::optional<std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>>>& folders) {
        auto self = weak.lock();
        // A reply that comes after closing began must not slide the sheet up again or put an empty
        // view over the closing screen.
        if (!self || self->closing_) return;
        // createFolderWithName leaves its HUD up when the folder was created, and this line takes
        // it down. It stands before the success test so that a failed list ends the HUD too.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // The reload button of this empty view is titled Close, and didReloadData dismisses, so
          // a failed list is not asked for again from here.
          self->showEmptyViewCanReload(true);
          QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
          return;
        }
        self->hideEmptyView();
        // Replaces the whole list. A successful reply without folders gives an empty table, which
        // still has its header and add button.
        self->favoriteFolders_ = folders.value_or(std::vector<std::shared_ptr<QKCommonUseFavoriteFolder>>{});
        self->slideIn();
      });
}

// May run again after a folder was created: the table is then already in the view and at its final
// frame, so the reload is what shows.
void Picker::slideIn() {
  if (!tableView()->superview()) view()->addSubview(tableView());
  tableView()->reloadData();
  const auto screen = pickerScreen();
  auto table = tableView();
  // On a screen 800 points high the table goes from y 800 with height 0 to y 470 with height 330.
  platform::UIView::animateWithDuration(kAnimationSeconds, [table, screen] {
    table->setFrame({0, screen.height - kSheetHeight, screen.width, kSheetHeight});
  });
}

// The one way out of the sheet, for success and failure alike. A second call returns at once, so a
// tap on the dimmed area during the closing animation does not report again.
void Picker::closeWithSuccess(bool success, const std::optional<std::string>& bookmarkId) {
  if (closing_) return;
  closing_ = true;
  hideEmptyView();
  const auto screen = pickerScreen();
  // A strong pointer on purpose: the picker has to live until the animation ends and the report
  // has been made.
  auto self = sharedAs<Picker>();
  platform::UIView::animateWithDuration(
      kAnimationSeconds,
      [self, screen] {
        // Only the position changes, and the height is kept, so the sheet slides down instead of
        // shrinking. After a failed first list the table has no height and nothing visible moves
        // but the dimming.
        auto frame = self->tableView()->frame();
        self->tableView()->setFrame({0, screen.height, screen.width, frame.size.height});
        self->view()->setBackgroundColor(platform::UIColor::clearColor());
      },
      [self, success, bookmarkId](bool) {
        // The report comes before the dismissal, so the picker is still presented while the block
        // runs. An id is passed on with success alone.
        if (self->didDismissBlock) self->didDismissBlock(success, success ? bookmarkId : std::nullopt);
        self->dismissViewControllerAnimated(false);
      });
}

void Picker::handleViewTapedGesture() { dismiss(); }

// A touch on a row, the header or a button has that view as its own and is refused here, which
// leaves it to the table. Without this test, choosing a folder could also close the sheet. A touch
// without a view is refused as well.
bool Picker::gestureRecognizerShouldReceiveTouch(platform::UIGestureRecognizer&, const platform::UITouch& touch) {
  // Only the dimmed area behind the sheet.
  return touch.view() && touch.view().get() == view().get();
}

// Names the button for what didReloadData does here, which is to dismiss the sheet.
QKBaseLoadingViewController::Text Picker::buttonTitleWhenNoDataCanRelaod() {
  return qk_noDataStyleTipWithString(QKUnity::getLocalizedString("Close"));
}

// Asks for a name in an alert with one text field. Cancel has no handler, so it leaves the sheet
// as it was. The order of the actions counts for callers that choose by index: cancel is 0, the
// confirming one is 1.
void Picker::createFolder() {
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      QKUnity::getLocalizedString("Create favorite group"), "", platform::UIAlertControllerStyle::Alert);
  alert->addTextFieldWithConfigurationHandler([](const std::shared_ptr<platform::UITextField>&) {});
  alert->addAction(platform::UIAlertAction::actionWithTitle(QKUnity::getLocalizedString("cancel"),
                                                            platform::UIAlertActionStyle::Cancel, nullptr));
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  // The alert holds the action and the action holds this handler; a strong pointer to the alert
  // would close that ring.
  std::weak_ptr<platform::UIAlertController> weakAlert = alert;
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("determine"), platform::UIAlertActionStyle::Default,
      [weak, weakAlert](const std::shared_ptr<platform::UIAlertAction>&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !shown || shown->textFields().empty()) return;
        self->createFolderWithName(shown->textFields().front()->text());
      }));
  presentViewController(alert, true);
}

// The two checks look at different strings: blankness at the trimmed name, length at the name as
// typed. So "12345678 " is 9 units and refused, although it would be 8 after trimming. A character
// outside the basic plane, as many emoji are, counts as two units.
bool Picker::isAcceptedFolderName(const std::string& name) {
  if (qk_isEmptyWithString(qk_trim(name))) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Please input title"));
    return false;
  }
  if (qk_utf16Length(name) > kFolderNameLimit) {
    QKHUDHelper::showToastWithMessage(pickerFormatted(
        QKUnity::getLocalizedString("Length of title can not be longer than %@"), std::to_string(kFolderNameLimit)));
    return false;
  }
  return true;
}

// Refused names end here after their toast, with no request sent. The alert is not opened again,
// so the user starts over from the add button.
void Picker::createFolderWithName(const std::string& name) {
  if (!isAcceptedFolderName(name)) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  // Sent as typed: the blanks are the user's.
  userFacade()->createFavoriteFolderWithName(name, [weak](bool success, const QKNetWork::Error& error) {
    auto self = weak.lock();
    if (!self) return;
    // The HUD stays up through the second request, and loadFolders takes it down. On failure the
    // current list remains and the sheet stays open.
    if (success) return self->loadFolders();
    QKHUDHelper::hideHUDLoadingInView(self->view());
    QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
  });
}

long Picker::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(favoriteFolders_.size());
}

std::shared_ptr<platform::UITableViewCell> Picker::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                                 const platform::NSIndexPath& indexPath) {
  // The cast also covers a null result from the queue, in which case a new row is made.
  auto cell = std::dynamic_pointer_cast<QKCommonUseSelectFavoriteFolderTableViewCell>(
      table.dequeueReusableCellWithIdentifier(kFolderRowIdentifier));
  if (!cell) cell = std::make_shared<QKCommonUseSelectFavoriteFolderTableViewCell>();
  const long row = indexPath.row;
  // Set again for a reused row, since the old block holds the row number of its earlier place. It
  // must come before updateCellWithObj, which calls it.
  cell->iconImageBlock = [row] { return platform::UIImage::imageNamed(pickerIconName(row)); };
  // The range check keeps an index that the current list no longer has from reading past its end;
  // the row is then returned without new content.
  if (row >= 0 && static_cast<size_t>(row) < favoriteFolders_.size()) cell->updateCellWithObj(favoriteFolders_[row]);
  qk_addLinesForCell(table, *cell, indexPath,
                     QKCellLines{.leftMargin = 15,
                                 .lineColor = pickerLineColor(),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

platform::CGFloat Picker::tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) {
  return kRowHeight;
}

platform::CGFloat Picker::tableViewHeightForHeaderInSection(platform::UITableView&, long) { return kHeaderHeight; }

// A new header is built at every call, so nothing may be stored in one.
std::shared_ptr<platform::UIView> Picker::tableViewViewForHeaderInSection(platform::UITableView& table, long) {
  auto header = std::make_shared<QKCommonUseTitleHeaderView>();
  header->setFrame({0, 0, table.bounds().size.width, kHeaderHeight});
  // The picker owns the table and the table keeps its header, so the header's blocks must not own
  // the picker.
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  header->backButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->dismiss();
  };
  header->addButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->createFolder();
  };
  return header;
}

void Picker::tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // A picker made without a file model gets no further than this: the row is deselected and no
  // request is sent.
  if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= favoriteFolders_.size() || !fileModel_) return;
  // Takes the folder itself and not its index, because a reload may replace the list while the
  // request is under way.
  auto folder = favoriteFolders_[indexPath.row];
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<Picker> weak = sharedAs<Picker>();
  userFacade()->collectFileModel(
      fileModel_, folder,
      [weak](bool success, const QKNetWork::Error& error, const std::optional<std::string>& bookmarkId) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // Toasts go to the presenter's view, which is still there once this sheet has gone. The
        // presenter may have been released meanwhile; the view is then null.
        auto from = self->fromViewController();
        auto where = from ? from->view() : nullptr;
        if (!success) {
          // The sheet stays for another choice.
          QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt, where);
          return;
        }
        QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Collect Success"), where);
        self->closeWithSuccess(true, bookmarkId);
      });
}

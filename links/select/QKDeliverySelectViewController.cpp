/*
 * Lets the user pick what kind of link to make for a file, from a panel that slides up over a
 * dimmed page. Once presented, it fades in, asks for the file's link status, builds the rows from
 * that and the server configuration, and hands the choice to selectBlock_ after it has gone from
 * the screen. When only the normal link is possible, it reports that without showing rows. The
 * flag reported_ lets the block run at most once.
 */
#include "links/select/QKDeliverySelectViewController.h"

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKUserInfo.h"
#include "app/config/server/QKServerConfig.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using platform::CGRect;
using platform::UIColor;

QK_CLASS(QKDeliverySelectTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKDeliverySelectViewController, QKBaseLoadingViewController);

namespace {

UIColor selectColor(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

std::string selectText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

struct SelectRowText {
  long kind;
  // Title and detail are lookup keys; selectText turns them into the shown language when a cell is
  // built.
  const char* title;
  const char* detail;
};

// cellForKind uses the kind as an index into this array, so the row of kind n must stay at
// position n, in step with its list of cell slots.
constexpr SelectRowText kSelectRows[] = {
    {0, "New link", "Sharing files with links"},
    {1, "New safe link", "The files are still safe and controllable after downloading"},
    {2, "New Smart Share", "Data statistics of link use"},
    {3, "View History Links", "Links that have been created or submitted for approval"},
};

}  // namespace

// Cell -----------------------------------------------------------------------------

QKDeliverySelectTableViewCell::QKDeliverySelectTableViewCell() {
  setBackgroundColor(selectColor(248, 248, 248));
  contentView()->setBackgroundColor(selectColor(248, 248, 248));
}

// The first call creates the label and adds it to the cell; later calls return the same one.
// Merely asking for it therefore changes the view tree.
const std::shared_ptr<platform::UILabel>& QKDeliverySelectTableViewCell::nameLabel() {
  if (!nameLabel_) {
    nameLabel_ = std::make_shared<platform::UILabel>();
    nameLabel_->setFont(platform::UIFont::systemFontOfSize(15));
    nameLabel_->setTextColor(selectColor(27, 39, 51));
    contentView()->addSubview(nameLabel_);
  }
  return nameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKDeliverySelectTableViewCell::detailLabel() {
  if (!detailLabel_) {
    detailLabel_ = std::make_shared<platform::UILabel>();
    detailLabel_->setFont(platform::UIFont::systemFontOfSize(12));
    detailLabel_->setTextColor(selectColor(146, 156, 169));
    detailLabel_->setNumberOfLines(0);
    contentView()->addSubview(detailLabel_);
  }
  return detailLabel_;
}

// The texts are set once in cellForKind, so the object is ignored and only a new layout is
// requested.
void QKDeliverySelectTableViewCell::updateCellWithObj(const std::shared_ptr<platform::Object>&) {
  setNeedsLayout();
}

void QKDeliverySelectTableViewCell::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  // Leaves 20 points on each side and never goes below 0 for a cell that has no size yet.
  const double width = std::max(0.0, bounds.size.width - 40);
  const bool hasDetail = !detailLabel()->text().empty();
  const double nameHeight = 21;
  // Without a detail text the name is centred: in a cell 60 high it starts at (60 - 21) / 2 =
  // 19.5. With one, the name covers 12 to 33 and the detail 33 to 50.
  if (!hasDetail) {
    nameLabel()->setFrame({{20, (bounds.size.height - nameHeight) / 2}, {width, nameHeight}});
    return;
  }
  nameLabel()->setFrame({{20, 12}, {width, nameHeight}});
  const double detailHeight = 17;
  detailLabel()->setFrame({{20, bounds.size.height - 10 - detailHeight}, {width, detailHeight}});
}

// Chooser --------------------------------------------------------------------------

std::shared_ptr<QKDeliverySelectViewController>
QKDeliverySelectViewController::selectDeliveryViewControllerWithFileModel(
    std::shared_ptr<const QKUserContext> context,
    const std::shared_ptr<QKFileListModel>& file) {
  return std::make_shared<QKDeliverySelectViewController>(context, file);
}

QKDeliverySelectViewController::QKDeliverySelectViewController(
    std::shared_ptr<const QKUserContext> context,
    std::shared_ptr<QKFileListModel> file)
    : QKUserContextClient(std::move(context)), fileModel_(std::move(file)) {
  // This style keeps the presenting page visible underneath, which the clear and half-transparent
  // backgrounds rely on.
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
}

// The recognizer is shared and can outlive the controller, so it is cut off from its delegate and
// its view here.
QKDeliverySelectViewController::~QKDeliverySelectViewController() {
  if (tapGesture_) {
    tapGesture_->setDelegate(nullptr);
    if (auto owner = tapGesture_->view()) owner->removeGestureRecognizer(tapGesture_.get());
  }
}

// Decides the rows and their order from its arguments alone. The normal link is always there, so
// the result is never empty. A folder with earlier links gives just the normal and the history
// kind.
std::vector<long> QKDeliverySelectViewController::rowKindsFor(
    const std::shared_ptr<QKServerConfig>& config, const std::shared_ptr<QKFileListModel>& file,
    const std::shared_ptr<QKDeliveryStatus>& status) {
  std::vector<long> kinds = {QKDelivery::kNormalKind};
  const bool folder = file && file->isDir;
  // An unset path type does not equal "self", so such a file is not treated as personal.
  const bool personal = file && file->pathType == std::optional<std::string>("self");
  if (config && config->isSecureDeliveryEnabled() && !personal && !folder) {
    kinds.push_back(QKDelivery::kSafeKind);
  }
  // Unlike the safe link, this kind needs a file, because the file name decides whether its type
  // is supported.
  if (config && config->isRedazEvudeDeliveryEnabled() && file &&
      QKUnity::isRedazEvudeType(file->fileName.value_or("")) && !folder) {
    kinds.push_back(QKDelivery::kRedazEvudeKind);
  }
  // This row depends on the link status alone, whatever the configuration allows.
  if (status && status->hasDelivery) kinds.push_back(QKDelivery::kHistoryKind);
  return kinds;
}

void QKDeliverySelectViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::clearColor());
  // The view holds the recognizer and the recognizer holds this block; a strong pointer would
  // close a cycle and keep the controller alive.
  std::weak_ptr<QKDeliverySelectViewController> weak = sharedAs<QKDeliverySelectViewController>();
  tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->dismiss();
  });
  // Needed for gestureRecognizerShouldReceiveTouch to be asked; without it a tap on a row would
  // also count as a tap to dismiss.
  tapGesture_->setDelegate(sharedAs<QKDeliverySelectViewController>());
  view()->addGestureRecognizer(tapGesture_);
}

platform::UIColor QKDeliverySelectViewController::backgroundColorForEmptySet() {
  // Clear like the root view, so the dimmed page still shows through.
  return UIColor::clearColor();
}

bool QKDeliverySelectViewController::gestureRecognizerShouldReceiveTouch(platform::UIGestureRecognizer&,
                                                                       const platform::UITouch& touch) {
  // Only touches on the bare background count; those on the table or the cancel button have
  // another view.
  return touch.view() == view();
}

void QKDeliverySelectViewController::show() { showFromViewController(nullptr); }

void QKDeliverySelectViewController::showFromViewController(
    const std::shared_ptr<platform::UIViewController>& presenter) {
  auto from = presenter ? presenter : QKMediator::sharedInstance().navigator().topmostNavigationController();
  // With no presenter nothing is shown and the block is not called.
  if (!from) return;
  auto self = sharedAs<QKDeliverySelectViewController>();
  // Presented without animation, because the sequence started in the completion does its own fade.
  from->presentViewController(self, false, [self] { self->runShowSequence(); });
}

// Runs in strict order: fade, loading view, request, rows. The blocks hold the controller
// strongly, so it lives until the answer has arrived.
void QKDeliverySelectViewController::runShowSequence() {
  auto self = sharedAs<QKDeliverySelectViewController>();
  platform::UIView::animateWithDuration(
      0.2, [self] { self->view()->setBackgroundColor(UIColor::colorWithWhite(0, 0.5)); },
      [self](bool) {
        self->showLoadingView();
        self->userFacade()->statusOfDeliveryForFileModel(
            self->fileModel_, [self](bool, std::shared_ptr<QKDeliveryStatus> status,
                                     const QKNetWork::ErrorRef& error) {
              self->hideEmptyView();
              // Without a status no rows are built. The dimmed page stays, and a tap on it still
              // dismisses the chooser.
              if (error || !status) {
                const std::string message = error && error->message ? *error->message : "";
                if (!message.empty()) QKHUDHelper::showToastWithMessage(message);
                return;
              }
              // Has to be stored first, since buildRows reads the history and approval flags from
              // it.
              self->deliveryStatus_ = status;
              self->buildRows();
            });
      });
}

// Builds each cell on first use and keeps it for later reloads. The kind is used as an index
// unchecked, so it must be from 0 to 3.
std::shared_ptr<QKDeliverySelectTableViewCell> QKDeliverySelectViewController::cellForKind(long kind) {
  std::shared_ptr<QKDeliverySelectTableViewCell>* slot[] = {&normalCell_, &secureCell_, &redazEvudeCell_,
                                                           &revisionsCell_};
  // A reference to the member itself, so the new cell assigned below is kept by the controller.
  auto& cell = *slot[kind];
  if (!cell) {
    cell = std::make_shared<QKDeliverySelectTableViewCell>();
    // The tag carries the kind because a row's position does not: with only the normal and history
    // kinds, row 1 has kind 3.
    cell->setTag(kind);
    cell->nameLabel()->setText(selectText(kSelectRows[kind].title));
    cell->detailLabel()->setText(selectText(kSelectRows[kind].detail));
  }
  return cell;
}

void QKDeliverySelectViewController::buildRows() {
  rows_.clear();
  for (long kind : rowKindsFor(qk_userLoginManager(*this).userConfig(), fileModel_, deliveryStatus_)) {
    rows_.push_back(cellForKind(kind));
  }
  const bool mustApproval = deliveryStatus_ && deliveryStatus_->mustApproval;
  if (rows_.size() == 1) {
    // Only the normal link is possible: nothing to choose.
    auto self = sharedAs<QKDeliverySelectViewController>();
    // Removes the dimming first, as the dismissal that follows is not animated.
    view()->setBackgroundColor(UIColor::clearColor());
    dismissViewControllerAnimated(false, [self, mustApproval] {
      if (self->selectBlock_ && !self->reported_) {
        // Set before the call, so that a block that leads back here cannot be run twice.
        self->reported_ = true;
        self->selectBlock_(QKDelivery::kNormalKind, mustApproval);
      }
    });
    return;
  }
  showRows();
}

void QKDeliverySelectViewController::showRows() {
  const CGRect screen = platform::UIScreen::mainScreen().bounds();
  // The views are built once; a later call only reloads the rows and moves the frames.
  if (!tableView_) {
    // Starts below the screen with no height, which makes the animation at the end slide it up.
    tableView_ = std::make_shared<platform::UITableView>(
        CGRect{{0, screen.size.height}, {screen.size.width, 0}}, platform::UITableViewStyle::Plain);
    tableView_->setBackgroundColor(selectColor(248, 248, 248));
    tableView_->setBounces(false);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    auto self = sharedAs<QKDeliverySelectViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);

    cancelButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    cancelButton_->setFrame({{0, screen.size.height}, {screen.size.width, kCancelHeight}});
    cancelButton_->setBackgroundColor(UIColor::whiteColor());
    cancelButton_->setTitle(selectText("Cancel"), platform::UIControlStateNormal);
    cancelButton_->setTitleColor(selectColor(40, 46, 61), platform::UIControlStateNormal);
    cancelButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(17));
    // The controller owns the button and the button owns its action, so the action must not own
    // the controller.
    std::weak_ptr<QKDeliverySelectViewController> weak = self;
    cancelButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto chooser = weak.lock()) chooser->dismiss();
        },
        platform::UIControlEventTouchUpInside);
    view()->addSubview(cancelButton_);
  }
  tableView_->reloadData();
  const CGRect bounds = view()->bounds();
  // The table is exactly as high as its rows and sits right above the cancel button, so three rows
  // take 3 * kRowHeight.
  const double tableHeight = kRowHeight * static_cast<double>(rows_.size());
  auto table = tableView_;
  auto cancel = cancelButton_;
  platform::UIView::animateWithDuration(0.2, [=] {
    cancel->setFrame({{0, bounds.size.height - kCancelHeight}, {bounds.size.width, kCancelHeight}});
    table->setFrame({{0, bounds.size.height - kCancelHeight - tableHeight}, {bounds.size.width, tableHeight}});
  });
}

long QKDeliverySelectViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(rows_.size());
}

std::shared_ptr<platform::UITableViewCell> QKDeliverySelectViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(rows_.size())) return nullptr;
  auto cell = rows_[static_cast<size_t>(path.row)];
  cell->updateCellWithObj(cell);
  // Cells are kept across reloads, so without this flag each reload would add another line.
  if (!cell->hasSeparatorLine) {
    cell->hasSeparatorLine = true;
    auto line = std::make_shared<platform::UIView>();
    line->setBackgroundColor(selectColor(232, 235, 239));
    // The lower half point of the row.
    line->setFrame({{0, kRowHeight - 0.5}, {table.bounds().size.width, 0.5}});
    cell->addSubview(line);
  }
  return cell;
}

void QKDeliverySelectViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                                                      const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(rows_.size())) return;
  // Taken from the tag, not from the row number, as rows can be left out.
  const long kind = rows_[static_cast<size_t>(path.row)]->tag();
  if (kind == QKDelivery::kRedazEvudeKind) {
    // A smart share needs a verified e-mail address.
    const auto& user = qk_userLoginManager(*this).currentLoginUserInfo;
    // Stops before dismissing, so the chooser stays open and nothing is reported. The checks run
    // in this order because the last one reads through both the user and the optional.
    if (!user || !user->emailChk || !qk_boolValue(*user->emailChk)) return;
  }
  const bool mustApproval = deliveryStatus_ && deliveryStatus_->mustApproval;
  auto self = sharedAs<QKDeliverySelectViewController>();
  // The block runs only after the controller is gone, so it can present a screen of its own.
  dismissWithCompletion([self, kind, mustApproval](bool finished) {
    // An interrupted slide reports nothing, and neither does a second tap once a choice has been
    // reported.
    if (!finished || self->reported_ || !self->selectBlock_) return;
    self->reported_ = true;
    self->selectBlock_(static_cast<unsigned long>(kind), mustApproval);
  });
}

// Closes without a choice, so selectBlock_ is not called.
void QKDeliverySelectViewController::dismiss() {
  dismissWithCompletion([](bool) {});
}

// Slides the panel out, clears the dimming, removes the controller and then calls the completion.
// The finished value comes from the slide, not from the removal.
void QKDeliverySelectViewController::dismissWithCompletion(std::function<void(bool)> completion) {
  auto self = sharedAs<QKDeliverySelectViewController>();
  const double height = platform::UIScreen::mainScreen().bounds().size.height;
  platform::UIView::animateWithDuration(
      0.2,
      [self, height] {
        const double width = platform::UIScreen::mainScreen().bounds().size.width;
        // A tap can close the chooser while the status is still loading, before the table and the
        // button exist.
        if (self->tableView_) {
          auto frame = self->tableView_->frame();
          // Only the position changes; keeping the height makes the panel slide out whole instead
          // of shrinking.
          self->tableView_->setFrame({{0, height}, {width, frame.size.height}});
        }
        if (self->cancelButton_) {
          auto frame = self->cancelButton_->frame();
          self->cancelButton_->setFrame({{0, height}, frame.size});
        }
      },
      [self, completion](bool finished) {
        self->view()->setBackgroundColor(UIColor::clearColor());
        self->dismissViewControllerAnimated(false, [completion, finished] {
          if (completion) completion(finished);
        });
      });
}

/*
 * Builds the screen that asks where an archive's entries should go and hands the chosen folder to
 * the delegate. viewDidLoad creates the subviews through getters that build on first use, and each
 * layout pass sets their frames again by hand. One row asks the server for the archive's parent
 * folder, the other presents a file chooser and waits for its delegate callback; a successful
 * choice of either kind ends in _handleSelectedExtractFileModel, which closes the screen and
 * reports from the completion. The archive's model has to be set before the view loads, because
 * the texts are read from it once.
 */
#include "media/legacy_archive/QKSelectExtractController.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "app/framework/QKMNavigator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/model/QKArchivePaths.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKSelectExtractController, QKBaseBackViewController);

using platform::CGFloat;

namespace {

std::string extractLocationText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Gives a new view on each call: a view has only one superview position, so the two rows cannot
// share an arrow.
std::shared_ptr<platform::UIImageView> arrowView() {
  auto arrow = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_image_picker_arrow.png"));
  arrow->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  // Aspect fill can draw past the frame, so the overflow is cut off.
  arrow->setClipsToBounds(true);
  return arrow;
}

// The title is left-aligned and truncated at the tail, so a long folder name loses its end while
// the leading words stay readable.
std::shared_ptr<platform::UIButton> rowButton(const std::string& title) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(title, platform::UIControlStateNormal);
  button->setTitleColor(qk_colorWithRGB(0x282E3D), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  button->titleLabel()->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingTail);
  button->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
  return button;
}

}  // namespace

const std::shared_ptr<platform::UIImageView>& QKSelectExtractController::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_file_zip"));
    iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    iconImageView_->setClipsToBounds(true);
  }
  return iconImageView_;
}

const std::shared_ptr<platform::UILabel>& QKSelectExtractController::nameLabel() {
  if (!nameLabel_) {
    nameLabel_ = std::make_shared<platform::UILabel>();
    // Read once, when the label is first built; a model set later does not change the text. No
    // model or no name gives an empty label.
    nameLabel_->setText(qk_archive_path::lastPathComponent(fileModel_ ? fileModel_->fileName.value_or("") : ""));
    nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
    nameLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    nameLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    nameLabel_->setBackgroundColor(platform::UIColor::clearColor());
  }
  return nameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKSelectExtractController::extractLabel() {
  if (!extractLabel_) {
    extractLabel_ = std::make_shared<platform::UILabel>();
    extractLabel_->setText(extractLocationText("Extract to"));
    extractLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
    extractLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    extractLabel_->setBackgroundColor(platform::UIColor::clearColor());
  }
  return extractLabel_;
}

const std::shared_ptr<platform::UIButton>& QKSelectExtractController::pkgPathButton() {
  if (!pkgPathButton_) {
    // The folder's own name, not its path: "/docs/a.zip" gives "/docs" and then "docs", while
    // "/a.zip" gives "/". Without a path the title ends after the colon.
    const std::string folder = qk_archive_path::lastPathComponent(
        qk_archive_path::deletingLastPathComponent(fileModel_ ? fileModel_->filePath.value_or("") : ""));
    pkgPathButton_ = rowButton(extractLocationText("Located folder of the package") + ": " + folder);
    // The controller owns the button and the button owns this action, so a strong capture would
    // form a cycle and keep both alive.
    std::weak_ptr<QKSelectExtractController> weak = sharedAs<QKSelectExtractController>();
    pkgPathButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->pkgPathButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return pkgPathButton_;
}

const std::shared_ptr<platform::UIButton>& QKSelectExtractController::selectPathButton() {
  if (!selectPathButton_) {
    selectPathButton_ = rowButton(extractLocationText("Choose another location"));
    std::weak_ptr<QKSelectExtractController> weak = sharedAs<QKSelectExtractController>();
    selectPathButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->selectPathButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return selectPathButton_;
}

const std::shared_ptr<platform::UIImageView>& QKSelectExtractController::arrPkgPathImageView() {
  if (!arrPkgPathImageView_) arrPkgPathImageView_ = arrowView();
  return arrPkgPathImageView_;
}

const std::shared_ptr<platform::UIImageView>& QKSelectExtractController::arrselectPathImageView() {
  if (!arrselectPathImageView_) arrselectPathImageView_ = arrowView();
  return arrselectPathImageView_;
}

std::shared_ptr<platform::UIView> QKSelectExtractController::makeLine() {
  auto line = std::make_shared<platform::UIView>();
  line->setBackgroundColor(qk_colorWithRGB(0xC1C7CD));
  return line;
}

// prepare() has to run first, as placeSubviews() uses the fields it fills.
void QKSelectExtractController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  prepare();
  placeSubviews();
}

// Calls each lazy getter once, which is what lets placeSubviews() dereference the fields without
// checking them one by one.
void QKSelectExtractController::prepare() {
  setTitle(extractLocationText("Please select the decompression location"));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  extractLine_ = makeLine();
  pkgPathLine_ = makeLine();
  selectPathLine_ = makeLine();
  view()->addSubview(iconImageView());
  view()->addSubview(nameLabel());
  view()->addSubview(extractLabel());
  view()->addSubview(pkgPathButton());
  view()->addSubview(selectPathButton());
  view()->addSubview(arrPkgPathImageView());
  view()->addSubview(arrselectPathImageView());
  view()->addSubview(extractLine_);
  view()->addSubview(pkgPathLine_);
  view()->addSubview(selectPathLine_);
}

void QKSelectExtractController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  // Frames are computed from the current bounds, so running this again after a size change is
  // enough to adapt the screen.
  placeSubviews();
}

void QKSelectExtractController::placeSubviews() {
  // The separator lines are made only in prepare(), so a null one means the subviews do not exist
  // yet and a layout pass has nothing to place.
  if (!extractLine_) return;
  const auto bounds = view()->bounds();
  const CGFloat width = bounds.width();
  // Centred: at a width of 375 the 70-point icon starts at 152.5. It ends at y 170, 12 points
  // above the name.
  iconImageView_->setFrame({width / 2 - 35, 100, 70, 70});
  const CGFloat nameHeight = nameLabel_->sizeThatFits({width - 100, 0}).height;
  nameLabel_->setFrame({50, 182, std::max<CGFloat>(0, width - 100), nameHeight});
  const CGFloat textHeight = extractLabel_->sizeThatFits({width - 30, 0}).height;
  // From here y runs down the screen, and each block starts where the previous one ended. With
  // name and text heights of 20 the label sits at 290, its line at 323.5, the first row at 337.5,
  // that row's line at 371 and the second row at 385.
  CGFloat y = 182 + nameHeight + 88;
  extractLabel_->setFrame({15, y, std::max<CGFloat>(0, width - 30), textHeight});
  y += textHeight + 13.5;
  extractLine_->setFrame({15, y, std::max<CGFloat>(0, width - 15), 0.5});
  // Both rows share this height, which never falls below 20 even if the label measures less.
  const CGFloat rowHeight = std::max<CGFloat>(textHeight, 20);
  y += 0.5 + 13.5;
  // Leaves room for the arrow: at a width of 375 the button is 331 wide and ends at 346, 8 points
  // before the arrow, which spans 354 to 360.
  pkgPathButton_->setFrame({15, y, std::max<CGFloat>(0, width - 15 - 15 - 6 - 8), rowHeight});
  // Subtracting half of the arrow's 11 points centres it on the row.
  arrPkgPathImageView_->setFrame({width - 15 - 6, y + rowHeight / 2 - 5.5, 6, 11});
  y += rowHeight + 13.5;
  pkgPathLine_->setFrame({15, y, std::max<CGFloat>(0, width - 15), 0.5});
  y += 0.5 + 13.5;
  selectPathButton_->setFrame({15, y, std::max<CGFloat>(0, width - 15 - 15 - 6 - 8), rowHeight});
  arrselectPathImageView_->setFrame({width - 15 - 6, y + rowHeight / 2 - 5.5, 6, 11});
  y += rowHeight + 13.5;
  selectPathLine_->setFrame({15, y, std::max<CGFloat>(0, width - 15), 0.5});
}

// The archive's model knows only its parent's path, so the folder's own model is fetched from the
// server before anything is reported.
void QKSelectExtractController::pkgPathButtonTaped() {
  if (!fileModel_) return;
  QKHUDHelper::showHUDLoadingInView(view());
  QKNetWork::FolderListing listing;
  listing.file.pathType = fileModel_->pathType;
  // Names the folder that holds the archive, so the reply's entry describes that folder:
  // "/docs/a.zip" asks for "/docs".
  listing.file.path = qk_archive_path::deletingLastPathComponent(fileModel_->filePath.value_or(""));
  listing.file.neid = fileModel_->neid;
  listing.file.from = static_cast<const std::string&>(fileModel_->from);
  listing.file.prefixNeid = fileModel_->prefix_neid;
  listing.isIncludeDel = false;
  listing.strType = "dir";
  listing.withSeed = false;
  listing.list = true;
  listing.limit = 10000;
  listing.offset = "0";
  listing.sortBy = "asc";
  listing.orderBy = "mtime";
  std::weak_ptr<QKSelectExtractController> weak = sharedAs<QKSelectExtractController>();
  // The request may outlive the screen; the weak reference lets a late reply end quietly instead
  // of touching a destroyed controller.
  userFacade()->metaDatawithPathTypeWithPath(listing, [weak](const std::shared_ptr<EntryResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    // Comes before the error check, so that a failed request also removes the loading indicator.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    // On failure the screen stays open and nothing is reported, so the row can be tapped again.
    if (!reply || reply->errorInfo) return;
    self->_handleSelectedExtractFileModel(QKFileListModel::convertFileListModelByEntry(reply->entry), true);
  });
}

void QKSelectExtractController::selectPathButtonTaped() {
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString("QKFileSelectionViewControllerProtocol");
  // The mediator returns a general screen, so the cast tests that it is a file chooser; if there
  // is none, the tap does nothing.
  auto chooser = std::dynamic_pointer_cast<QKFileSelectionViewControllerProtocol>(screen);
  if (!chooser) return;
  // Selection type and delegate are set before the chooser is presented, so it appears already
  // configured.
  chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChooseUnzipFolder);
  chooser->setDelegate(
      std::static_pointer_cast<QKFileSelectionViewControllerDelegate>(sharedAs<QKSelectExtractController>()));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
}

void QKSelectExtractController::fileSelectionViewControllerDidDismissedWithSelectedFileModel(
    QKFileSelectionViewControllerProtocol&, const FileModel& folder) {
  // Not animated here, unlike the path from the server reply.
  _handleSelectedExtractFileModel(folder, false);
}

void QKSelectExtractController::_handleSelectedExtractFileModel(const FileModel& folder, bool animated) {
  // Both routes may bring no folder; then the screen neither closes nor reports.
  if (!folder) return;
  std::weak_ptr<QKSelectExtractController> weak = sharedAs<QKSelectExtractController>();
  // The folder is captured by value, which keeps its model alive until the completion runs.
  naviPopBackAnimated(animated, [weak, folder] {
    auto self = weak.lock();
    if (!self) return;
    // The delegate is locked only now, so one that has gone away in the meantime is skipped.
    if (auto d = self->delegate_.lock()) d->selectExtractControllerDidDismissedWithSelectedFileModel(*self, folder);
  });
}

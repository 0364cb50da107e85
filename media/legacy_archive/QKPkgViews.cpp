/*
 * Draws the archive screen's own views: a loading bar, a percentage bar and the table cell for one
 * entry. The loading bar runs on a timer and so shows time passing, not work done, whereas the
 * percentage bar moves just when a number is passed to setPresent. The cell copies an entry into
 * its subviews and reports taps through a block, without changing the entry itself. The loading
 * view and the cell compute frames in layoutSubviews from stored state, so their other methods
 * update that state and ask for a layout.
 */
#include "media/legacy_archive/QKPkgViews.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "files/model/QKUnityFileIcons.h"
#include "foundation/ui/QKButtonClickRange.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "media/model/QKArchivePaths.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

QK_CLASS(QKPkgLoadingView, platform::UIView);
QK_CLASS(QKPkgProgressView, platform::UIView);
QK_CLASS(QKPkgPreviewCell, platform::UITableViewCell);

using platform::CGFloat;

namespace {

// Shared by the track and the fill so that their corners match. Clipping is what cuts an image to
// the rounded corners, as a corner radius alone does not.
void styleLegacyBar(platform::UIView& bar, platform::UIColor colour) {
  bar.setBackgroundColor(colour);
  bar.layer().setBorderWidth(1);
  bar.layer().setBorderColor(platform::UIColor::clearColor());
  bar.layer().setCornerRadius(4);
  bar.setClipsToBounds(true);
}

// The last path component is taken first so that a dot in a folder name does not count:
// "a.b/readme" gives an empty string, "x/Photo.JPG" gives "jpg" and "x.tar.gz" gives "gz". The
// lambda takes unsigned char because tolower is undefined for negative values.
std::string lowercaseExtension(const std::string& path) {
  const std::string name = qk_archive_path::lastPathComponent(path);
  const size_t dot = name.find_last_of('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Folders are marked by a numeric type of 0. An entry with no type, or with a type that is text
// such as "0", counts as a file.
bool isLegacyFolder(const QKPkgFileModel& file) {
  return file.type && file.type->is_number() && file.type->get<double>() == 0;
}

}  // namespace

QKPkgLoadingView::QKPkgLoadingView() {
  setBackgroundColor(platform::UIColor::whiteColor());
  const CGFloat width = platform::UIScreen::mainScreen().bounds().width() - 76;
  // A negative width must not reach the cast, where converting it to unsigned would be undefined.
  // A 390-point screen gives 314. The value is measured once, so layoutSubviews caps the fill to
  // the track's current width.
  maxValue_ = width > 0 ? static_cast<unsigned long>(width) : 0;
}

const std::shared_ptr<platform::UILabel>& QKPkgLoadingView::loadingLabel() {
  if (!loadingLabel_) {
    loadingLabel_ = std::make_shared<platform::UILabel>();
    loadingLabel_->setText(QKUnity::getLocalizedString(std::string("Extracting files from the archive, please wait...")));
    loadingLabel_->setFont(platform::UIFont::systemFontOfSize(17));
    loadingLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
    loadingLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    loadingLabel_->setNumberOfLines(0);
    loadingLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  }
  return loadingLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKPkgLoadingView::beginImageView() {
  if (!beginImageView_) {
    beginImageView_ = std::make_shared<platform::UIImageView>();
    styleLegacyBar(*beginImageView_, qk_colorWithRGB(0xE8EBEF));
  }
  return beginImageView_;
}

const std::shared_ptr<platform::UIImageView>& QKPkgLoadingView::leftImageView() {
  if (!leftImageView_) {
    leftImageView_ = std::make_shared<platform::UIImageView>();
    styleLegacyBar(*leftImageView_, qk_colorWithRGB(0x0A64FA));
  }
  return leftImageView_;
}

// Neither unhides the view nor resets progress_: a hidden view must be unhidden first, because
// startLoading stops at once on it, and the bar goes on from where it stood.
void QKPkgLoadingView::show() {
  prepare();
  placeSubviews();
  // One loop at a time: a second show while it runs would double its pace.
  if (!ticking_) startLoading();
}

// The order of adding is the drawing order, so the fill has to come after the track to lie on top
// of it.
void QKPkgLoadingView::prepare() {
  if (prepared_) return;
  prepared_ = true;
  addSubview(beginImageView());
  addSubview(leftImageView());
  addSubview(loadingLabel());
}

void QKPkgLoadingView::placeSubviews() {
  setNeedsLayout();
}

void QKPkgLoadingView::layoutSubviews() {
  // A layout pass can come before show(), when the lazily made subviews are still null.
  if (!prepared_) return;
  const auto bounds = this->bounds();
  const CGFloat centre = bounds.midY() - kAboveCentre;
  const CGFloat track = std::max<CGFloat>(0, bounds.width() - 2 * kInset);
  beginImageView_->setFrame({kInset, centre - kBarHeight / 2, track, kBarHeight});
  // The fill never passes the track's end.
  leftImageView_->setFrame({kInset, centre - kBarHeight / 2, std::min(fillWidth_, track), kBarHeight});
  // Measured at the full width so that the wrapped text gets the height of all its lines.
  const CGFloat text = loadingLabel_->sizeThatFits({bounds.width(), 0}).height;
  loadingLabel_->setFrame({0, centre + kBarHeight / 2 + 25, bounds.width(), text});
}

void QKPkgLoadingView::startLoading() {
  // A full bar, or one nobody sees, has nothing more to show.
  if (progress_ >= kStopAt || isHidden()) {
    ticking_ = false;
    return;
  }
  // Stays true between ticks, so a show() in the 100 ms gap leaves the pending tick to carry on.
  ticking_ = true;
  progress_ += 1;
  setPresent(progress_);
  // Held weakly: a view its owner has let go of ticks no more.
  std::weak_ptr<QKPkgLoadingView> weak = sharedAs<QKPkgLoadingView>();
  platform::DispatchQueue::main().after(std::chrono::milliseconds(100), [weak] {
    if (auto self = weak.lock()) self->startLoading();
  });
}

void QKPkgLoadingView::setPresent(unsigned long present) {
  // Multiplies before dividing to keep the integer precision: with maxValue_ 314, a present of 50
  // gives 157, while dividing 314 by 100 first would give 150.
  fillWidth_ = static_cast<CGFloat>(present * maxValue_ / 100);
  setNeedsLayout();
  layoutIfNeeded();
}

// One firing of the hiding timer: the first two count, the third hides.
void QKPkgLoadingView::hidingFiring(const std::weak_ptr<QKPkgLoadingView>& weak, int firings) {
  // Firing 0 runs at once, firing 1 after 500 ms and firing 2 after 1000 ms, so the view hides
  // about a second after hiden(). The waiting happens on a global queue, but the view itself is
  // touched on the main one.
  if (firings < 2) {
    platform::DispatchQueue::global().after(std::chrono::milliseconds(500),
                                            [weak, firings] { hidingFiring(weak, firings + 1); });
    return;
  }
  platform::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->setHidden(true);
  });
}

// Returns at once, and the bar keeps ticking until the view is really hidden. Nothing cancels the
// countdown: a show() made meanwhile is still followed by the hiding.
void QKPkgLoadingView::hiden() {
  std::weak_ptr<QKPkgLoadingView> weak = sharedAs<QKPkgLoadingView>();
  platform::DispatchQueue::global().async([weak] { hidingFiring(weak, 0); });
}

QKPkgProgressView::QKPkgProgressView(const platform::CGRect& frame) : platform::UIView(frame) {
  setBackgroundColor(platform::UIColor::clearColor());
  for (const auto& bar : {bgimg_, leftimg_}) {
    bar->layer().setBorderWidth(1);
    bar->layer().setBorderColor(platform::UIColor::clearColor());
    bar->setClipsToBounds(true);
  }
  // The track and the label are sized here from the initial frame; setPresent later resizes just
  // the fill. The label is added last so that the text stays above both bars.
  bgimg_->setFrame({0, 0, frame.width(), frame.height()});
  leftimg_->setFrame({0, 0, 0, frame.height()});
  presentlab_->setFrame(bgimg_->bounds());
  presentlab_->setTextAlignment(platform::NSTextAlignment::kCenter);
  presentlab_->setTextColor(platform::UIColor::whiteColor());
  presentlab_->setFont(platform::UIFont::systemFontOfSize(16));
  addSubview(bgimg_);
  addSubview(leftimg_);
  addSubview(presentlab_);
}

// The text prints present unchanged while the fill is scaled by maxValue_, so the two agree when
// maxValue_ is 100. With that maximum and a 200-point frame, 45 fills 90 points; anything above
// the maximum is capped at the full width.
void QKPkgProgressView::setPresent(unsigned long present) {
  presentlab_->setText(QKUnity::getLocalizedString(std::string("The file is being unzipped, please wait...")) +
                       std::to_string(present) + "%");
  // A bar without a positive maximum stays empty rather than dividing by 0.
  const double width = maxValue_ > 0 ? frame().width() / static_cast<double>(maxValue_) * static_cast<double>(present) : 0;
  leftimg_->setFrame({0, 0, std::min<double>(width, frame().width()), frame().height()});
}

QKPkgPreviewCell::QKPkgPreviewCell(platform::UITableViewCellStyle style, std::string reuseIdentifier)
    : platform::UITableViewCell(style, std::move(reuseIdentifier)) {
  // Must run before any layout, since it creates the button that layoutSubviews places.
  prepare();
  placeSubViews();
}

void QKPkgPreviewCell::prepare() {
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  iconImageView_->setClipsToBounds(true);
  fileNameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  fileNameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  fileNameLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  fileSizeLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  fileSizeLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  fileSizeLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  selectButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  selectButton_->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_unselect"), platform::UIControlStateNormal);
  selectButton_->setImage(QKImagePickerUtil::imageWithName("qk_image_picker_select"), platform::UIControlStateSelected);
  // Negative insets enlarge the touch area: the 22-point button answers within 62 by 62 points.
  setHitEdgeInsets(*selectButton_, {-20, -20, -20, -20});
  // The button dies with the cell.
  selectButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) { selectPkgFile(); },
                           platform::UIControlEventTouchUpInside);
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(fileNameLabel_);
  contentView()->addSubview(fileSizeLabel_);
  contentView()->addSubview(selectButton_);
}

void QKPkgPreviewCell::placeSubViews() {
  setNeedsLayout();
}

void QKPkgPreviewCell::layoutSubviews() {
  // The base class sizes the content view, so its bounds are read only after this call.
  platform::UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({21, bounds.midY() - 11, 22, 22});
  selectButton_->setFrame({bounds.width() - 20 - 22, bounds.midY() - 11, 22, 22});
  // The name runs from 65 to 15 points before the button: a 375-point content view puts the button
  // at 333 and leaves 253. A cell too narrow for that gets 0 instead of a negative width.
  const CGFloat nameWidth = std::max<CGFloat>(0, selectButton_->frame().minX() - 15 - 65);
  const CGFloat nameHeight = fileNameLabel_->sizeThatFits({nameWidth, 0}).height;
  // A folder's name is centred alone. The size label keeps its old frame here, which does not show
  // because updateCellWithAlbum hides it for folders.
  if (folderLayout_) {
    fileNameLabel_->setFrame({65, bounds.midY() - nameHeight / 2, nameWidth, nameHeight});
  } else {
    fileNameLabel_->setFrame({65, 15, nameWidth, nameHeight});
    const CGFloat sizeHeight = fileSizeLabel_->sizeThatFits({nameWidth, 0}).height;
    fileSizeLabel_->setFrame({65, 15 + nameHeight + 8, nameWidth, sizeHeight});
  }
}

// The order decides: images go first, and an extension accepted by is3DNumber ends at one of two
// icons without reaching getImageUrl. Otherwise a returned "doc" would become "doc_80", and no
// name or an empty one falls back to "other_80".
std::string QKPkgPreviewCell::iconNameForPath(const std::string& path) {
  const std::string extension = lowercaseExtension(path);
  if (QKUnity::isImageType(path)) return "pic_80";
  if (QKUnity::is3DNumber(extension)) return QKUnity::isSecondPath3DFile(path) ? "3d_80" : "other_80";
  auto icon = QKUnity::getImageUrl(extension);
  if (icon && !qk_isEmptyWithString(*icon)) return *icon + "_80";
  return "other_80";
}

void QKPkgPreviewCell::updateCellWithAlbum(const std::shared_ptr<QKPkgFileModel>& file) {
  // Stored before the null check, so a null entry also replaces the old one and a later tap
  // reports null, while the subviews keep their previous content.
  pkgFileModel_ = file;
  if (!file) return;
  const std::string path = file->path.value_or("");
  folderLayout_ = isLegacyFolder(*file);
  iconName_ = folderLayout_ ? "folder_expedite.png" : iconNameForPath(path);
  iconImageView_->setImage(platform::UIImage::imageNamed(iconName_));
  // Set for both cases, not just for folders, because a reused cell still has the last row's
  // setting.
  fileSizeLabel_->setHidden(folderLayout_);
  fileNameLabel_->setText(qk_archive_path::lastPathComponent(path));
  fileSizeLabel_->setText(QKUnity::fileSizeFormat(
      file->bytes ? std::optional<std::string>(std::to_string(*file->bytes)) : std::nullopt));
  // The tick comes from the entry, as the button's own state may belong to the row the cell showed
  // before.
  selectButton_->setSelected(file->isPkgSelected);
  setNeedsLayout();
}

void QKPkgPreviewCell::selectPkgFile() {
  // Flips the button alone. The block gets the new state and has to record it in the entry, or the
  // next fill of this cell will bring the old tick back.
  selectButton_->setSelected(!selectButton_->isSelected());
  if (selectPkgFileBlock_) selectPkgFileBlock_(selectButton_->isSelected(), pkgFileModel_);
}

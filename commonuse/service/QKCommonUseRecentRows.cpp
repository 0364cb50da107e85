/*
 * Fills and lays out two kinds of list row, one for a file or folder and one for a share link.
 * Both constructors create their subviews through lazy accessors, add them to the content view and
 * then place them. After that, updateCellWithObj remembers the record, fills the views if the
 * record's type fits, and forces a layout. Positions depend on the measured texts and, in the file
 * row, on which marks are hidden, so content has to be set before placement. The file row's height
 * is computed apart from any cell and stored on the record, whereas the link row's is fixed.
 */
#include "commonuse/service/QKCommonUseRecentRows.h"

#include <algorithm>
#include <vector>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKFileRowViews.h"
#include "ui/screens/QKImageViewHelper.h"

using namespace platform;

QK_CLASS(QKCommonUseRecentFileTableViewCell, QKSelectableTableViewCell);
QK_CLASS(QKCommonUseRecentDeliveryTableViewCell, QKSelectableTableViewCell);

namespace {

// The horizontal gap: before the icon, between icon and text, and between the marks on the bottom
// line.
constexpr CGFloat kRecentGap = 15;
constexpr CGFloat kRecentTopBottom = 12;
constexpr CGFloat kRecentIconSide = 35;
constexpr CGFloat kRecentMoreWidth = 45;
constexpr CGFloat kRecentMarkSide = 13;
constexpr double kRecentDeletedAlpha = 0.6;
const CGSize kRecentVirusButtonSize{26, 16};

// A missing text counts as false; a present one is judged by qk_boolValue.
bool recentTruthy(const std::optional<std::string>& text) { return text && qk_boolValue(*text); }

// Used both for showing the name and for measuring it in heightForCellWithObj. The two must go on
// sharing it, or the row's height would no longer match the text drawn in it.
std::shared_ptr<NSAttributedString> recentNameOf(const std::shared_ptr<QKFileListModel>& file) {
  return QKUtil::formatedFileAttributedStringWithFileModel(file, qk_fileRowNameFont(), kRecentVirusButtonSize);
}

}  // namespace

// The file row -------------------------------------------------------------------

QKCommonUseRecentFileTableViewCell::QKCommonUseRecentFileTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  // Calling the accessors here creates all eight views. placeSubViews has to come afterwards, as
  // it returns early while the "more" button doesn't exist.
  for (const std::shared_ptr<UIView>& view :
       std::vector<std::shared_ptr<UIView>>{iconImageView(), nameLabel(), createDateLabel(), sizeLabel(),
                                            versionLabel(), lockImageView(), moreButton(), protectImageView()}) {
    customContentView()->addSubview(view);
  }
  placeSubViews();
}

// Creates the view on the first call and returns the same one from then on; the other accessors
// follow this pattern.
const std::shared_ptr<UIImageView>& QKCommonUseRecentFileTableViewCell::iconImageView() {
  if (!iconImageView_) iconImageView_ = qk_imageView();
  return iconImageView_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentFileTableViewCell::nameLabel() {
  if (!nameLabel_) {
    // The limit of 3 lines must agree with the 3 passed to the measurement in
    // heightForCellWithObj.
    nameLabel_ = qk_fileRowNameLabel(3);
    nameLabel_->setContentMode(UIViewContentMode::TopLeft);
  }
  return nameLabel_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentFileTableViewCell::createDateLabel() {
  if (!createDateLabel_) qk_fileRowSmallStyle(*(createDateLabel_ = std::make_shared<UILabel>()));
  return createDateLabel_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentFileTableViewCell::sizeLabel() {
  if (!sizeLabel_) qk_fileRowSmallStyle(*(sizeLabel_ = std::make_shared<UILabel>()));
  return sizeLabel_;
}

const std::shared_ptr<QKBorderLabel>& QKCommonUseRecentFileTableViewCell::versionLabel() {
  if (!versionLabel_) versionLabel_ = qk_fileRowVersionLabel();
  return versionLabel_;
}

const std::shared_ptr<UIImageView>& QKCommonUseRecentFileTableViewCell::lockImageView() {
  // This is only the starting image; updateCellWithObj sets the image anew for each file, since
  // the same view also marks online editing.
  if (!lockImageView_) lockImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("icon_lock"));
  return lockImageView_;
}

const std::shared_ptr<UIImageView>& QKCommonUseRecentFileTableViewCell::protectImageView() {
  if (!protectImageView_) protectImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("filelist_protect"));
  return protectImageView_;
}

const std::shared_ptr<UIButton>& QKCommonUseRecentFileTableViewCell::moreButton() {
  // The row owns the button, so the action never outlives the row.
  if (!moreButton_) moreButton_ = qk_fileRowMoreButton([this](UIButton& button) { moreButtonTaped(button); });
  return moreButton_;
}

// The block is looked up at the moment of the tap, so it can be set or replaced after the button
// was made. Without a block a tap does nothing.
void QKCommonUseRecentFileTableViewCell::moreButtonTaped(UIButton& button) {
  if (moreButtonTapedBlock) moreButtonTapedBlock(button);
}

// An object that is no recent record is ignored entirely. A record of another type, or one without
// a file model, is stored in recentInfo_, but the views keep what they showed before.
void QKCommonUseRecentFileTableViewCell::updateCellWithObj(const ObjectPtr& object) {
  auto info = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(object);
  if (!info) return;
  recentInfo_ = info;
  auto file = info->fileModel;
  if (!file || info->type != QKCommonUseRecentInfo::kFileType) return;
  nameLabel()->setAttributedText(recentNameOf(file));
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView(),
                                            file, 40, 40);
  createDateLabel()->setText(QKUtil::formatedCreateTimeOfFileModel(file).value_or(""));
  const std::string size = QKUtil::formatedSizeOfFileModel(file).value_or("");
  sizeLabel()->setText(size);
  const bool deleted = file->isDeleted();
  // The label's text is set even when it is hidden; the layout goes by the hidden flag and then
  // gives the label neither width nor gap.
  sizeLabel()->setHidden(deleted || size.empty() || file->fileType() == "delivery");
  // A first version is not worth a mark: rev_index 1 shows nothing, 2 shows "v2". The else branch
  // is needed because a reused row may still show the version of another file.
  if (file->rev_index >= 2) {
    versionLabel()->setText("v" + std::to_string(file->rev_index));
    versionLabel()->setHidden(false);
  } else {
    versionLabel()->setText("");
    versionLabel()->setHidden(true);
  }
  // A missing status differs from the wanted value as well, so the mark is hidden for it.
  protectImageView()->setHidden(file->protection_status.get() != std::optional<std::string>("online_edit_only"));
  // Online editing takes precedence over an ordinary lock, as both share one view.
  if (recentTruthy(file->has_docs_lock.get())) {
    lockImageView()->setImage(UIImage::imageNamed("editing_online"));
    lockImageView()->setHidden(false);
  } else {
    // Puts the ordinary icon back, since the row may have shown the online one for an earlier
    // record.
    lockImageView()->setImage(UIImage::imageNamed("icon_lock"));
    const auto lock = file->lockUid();
    // No lock holder or an empty text hides the mark, while a number such as 25 shows it. The type
    // is tested first because the holder can be a number, which can't be read as a string.
    lockImageView()->setHidden(!lock || (lock->is_string() && lock->get<std::string>().empty()));
  }
  moreButton()->setHidden(deleted);
  // The full value is written back for files that aren't deleted, or a reused row would stay
  // faded.
  customContentView()->setAlpha(deleted ? kRecentDeletedAlpha : 1.0);
  // The new texts and hidden flags change where the marks go, so the frames are recomputed at once
  // and are valid when this method returns.
  setNeedsLayout();
  layoutIfNeeded();
}

// The pending load is cancelled before the image is cleared; otherwise a late result could put the
// previous file's icon into a row that already serves another record.
void QKCommonUseRecentFileTableViewCell::prepareForReuse() {
  QKSelectableTableViewCell::prepareForReuse();
  qk_cancelCurrentImageLoad(iconImageView());
  iconImageView()->setImage(nullptr);
}

// Works upwards from the bottom: the time line is placed first and the name gets the room left
// above it. In a row of 375 by 64 the text starts at 65 and is 375 - 65 - 45 = 265 wide; a time
// line of 16 starts at 64 - 12 - 16 = 36, which leaves the name 24.
void QKCommonUseRecentFileTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  if (!moreButton_) return;  // the base lays out before the row's views exist
  const CGRect bounds = customContentView()->bounds();
  const CGFloat width = bounds.width();
  const CGFloat height = bounds.height();
  moreButton()->setFrame({width - kRecentMoreWidth, 0, kRecentMoreWidth, height});
  iconImageView()->setFrame({kRecentGap, (height - kRecentIconSide) / 2, kRecentIconSide, kRecentIconSide});
  const CGFloat left = kRecentGap + kRecentIconSide + kRecentGap;
  // The lower bound of 0 keeps widths from going negative while the content view has no size yet.
  const CGFloat textWidth = std::max<CGFloat>(0, width - left - kRecentMoreWidth);
  const auto dateSize = createDateLabel()->sizeThatFits({textWidth, 0});
  const CGFloat dateHeight = std::max<CGFloat>(dateSize.height, 16);
  const CGFloat dateTop = height - kRecentTopBottom - dateHeight;
  createDateLabel()->setFrame({left, dateTop, std::min(dateSize.width, textWidth), dateHeight});
  const CGFloat nameRoom = std::max<CGFloat>(0, dateTop - kRecentTopBottom);
  const auto nameSize = nameLabel()->sizeThatFits({textWidth, nameRoom});
  nameLabel()->setFrame({left, kRecentTopBottom, textWidth, std::min(nameSize.height, nameRoom)});
  // The visible marks follow the time in one line, 15 apart.
  const CGFloat middle = dateTop + dateHeight / 2;
  CGFloat x = createDateLabel()->frame().maxX();
  // Hidden marks use up neither width nor gap. If the time ends at 165 and the size is 40 wide,
  // the size goes to 180 and the version to 220 + 15 = 235; with the size hidden, the version
  // moves up to 180. The calls below therefore fix the order of the marks. onBottom aligns a view
  // with the lower edge of the time line, the others are centred on it.
  auto chain = [&](UIView& view, CGSize size, bool onBottom) {
    if (view.isHidden()) return;
    x += kRecentGap;
    view.setFrame({x, onBottom ? height - kRecentTopBottom - size.height : middle - size.height / 2, size.width,
                   size.height});
    x += size.width;
  };
  const auto sizeSize = sizeLabel()->sizeThatFits({textWidth, 0});
  chain(*sizeLabel(), {sizeSize.width, std::max<CGFloat>(sizeSize.height, 16)}, true);
  chain(*versionLabel(), versionLabel()->sizeThatFits({textWidth, 0}), false);
  chain(*protectImageView(), {12.5, 15.5}, false);
  chain(*lockImageView(), {kRecentMarkSide, kRecentMarkSide}, false);
}

// Needs no cell, so it takes the text width from the screen, with the same gaps, icon and button
// widths that placeSubViews subtracts. The two have to be changed together.
CGFloat QKCommonUseRecentFileTableViewCell::heightForCellWithObj(const ObjectPtr& object) {
  auto info = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(object);
  if (!info) return 0;
  // 0 means not measured yet. A computed height is at least 64, so it can't be mistaken for that,
  // and once stored it is returned without looking at the name again.
  if (double cached = qk_heightOfCell(*info); cached > 0) return cached;
  const CGFloat width = UIScreen::mainScreen().bounds().width() - kRecentGap - kRecentIconSide - kRecentGap -
                        kRecentMoreWidth;
  // Stays 0 when there is no file model or the name is empty, and the row then gets the minimum
  // height.
  CGFloat textHeight = 0;
  if (auto name = info->fileModel ? recentNameOf(info->fileModel) : nullptr; name && !name->string().empty())
    textHeight = qk_sizeConstrainedToSize(*name, {width, 0}, qk_fileRowNameFont(), 3).height;
  // The fixed parts add up to 47, so the minimum of 64 holds for a text up to 17 high; a text 42
  // high gives 89.
  const double height = std::max<double>(textHeight + 12 + 10 + 13 + 12, kMinimumHeight);
  qk_setHeightOfCell(*info, height);
  return height;
}

// The share-link row ----------------------------------------------------------------

QKCommonUseRecentDeliveryTableViewCell::QKCommonUseRecentDeliveryTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  // As in the file row, the button must exist before placeSubViews is called.
  for (const std::shared_ptr<UIView>& view : std::vector<std::shared_ptr<UIView>>{
           iconImageView(), nameLabel(), createDateLabel(), fromLabel(), moreButton()}) {
    customContentView()->addSubview(view);
  }
  placeSubViews();
}

const std::shared_ptr<UIImageView>& QKCommonUseRecentDeliveryTableViewCell::iconImageView() {
  if (!iconImageView_) {
    // The icon is the same for every link, so updateCellWithObj never touches it. Its image fills
    // the square, and clipping cuts off what would stick out.
    iconImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("delivery_80"));
    iconImageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    iconImageView_->setClipsToBounds(true);
  }
  return iconImageView_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentDeliveryTableViewCell::nameLabel() {
  if (!nameLabel_) nameLabel_ = qk_fileRowNameLabel(1);
  return nameLabel_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentDeliveryTableViewCell::createDateLabel() {
  if (!createDateLabel_) qk_fileRowSmallStyle(*(createDateLabel_ = std::make_shared<UILabel>()));
  return createDateLabel_;
}

const std::shared_ptr<UILabel>& QKCommonUseRecentDeliveryTableViewCell::fromLabel() {
  if (!fromLabel_) {
    qk_fileRowSmallStyle(*(fromLabel_ = std::make_shared<UILabel>()));
    fromLabel_->setTextAlignment(NSTextAlignment::kLeft);
  }
  return fromLabel_;
}

const std::shared_ptr<UIButton>& QKCommonUseRecentDeliveryTableViewCell::moreButton() {
  if (!moreButton_) moreButton_ = qk_fileRowMoreButton([this](UIButton& button) { moreButtonTaped(button); });
  return moreButton_;
}

void QKCommonUseRecentDeliveryTableViewCell::moreButtonTaped(UIButton& button) {
  if (moreButtonTapedBlock) moreButtonTapedBlock(button);
}

// Stores any recent record, but changes the views only for a share link. Missing values become
// empty texts, so nothing of the previous link stays behind in a reused row.
void QKCommonUseRecentDeliveryTableViewCell::updateCellWithObj(const ObjectPtr& object) {
  auto info = std::dynamic_pointer_cast<QKCommonUseRecentInfo>(object);
  if (!info) return;
  recentInfo_ = info;
  if (info->type != QKCommonUseRecentInfo::kShareLinkType) return;
  nameLabel()->setText(info->deliveryFileName.value_or(""));
  createDateLabel()->setText(info->createTime ? qk_stringWithFormat(*info->createTime, "yyyy-MM-dd HH:mm") : "");
  std::string sharer = QKUnity::getLocalizedString("%@ Shared");
  // The placeholder may stand anywhere in the translation; a translation without it is shown
  // unchanged.
  if (auto at = sharer.find("%@"); at != std::string::npos) sharer.replace(at, 2, info->deliveryCreatorName.value_or(""));
  // Shortening comes after the name is inserted and cuts from the front, so the end of the whole
  // phrase survives. Where the translation puts the name last, the words before it are lost first.
  fromLabel()->setText(qk_truncatingHeadWithMaxLength(sharer, kSharerLimit));
  setNeedsLayout();
  layoutIfNeeded();
}

void QKCommonUseRecentDeliveryTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  // Until the constructor has created the button there is nothing to place.
  if (!moreButton_) return;
  const CGRect bounds = customContentView()->bounds();
  const CGFloat width = bounds.width();
  const CGFloat height = bounds.height();
  moreButton()->setFrame({width - kRecentMoreWidth, 0, kRecentMoreWidth, height});
  iconImageView()->setFrame({kRecentGap, (height - kRecentIconSide) / 2, kRecentIconSide, kRecentIconSide});
  const CGFloat left = kRecentGap + kRecentIconSide + kRecentGap;
  const CGFloat textWidth = std::max<CGFloat>(0, width - left - kRecentMoreWidth);
  nameLabel()->setFrame({left, kRecentTopBottom, textWidth, 21});
  // The time keeps its width; the sharer gives way.
  const auto dateSize = createDateLabel()->sizeThatFits({textWidth, 0});
  const CGFloat lineHeight = std::max<CGFloat>(dateSize.height, 16);
  const CGFloat top = height - kRecentTopBottom - lineHeight;
  // The time may take the full text width, but no more.
  const CGFloat dateWidth = std::min(dateSize.width, textWidth);
  createDateLabel()->setFrame({left, top, dateWidth, lineHeight});
  const CGFloat fromLeft = left + dateWidth + 10;
  // In a row 375 wide with a time 110 wide, the sharer starts at 65 + 110 + 10 = 185 and gets 375
  // - 45 - 185 = 145. When the time leaves no room, the width becomes 0 instead of negative.
  fromLabel()->setFrame({fromLeft, top, std::max<CGFloat>(0, width - kRecentMoreWidth - fromLeft), lineHeight});
}

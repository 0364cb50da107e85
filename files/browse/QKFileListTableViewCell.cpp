#include "files/browse/QKFileListTableViewCell.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKFileRowViews.h"
#include "ui/screens/QKImageViewHelper.h"

using namespace platform;

QK_CLASS(QKFileListTableViewCell, QKSelectableTableViewCell);

namespace {

constexpr CGFloat kGap = 15;
constexpr CGFloat kTopBottom = 12;
constexpr CGFloat kMarkSide = 13;
constexpr double kPublicDimmedAlpha = 0.6;
constexpr double kPrivateDimmedAlpha = 0.4;
const CGSize kVirusButtonSize{26, 16};

bool truthy(const std::optional<std::string>& text) {
  if (!text) return false;
  std::string lower;
  for (char c : *text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "1" || lower == "true" || lower == "yes";
}

std::shared_ptr<NSAttributedString> nameOf(const QKFileListTableViewCell::FileRecord& file,
                                           bool withVirusMark) {
  return withVirusMark
             ? QKUtil::formatedFileAttributedStringWithFileModel(file, qk_fileRowNameFont(), kVirusButtonSize)
             : QKUtil::formatedFileAttributedStringWithFileModel(file, qk_fileRowNameFont());
}

}  // namespace

QKFileListTableViewCell::QKFileListTableViewCell(std::shared_ptr<const QKUserContext> context,
                                                 UITableViewCellStyle style,
                                                 std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  prepare();
  placeSubViews();
}

void QKFileListTableViewCell::prepare() {
  auto& content = *customContentView();
  for (const std::shared_ptr<UIView>& view :
       std::vector<std::shared_ptr<UIView>>{iconImageView(), nameLabel(), createDateLabel(),
                                            sizeLabel(), versionLabel(), lockImageView(),
                                            sharePersonLabel(), moreButton()}) {
    content.addSubview(view);
  }
  qkm_callEdition(&QKFileListTableViewCell::prepareVersionPrivate,
                  &QKFileListTableViewCell::prepareVersionPublic, *this);
}

void QKFileListTableViewCell::prepareVersionPublic(QKFileListTableViewCell&) {}

void QKFileListTableViewCell::prepareVersionPrivate(QKFileListTableViewCell& cell) {
  cell.customContentView()->addSubview(cell.protectImageView());
}

// Views ----------------------------------------------------------------------------------

const std::shared_ptr<UIImageView>& QKFileListTableViewCell::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = qk_imageViewWithRunloopMode(kNSDefaultRunLoopMode);
    iconImageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    iconImageView_->setClipsToBounds(true);
  }
  return iconImageView_;
}

const std::shared_ptr<UILabel>& QKFileListTableViewCell::nameLabel() {
  if (!nameLabel_) nameLabel_ = qk_fileRowNameLabel(3);
  return nameLabel_;
}

const std::shared_ptr<UILabel>& QKFileListTableViewCell::createDateLabel() {
  if (!createDateLabel_) qk_fileRowSmallStyle(*(createDateLabel_ = std::make_shared<UILabel>()));
  return createDateLabel_;
}

const std::shared_ptr<UILabel>& QKFileListTableViewCell::sizeLabel() {
  if (!sizeLabel_) qk_fileRowSmallStyle(*(sizeLabel_ = std::make_shared<UILabel>()));
  return sizeLabel_;
}

const std::shared_ptr<UILabel>& QKFileListTableViewCell::sharePersonLabel() {
  if (!sharePersonLabel_) {
    qk_fileRowSmallStyle(*(sharePersonLabel_ = std::make_shared<UILabel>()));
    sharePersonLabel_->setHidden(true);
  }
  return sharePersonLabel_;
}

const std::shared_ptr<QKBorderLabel>& QKFileListTableViewCell::versionLabel() {
  if (!versionLabel_) versionLabel_ = qk_fileRowVersionLabel();
  return versionLabel_;
}

const std::shared_ptr<UIImageView>& QKFileListTableViewCell::lockImageView() {
  if (!lockImageView_) lockImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("icon_lock"));
  return lockImageView_;
}

const std::shared_ptr<UIImageView>& QKFileListTableViewCell::protectImageView() {
  if (!protectImageView_)
    protectImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("filelist_protect"));
  return protectImageView_;
}

const std::shared_ptr<UIImageView>& QKFileListTableViewCell::editOnlineImageView() {
  if (!editOnlineImageView_) {
    editOnlineImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("online_edit_lock"));
    customContentView()->addSubview(editOnlineImageView_);
  }
  return editOnlineImageView_;
}

const std::shared_ptr<UIButton>& QKFileListTableViewCell::moreButton() {
  // The row owns the button, so the action never outlives the row.
  if (!moreButton_) moreButton_ = qk_fileRowMoreButton([this](UIButton& button) { moreButtonTaped(button); });
  return moreButton_;
}

void QKFileListTableViewCell::moreButtonTaped(UIButton& button) {
  if (moreButtonTapedBlock_) moreButtonTapedBlock_(button);
}

bool QKFileListTableViewCell::performSecondaryClick() {
  if (!moreButtonTapedBlock_ || !moreButton_ || !moreButton_->superview() || moreButton_->isHidden() ||
      !moreButton_->isEnabled())
    return false;
  moreButtonTaped(*moreButton_);
  return true;
}

// Filling -------------------------------------------------------------------------------

void QKFileListTableViewCell::updateCellWithObj(const ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!file) return;
  fileModel_ = file;
  qkm_callEdition(&QKFileListTableViewCell::updateCellWithObjVersionPrivate,
                  &QKFileListTableViewCell::updateCellWithObjVersionPublic, *this, file);
  // The chain behind the time follows the new visibility at once.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKFileListTableViewCell::updateCommon(const FileRecord& file, bool withVirusMark) {
  nameLabel()->setAttributedText(nameOf(file, withVirusMark));
  moreButton()->setHidden(false);
  sharePersonLabel()->setHidden(true);
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView(),
                                            file, kIconSide, kIconSide);
  createDateLabel()->setText(QKUtil::formatedCreateTimeOfFileModel(file).value_or(""));
  sizeLabel()->setText(QKUtil::formatedSizeOfFileModel(file).value_or(""));
  sizeLabel()->setHidden(sizeLabel()->text().empty());
  if (file->rev_index < 2) {
    versionLabel()->setText("");
    versionLabel()->setHidden(true);
  } else {
    versionLabel()->setText("v" + std::to_string(file->rev_index));
    versionLabel()->setHidden(false);
  }
}

void QKFileListTableViewCell::updateCellWithObjVersionPublic(QKFileListTableViewCell& cell,
                                                             FileRecord file) {
  cell.updateCommon(file, true);
  const bool docsLock = truthy(file->has_docs_lock.get());
  cell.lockImageView()->setHidden(!(file->lockUid().has_value() || docsLock));
  cell.lockImageView()->setImage(UIImage::imageNamed(docsLock ? "editing_online" : "icon_lock"));
  const bool deleted = file->isDeleted();
  if (deleted) cell.sizeLabel()->setHidden(true);
  cell.moreButton()->setHidden(deleted);
  cell.customContentView()->setAlpha(deleted ? kPublicDimmedAlpha : 1.0);
}

void QKFileListTableViewCell::updateCellWithObjVersionPrivate(QKFileListTableViewCell& cell,
                                                              FileRecord file) {
  cell.updateCommon(file, false);
  cell.protectImageView()->setHidden(file->protection_status.get() != std::optional<std::string>("online_edit_only"));
  cell.lockImageView()->setImage(UIImage::imageNamed("icon_lock"));
  cell.lockImageView()->setHidden(!file->lockUid().has_value());
  cell.editOnlineImageView()->setHidden(!file->isCloudEdit.get());
  const bool dimmed = file->isDeleted() || file->isOutOfShared();
  if (dimmed) cell.sizeLabel()->setHidden(true);
  const double alpha = dimmed ? kPrivateDimmedAlpha : 1.0;
  cell.nameLabel()->setAlpha(alpha);
  cell.createDateLabel()->setAlpha(alpha);
  cell.iconImageView()->setAlpha(alpha);
}

void QKFileListTableViewCell::prepareForReuse() {
  QKSelectableTableViewCell::prepareForReuse();
  // A late thumbnail of the former record must not land in this row.
  qk_cancelCurrentImageLoad(iconImageView());
  iconImageView()->setImage(nullptr);
}

// Layout --------------------------------------------------------------------------------

void QKFileListTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  // The base constructor lays out before this row has made its views.
  if (!moreButton_) return;
  qkm_callEdition(&QKFileListTableViewCell::placeSubViewsVersionPrivate,
                  &QKFileListTableViewCell::placeSubViewsVersionPublic, *this);
}

void QKFileListTableViewCell::placeSubViewsVersionPublic(QKFileListTableViewCell& cell) {
  cell.moreButton()->setEnabled(!cell.isSelecting());
  cell.placeCommon(false);
}

void QKFileListTableViewCell::placeSubViewsVersionPrivate(QKFileListTableViewCell& cell) {
  cell.moreButton()->setEnabled(true);
  cell.placeCommon(true);
}

void QKFileListTableViewCell::placeCommon(bool withPrivateMarks) {
  const CGRect bounds = customContentView()->bounds();
  const CGFloat width = bounds.width();
  const CGFloat height = bounds.height();
  moreButton()->setFrame({width - kMoreButtonWidth, 0, kMoreButtonWidth, height});
  iconImageView()->setFrame({kGap, (height - kIconSide) / 2, kIconSide, kIconSide});
  const CGFloat textLeft = kGap + kIconSide + kGap;
  const CGFloat textWidth = std::max<CGFloat>(0, width - textLeft - kMoreButtonWidth);

  auto dateSize = createDateLabel()->sizeThatFits({textWidth, 0});
  const CGFloat dateHeight = std::max<CGFloat>(dateSize.height, 16);
  const CGFloat dateTop = height - kTopBottom - dateHeight;
  createDateLabel()->setFrame({textLeft, dateTop, std::min(dateSize.width, textWidth), dateHeight});
  const CGFloat nameHeight = std::max<CGFloat>(0, dateTop - kTopBottom);
  auto nameSize = nameLabel()->sizeThatFits({textWidth, nameHeight});
  nameLabel()->setFrame({textLeft, kTopBottom, textWidth, std::min(nameSize.height, nameHeight)});

  // Each visible item starts 15 points behind the one before; hidden ones
  // take no place.
  const CGFloat dateMid = dateTop + dateHeight / 2;
  CGFloat x = createDateLabel()->frame().maxX();
  auto chain = [&](UIView& view, CGSize size, bool onBottomLine) {
    if (view.isHidden()) return;
    x += kGap;
    const CGFloat top = onBottomLine ? height - kTopBottom - size.height : dateMid - size.height / 2;
    view.setFrame({x, top, size.width, size.height});
    x += size.width;
  };
  auto sizeSize = sizeLabel()->sizeThatFits({textWidth, 0});
  chain(*sizeLabel(), {sizeSize.width, std::max<CGFloat>(sizeSize.height, 16)}, true);
  chain(*versionLabel(), versionLabel()->sizeThatFits({textWidth, 0}), false);
  if (withPrivateMarks) chain(*protectImageView(), {12.5, 15.5}, false);
  chain(*lockImageView(), {kMarkSide, kMarkSide}, false);
  if (withPrivateMarks) chain(*editOnlineImageView(), {kMarkSide, kMarkSide}, false);
}

// Height --------------------------------------------------------------------------------

CGFloat QKFileListTableViewCell::heightForCellWithObj(const ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!file) return 0;
  return qkm_callEdition(&QKFileListTableViewCell::heightForCellWithObjVersionPrivate,
                         &QKFileListTableViewCell::heightForCellWithObjVersionPublic, file)
      .value_or(0);
}

double QKFileListTableViewCell::measuredHeight(const FileRecord& file, bool withVirusMark) {
  if (double cached = qk_heightOfCell(*file); cached > 0) return cached;
  const CGFloat width = UIScreen::mainScreen().bounds().width() - 110;
  CGFloat textHeight = 0;
  if (auto name = nameOf(file, withVirusMark); name && !name->string().empty()) {
    textHeight = qk_sizeConstrainedToSize(*name, {width, 0}, qk_fileRowNameFont(), 3).height;
  }
  const double height = std::max<double>(textHeight + 47, kMinimumHeight);
  qk_setHeightOfCell(*file, height);
  return height;
}

double QKFileListTableViewCell::heightForCellWithObjVersionPublic(FileRecord file) {
  return measuredHeight(file, true);
}

double QKFileListTableViewCell::heightForCellWithObjVersionPrivate(FileRecord file) {
  return measuredHeight(file, false);
}

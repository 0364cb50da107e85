#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"

#include <algorithm>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"

QK_CLASS(QKTransmissionUploadedTableViewCell, QKSelectableTableViewCell);
QK_CLASS(QKTransmissionDownloadedTableViewCell, QKSelectableTableViewCell);

namespace {

using namespace QKTransmissionListLook;

std::shared_ptr<platform::UIImageView> makeIconView() {
  auto view = std::make_shared<platform::UIImageView>();
  view->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  view->setClipsToBounds(true);
  return view;
}

std::shared_ptr<platform::UILabel> makeNameLabel() {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(17));
  label->setTextColor(qk_colorWithRGB(kNameColour));
  label->setNumberOfLines(1);
  label->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  return label;
}

std::shared_ptr<platform::UILabel> makeSmallLabel() {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(13));
  label->setTextColor(qk_colorWithRGB(kGreyText));
  return label;
}

void showName(platform::UILabel& label, const std::shared_ptr<QKFileListModel>& model) {
  label.setAttributedText(QKUtil::formatedFileAttributedStringWithFileModel(
      model, platform::UIFont::systemFontOfSize(17), platform::CGSize{26, 16}));
}

double labelHeight(const platform::UILabel& label) { return label.sizeThatFits({}).height; }

}  // namespace

QKTransmissionUploadedTableViewCell::QKTransmissionUploadedTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string identifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(identifier)) {
  iconImageView_ = makeIconView();
  nameLabel_ = makeNameLabel();
  targetLabel_ = std::make_shared<QKTapRangeLabel>();
  targetLabel_->setNumberOfLines(1);
  targetLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  targetLabel_->setTextColor(qk_colorWithRGB(kGreyText));
  targetLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  customContentView()->addSubview(iconImageView_);
  customContentView()->addSubview(nameLabel_);
  customContentView()->addSubview(targetLabel_);
}

std::shared_ptr<platform::NSAttributedString> QKTransmissionUploadedTableViewCell::targetDirAttributedStringWithFileModel(
    const QKFileListModel& model) {
  const std::string folder = QKFilePathText::deletingLastComponent(model.filePath.value_or(""));
  const std::string place = QKUnity::getLocalizedString(model.pathType.value_or("")) + folder;
  auto font = platform::UIFont::systemFontOfSize(13);
  auto text = platform::NSMutableAttributedString::make(
      QKUnity::getLocalizedString("upload to:"), platform::NSAttributes::text(font, qk_colorWithRGB(kGreyText)));
  text->appendAttributedString(
      platform::NSAttributedString(place, platform::NSAttributes::text(font, qk_colorWithRGB(kBlueText))));
  return text;
}

void QKTransmissionUploadedTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!model) return;
  fileModel_ = model;
  showName(*nameLabel_, model);
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            model, 35, 35);
  auto text = targetDirAttributedStringWithFileModel(*model);
  targetLabel_->setAttributedText(text);
  const size_t prefix = platform::utf16Length(QKUnity::getLocalizedString("upload to:"));
  targetLabel_->removeAllTapRanges();
  std::weak_ptr<QKTransmissionUploadedTableViewCell> weak =
      std::dynamic_pointer_cast<QKTransmissionUploadedTableViewCell>(shared_from_this());
  targetLabel_->addTapRange({prefix, text->length() - prefix}, [weak](platform::NSRange) {
    auto self = weak.lock();
    if (self && self->targetDirPathTapedBlock_) self->targetDirPathTapedBlock_(self->fileModel_);
  });
  setNeedsLayout();
  layoutIfNeeded();
}

void QKTransmissionUploadedTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  if (!targetLabel_) return;  // the base lays out before this row has its views
  const platform::CGRect area = customContentView()->bounds();
  const double w = area.width(), h = area.height();
  iconImageView_->setFrame({15, (h - 35) / 2, 35, 35});
  const double left = 15 + 35 + 15;
  const double width = std::max(0.0, w - 15 - left);
  nameLabel_->setFrame({left, 15, width, labelHeight(*nameLabel_)});
  const double target = labelHeight(*targetLabel_);
  targetLabel_->setFrame({left, h - 15 - target, width, target});
}

QKTransmissionDownloadedTableViewCell::QKTransmissionDownloadedTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string identifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(identifier)) {
  iconImageView_ = makeIconView();
  nameLabel_ = makeNameLabel();
  createDateLabel_ = makeSmallLabel();
  sizeLabel_ = makeSmallLabel();
  moreButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  moreButton_->setImage(platform::UIImage::imageNamed("qk_filelist_more"), platform::UIControlStateNormal);
  moreButton_->addAction(
      [this](platform::UIControl& sender, const platform::UIEvent*) {
        moreButtonTaped(static_cast<platform::UIButton&>(sender));
      },
      platform::UIControlEventTouchUpInside);
  for (const auto& view : {std::static_pointer_cast<platform::UIView>(iconImageView_),
                           std::static_pointer_cast<platform::UIView>(nameLabel_),
                           std::static_pointer_cast<platform::UIView>(createDateLabel_),
                           std::static_pointer_cast<platform::UIView>(sizeLabel_),
                           std::static_pointer_cast<platform::UIView>(moreButton_)})
    customContentView()->addSubview(view);
}

void QKTransmissionDownloadedTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto model = std::dynamic_pointer_cast<QKFileListModel>(object);
  if (!model) return;
  showName(*nameLabel_, model);
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            model, 35, 35);
  createDateLabel_->setText(QKUtil::formatedCreateTimeOfFileModel(model).value_or(""));
  const std::string size = QKUtil::formatedSizeOfFileModel(model).value_or("");
  sizeLabel_->setHidden(size.empty());
  sizeLabel_->setText(size);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKTransmissionDownloadedTableViewCell::moreButtonTaped(platform::UIButton& button) {
  if (moreButtonTapedBlock_) moreButtonTapedBlock_(button);
}

void QKTransmissionDownloadedTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  if (!moreButton_) return;  // the base lays out before this row has its views
  const platform::CGRect area = customContentView()->bounds();
  const double w = area.width(), h = area.height();
  iconImageView_->setFrame({15, (h - 35) / 2, 35, 35});
  moreButton_->setFrame({w - 45, 0, 45, h});
  const double left = 15 + 35 + 15;
  const double right = moreButton_->frame().minX() - 15;
  nameLabel_->setFrame({left, 15, std::max(0.0, right - left), labelHeight(*nameLabel_)});
  const platform::CGSize date = createDateLabel_->sizeThatFits({});
  createDateLabel_->setFrame({left, h - 15 - date.height, date.width, date.height});
  const platform::CGSize size = sizeLabel_->sizeThatFits({});
  const double sizeLeft = createDateLabel_->frame().maxX() + 15;
  sizeLabel_->setFrame({sizeLeft, createDateLabel_->frame().midY() - size.height / 2,
                        std::min(size.width, std::max(0.0, right - sizeLeft)), size.height});
}

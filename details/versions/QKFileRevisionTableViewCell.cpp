/*
 * Builds and lays out the table rows that show one stored version of a file, in a public cloud and
 * a private deployment form. Each constructor has makeCommonViews create the shared views and then
 * puts them into the content view. updateCellWithFileModel copies the record's texts into the
 * labels, hides what does not apply and asks for a layout pass. Layout goes through
 * placeCommonViews, which measures those texts and reads the hidden flags, so both have to be set
 * before it runs. The two rows differ in spacing and in which label the divider follows.
 */
#include "details/versions/QKFileRevisionTableViewCell.h"

#include <algorithm>

#include "app/config/QKAppStyle.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityFileIcons.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKFileRevisionTableViewCell, platform::SwipeTableCell);
QK_CLASS(QKFileRevisionTableViewCellVersionPrivate, QKBaseSwipTableViewCell);

using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UIView;

namespace revision_row {
namespace {

constexpr double kBadgeSide = 34;
constexpr double kMoreSide = 45;
// Keeps a long user name from pushing the divider and the tag off the row.
constexpr double kOperationMaxWidth = 125;

// Takes channels from 0 to 255. The divisor is 255.0 because an integer division would turn
// everything below 255 into 0; 146 becomes about 0.57.
UIColor rowColor(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

std::shared_ptr<UILabel> rowLabel(double size, UIColor color) {
  auto label = std::make_shared<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(color);
  label->setTextAlignment(platform::NSTextAlignment::kLeft);
  return label;
}

// Measures the text as a single line: 10000 is far wider than a row, so the result can exceed the
// room there and a caller that needs a limit applies it itself.
double textWidth(const UILabel& label) {
  return qk_widthWithFont(label.text(), label.font(), {10000, label.font()->lineHeight()});
}

// A missing image counts as 0 by 0, which leaves the marker's size to its word alone.
platform::CGSize imageSize(const UIImageView& view) {
  return view.image() ? view.image()->size() : platform::CGSize{0, 0};
}

// The badge's capitals: version texts are ASCII ("v12" reads "V12").
std::string capitals(std::string text) {
  for (char& c : text) {
    // Only the bytes a to z move, so digits and the bytes of multi-byte UTF-8 characters pass
    // unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace
}  // namespace revision_row

using namespace revision_row;

// Both rows ---------------------------------------------------------------------------

void QKFileRevisionRowParts::moreButtonTaped() {
  // Calling an empty std::function throws std::bad_function_call, so a row without a block ignores
  // the tap.
  if (moreButtonTapedBlock_) moreButtonTapedBlock_();
}

// Has to run before anything else uses the shared views: their pointers are null until then, and
// the constructors and placeCommonViews dereference them directly.
void QKFileRevisionRowParts::makeCommonViews(double nameSize) {
  iconVersionLabel_ = rowLabel(12, UIColor::whiteColor());
  iconVersionLabel_->setBackgroundColor(rowColor(146, 156, 169));
  iconVersionLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  iconVersionLabel_->layer().setCornerRadius(5);
  iconVersionLabel_->setClipsToBounds(true);
  nameLabel_ = rowLabel(nameSize, rowColor(5, 15, 40));
  nameLabel_->setContentCompressionResistancePriority(250, true);
  currentVersionImageView_ =
      std::make_shared<UIImageView>(UIImage::imageNamed("qk_current_version"));
  flagLabel_ = rowLabel(10, rowColor(255, 156, 0));
  flagLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  flagLabel_->setText(QKUnity::getLocalizedString(std::string("current")));
  flagLabel_->sizeToFit();
  // The marker's light badge grows with its word.
  currentVersionImageView_->setBackgroundColor(rowColor(255, 243, 224));
  currentVersionImageView_->layer().setCornerRadius(3);
  currentVersionImageView_->setClipsToBounds(true);
  // The word is a child of its badge, so hiding or moving the badge takes the word along. That is
  // why the constructors do not add flagLabel_ to the content view.
  currentVersionImageView_->addSubview(flagLabel_);
  operationStateLabel_ = rowLabel(12, rowColor(77, 83, 101));
  dividerView_ = std::make_shared<UIView>();
  dividerView_->setBackgroundColor(rowColor(232, 235, 239));
  verTagImageView_ = std::make_shared<UIImageView>(UIImage::imageNamed("qk_version_tag"));
  // The tag's shape spans its text, whatever the artwork's own size.
  verTagImageView_->setContentMode(platform::UIViewContentMode::ScaleToFill);
  verTagImageView_->setBackgroundColor(rowColor(232, 241, 254));
  verTagImageView_->layer().setCornerRadius(2);
  verTagImageView_->setClipsToBounds(true);
  milestoneLabel_ = rowLabel(12, rowColor(40, 46, 61));
  moreButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  moreButton_->setImage(UIImage::imageNamed("qk_filelist_more"), platform::UIControlStateNormal);
}

// Works from left to right and reads back frames it has just set, so the order of the statements
// matters: the more button limits the name, the name's height sets the second line, and the
// divider sets the tag. With left 16 and gap 12 the texts start at 16 + 34 + 12 = 62.
void QKFileRevisionRowParts::placeCommonViews(UIView& content, const CommonPlaces& places) {
  const double left = places.left;
  const double gap = places.gap;
  const double moreRight = places.moreRight;
  const double dividerLeft = places.dividerLeft;
  const double tagLeft = places.tagLeft;
  const UIView& beforeDivider = places.beforeDivider;
  const auto bounds = content.bounds();
  const double width = bounds.size.width;
  const double height = bounds.size.height;
  iconVersionLabel_->setFrame({left, (height - kBadgeSide) / 2, kBadgeSide, kBadgeSide});
  moreButton_->setFrame(
      {width - moreRight - kMoreSide, (height - kMoreSide) / 2, kMoreSide, kMoreSide});
  const double textLeft = left + kBadgeSide + gap;
  const double nameHeight = nameLabel_->font()->lineHeight();
  const auto image = imageSize(*currentVersionImageView_);
  // The larger of artwork and word wins in each direction, with 8 points added to the word's width
  // and 2 to its height: a word 24 wide on an image 20 wide makes a marker 32 wide.
  const platform::CGSize marker{std::max(image.width, textWidth(*flagLabel_) + 8),
                                std::max(image.height, flagLabel_->font()->lineHeight() + 2)};
  const double markerSpace = currentVersionImageView_->isHidden() ? 0 : 6 + marker.width;
  // The time gives way first, so that the marker stays beside it.
  const double nameWidth = std::max(
      0.0,
      std::min(textWidth(*nameLabel_), moreButton_->frame().origin.x - textLeft - markerSpace - 6));
  // In a content view 375 wide with moreRight 16, the button starts at 375 - 16 - 45 = 314. From
  // 62 the name may then take 314 - 62 - 6 = 246 points, or 208 beside a marker 32 wide. In a row
  // too narrow for it the width is 0, not negative.
  nameLabel_->setFrame({textLeft, 9, nameWidth, nameHeight});
  const double nameMiddle = 9 + nameHeight / 2;
  currentVersionImageView_->setFrame(
      {textLeft + nameWidth + 6, nameMiddle - marker.height / 2, marker.width, marker.height});
  flagLabel_->setFrame({2, 0, std::max(0.0, marker.width - 4), marker.height});
  const double operationHeight = operationStateLabel_->font()->lineHeight();
  const double operationTop = 9 + nameHeight + 6;
  operationStateLabel_->setFrame({textLeft, operationTop,
                                  std::min(textWidth(*operationStateLabel_), kOperationMaxWidth),
                                  operationHeight});
  const double operationMiddle = operationTop + operationHeight / 2;
  // beforeDivider is a reference, so this reads the frame as it stands now. For
  // operationStateLabel_ that is the one set just above; another label has to be placed by the
  // caller beforehand.
  const auto& before = beforeDivider.frame();
  const double dividerX = before.origin.x + before.size.width + dividerLeft;
  dividerView_->setFrame({dividerX, operationMiddle - 6.5, 0.5, 13});
  const double tagTextX = dividerX + 0.5 + 20;
  const double tagTextWidth =
      std::max(0.0, std::min(textWidth(*milestoneLabel_), width - 50 - tagTextX));
  milestoneLabel_->setFrame(
      {tagTextX, operationMiddle - operationHeight / 2, tagTextWidth, operationHeight});
  const double tagX = dividerX + 0.5 + tagLeft;
  const double tagHeight = operationHeight + 4;
  // The shape begins tagLeft after the divider and ends 2.5 points after the text. With the
  // divider at 200 and tagLeft 6.5, the text starts at 220.5 and the shape at 207.
  verTagImageView_->setFrame(
      {tagX, operationMiddle - tagHeight / 2, tagTextX + tagTextWidth + 2.5 - tagX, tagHeight});
}

// Public cloud ------------------------------------------------------------------------

QKFileRevisionTableViewCell::QKFileRevisionTableViewCell(platform::UITableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : SwipeTableCell(style, reuseIdentifier) {
  _prepare();
}

void QKFileRevisionTableViewCell::_prepare() {
  makeCommonViews(16);
  revisionLabel_ = rowLabel(16, rowColor(35, 140, 251));
  revisionLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  historyOperation_ = rowLabel(12, rowColor(77, 83, 101));
  virusButton_ = QKAppStyle::getVirusButton();
  virusButton_->setUserInteractionEnabled(false);
  // The action holds a bare this: a shared pointer to the row is not available during its
  // construction and would tie row and button into a cycle. The button must therefore not fire
  // once the row is gone.
  moreButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { moreButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  // This is also the stacking order: the tag's shape comes before its text, which it would
  // otherwise cover. The element type is spelled out because a braced list of different view types
  // gives nothing to deduce.
  for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
           nameLabel_, revisionLabel_, operationStateLabel_, historyOperation_, moreButton_,
           iconVersionLabel_, verTagImageView_, dividerView_, milestoneLabel_,
           currentVersionImageView_, virusButton_}) {
    contentView()->addSubview(view);
  }
}

void QKFileRevisionTableViewCell::updateCellWithFileModel(
    const std::shared_ptr<QKFileListModel>& file,
    bool isCurrentVersion) {
  if (!file) return;
  fileModel_ = file;
  // Each text is overwritten, with an empty string where the record has no value, so a reused row
  // keeps nothing of the version it showed before.
  nameLabel_->setText(QKUtil::dateFromServerDate(file->createTime.value_or("")).value_or(""));
  iconVersionLabel_->setText(capitals(file->version.value_or("")));
  operationStateLabel_->setText(file->user.value_or(""));
  historyOperation_->setText(QKUnity::historyOperationDisplayStringWithFileModel(file));
  milestoneLabel_->setText(file->milestone_desc.get().value_or(""));
  flagLabel_->setHidden(!isCurrentVersion);
  // placeCommonViews asks the image view, not the label, whether the marker takes up room.
  currentVersionImageView_->setHidden(flagLabel_->isHidden());
  const bool tagged = file->milestone;
  milestoneLabel_->setHidden(!tagged);
  verTagImageView_->setHidden(!tagged);
  dividerView_->setHidden(!tagged);
  virusButton_->setHidden(!file->isVirus);
  setNeedsLayout();
}

void QKFileRevisionTableViewCell::layoutSubviews() {
  // The base goes first, so that the frames set afterwards are the ones that last.
  SwipeTableCell::layoutSubviews();
  _placeSubViews();
}

void QKFileRevisionTableViewCell::_placeSubViews() {
  UIView& content = *contentView();
  // The operation follows who made it; the divider follows the operation.
  const CommonPlaces places{.left = 16,
                            .gap = 12,
                            .moreRight = 16,
                            .dividerLeft = 6.5,
                            .tagLeft = 6.5,
                            .beforeDivider = *historyOperation_};
  // The first pass is made for the frame of operationStateLabel_, which historyOperation_ is
  // placed against. Divider and tag still follow the old frame of historyOperation_ here.
  placeCommonViews(content, places);
  const auto who = operationStateLabel_->frame();
  historyOperation_->setFrame({who.origin.x + who.size.width, who.origin.y,
                               textWidth(*historyOperation_), who.size.height});
  // The second pass sees the new frame through the reference in places. With a user name 60 wide
  // at 62 and an operation 48 wide, the divider lands at 62 + 60 + 48 + 6.5 = 176.5.
  placeCommonViews(content, places);
  const auto name = nameLabel_->frame();
  const auto bounds = content.bounds();
  revisionLabel_->setFrame({0, (bounds.size.height - name.size.height) / 2,
                            std::max(0.0, bounds.size.width - 50), name.size.height});
  const platform::CGSize virus = virusButton_->sizeThatFits({100, 20});
  const auto& after =
      currentVersionImageView_->isHidden() ? name : currentVersionImageView_->frame();
  // The badge stands 6 points after the marker, or after the time when the marker is hidden,
  // centred on the time's line.
  virusButton_->setFrame({after.origin.x + after.size.width + 6,
                          name.origin.y + name.size.height / 2 - virus.height / 2, virus.width,
                          virus.height});
}

// Private deployment ------------------------------------------------------------------

QKFileRevisionTableViewCellVersionPrivate::QKFileRevisionTableViewCellVersionPrivate(
    platform::UITableViewCellStyle style,
    const std::string& reuseIdentifier)
    : QKBaseSwipTableViewCell(style, reuseIdentifier) {
  prepare();
}

void QKFileRevisionTableViewCellVersionPrivate::prepare() {
  makeCommonViews(15);
  operationStateLabel_->setContentCompressionResistancePriority(250, true);
  moreButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { moreButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
           nameLabel_, iconVersionLabel_, currentVersionImageView_, operationStateLabel_,
           moreButton_, verTagImageView_, milestoneLabel_, dividerView_}) {
    contentView()->addSubview(view);
  }
}

void QKFileRevisionTableViewCellVersionPrivate::updateCellWithFileModel(
    const std::shared_ptr<QKFileListModel>& file,
    bool isCurrentVersion) {
  if (!file) return;
  fileModel_ = file;
  nameLabel_->setText(QKUtil::dateFromServerDate(file->createTime.value_or("")).value_or(""));
  iconVersionLabel_->setText(capitals(file->version.value_or("")));
  // One label carries both, so the limit of 125 points covers user and operation together.
  operationStateLabel_->setText(file->user.value_or("") + " " +
                                QKUnity::historyOperationDisplayStringWithFileModel(file));
  currentVersionImageView_->setHidden(!isCurrentVersion);
  milestoneLabel_->setText(file->milestoneDesc.get().value_or(""));
  milestoneLabel_->setHidden(!file->milestone);
  verTagImageView_->setHidden(!file->milestone);
  // The divider goes with the tag: alone it ends the row with a stray bar.
  dividerView_->setHidden(!file->milestone);
  setNeedsLayout();
}

void QKFileRevisionTableViewCellVersionPrivate::placeSubViews() {
  // One pass is enough, because the divider follows a label that placeCommonViews places before it
  // reads beforeDivider. The texts start at 10 + 34 + 10 = 54, so a label at the full 125 puts the
  // divider at 54 + 125 + 6 = 185.
  placeCommonViews(*contentView(), {.left = 10,
                                    .gap = 10,
                                    .moreRight = 0,
                                    .dividerLeft = 6,
                                    .tagLeft = 6,
                                    .beforeDivider = *operationStateLabel_});
}

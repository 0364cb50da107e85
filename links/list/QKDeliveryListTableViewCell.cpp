/*
 * Builds, fills, places and measures one row of the link list, in one of two layouts chosen by the
 * edition. The constructor creates the labels of the running edition only; a fill then sets texts
 * and hidden flags and lays the row out at once from those flags. The static height functions work
 * without a row: they add up the same margins, gaps and lines that placeSubViews() steps through,
 * and store the sum on the link. A line added to or removed from one side therefore has to be
 * changed on the other as well.
 */
#include "links/list/QKDeliveryListTableViewCell.h"

#include <algorithm>

#include "app/framework/QKMEdition.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKDeliveryHelper.h"
#include "links/QKUtilDeliveryTexts.h"
#include "links/model/QKDelivery.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKDeliveryListTableViewCell, QKBaseSwipTableViewCell);

using platform::UIColor;
using platform::UIFont;
using platform::UIImage;
using platform::UIImageView;
using platform::UILabel;
using platform::UIView;

namespace delivery_row {
namespace {

constexpr double kMargin = 16;
constexpr double kGap = 8;
constexpr double kIconSide = 18;
constexpr double kNameMaxHeight = 51;
constexpr double kCardGap = 8;

UIColor rowColor(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

std::string rowText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// "State：" and the like, with the full-width colon.
std::string rowCaption(const char* key) {
  // The three bytes are the UTF-8 form of U+FF1A, written as escapes so that they don't depend on
  // the source file's encoding.
  return rowText(key) + "\xEF\xBC\x9A";
}

std::shared_ptr<UILabel> rowLabel(double size, UIColor color, int lines = 1) {
  auto label = std::make_shared<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(color);
  label->setNumberOfLines(lines);
  return label;
}

double lineHeight() {
  return UIFont::systemFontOfSize(14)->lineHeight();
}

// This is asked again on every fill, layout and measurement, while a row's labels are created
// once. The edition must therefore stay the same for a row's whole life, or the code would reach
// for labels that were never made.
bool isPrivate() {
  return qkm_edition() == QKMEdition::VersionPrivate;
}

// Used both to hide the icon and to narrow the measured name, so the two agree on whether the icon
// takes up room.
bool showsIcon(const QKDelivery& delivery) {
  if (isPrivate()) return delivery.EODSetting != nullptr;
  return delivery.isSecure() || delivery.isRedazEvude();
}

double nameHeight(const QKDelivery& delivery) {
  // No row exists while heights are measured, so the screen's width stands in for the row's. On a
  // screen 375 wide the name gets 375 - 32 = 343, or 325 beside an icon. Font size 17 and three
  // lines repeat what the constructor gives name_ and must change together with it.
  const double width = platform::UIScreen::mainScreen().bounds().size.width - 2 * kMargin -
                       (showsIcon(delivery) ? kIconSide : 0);
  const double measured =
      qk_sizeWithFont(delivery.name.value_or(""), UIFont::systemFontOfSize(17), {width, kNameMaxHeight}, 3)
          .height;
  // The cap is applied again to the result, so a measurement above 51 cannot make the row taller
  // than the name is allowed to be.
  return std::min(measured, kNameMaxHeight);
}

}  // namespace
}  // namespace delivery_row

using namespace delivery_row;

QKDeliveryListTableViewCell::QKDeliveryListTableViewCell()
    : QKBaseSwipTableViewCell(platform::UITableViewCellStyle::Default, reuseIdentifier()) {
  stamp_ = std::make_shared<UIImageView>();
  // The private layout relies on this image, since its fill only shows or hides the icon. The
  // public fill replaces it to suit the link.
  safe_ = std::make_shared<UIImageView>(UIImage::imageNamed("qk_delivery_safe"));
  name_ = rowLabel(17, rowColor(40, 46, 61), 3);
  state_ = rowLabel(14, rowColor(146, 156, 169));
  line_ = std::make_shared<UIView>();
  line_->setBackgroundColor(rowColor(198, 205, 215, 0.4));
  scope_ = rowLabel(14, rowColor(77, 83, 101));
  if (isPrivate()) {
    prepareVersionPrivate();
  } else {
    prepareVersionPublic();
  }
}

void QKDeliveryListTableViewCell::prepareVersionPublic() {
  expired_ = rowLabel(14, rowColor(146, 156, 169));
  expired_->setTextAlignment(platform::NSTextAlignment::kCenter);
  privilege_ = rowLabel(14, rowColor(77, 83, 101));
  versionCaption_ = rowLabel(14, rowColor(77, 83, 101));
  versionCaption_->setText(rowText("Content version") + ":");
  milestone_ = rowLabel(14, rowColor(77, 83, 101));
  milestoneTag_ = std::make_shared<UIImageView>(UIImage::imageNamed("qk_version_tag"));
  comment_ = rowLabel(14, rowColor(77, 83, 101));
  // Later views lie above earlier ones, so the order counts: the stamp stays beneath the texts,
  // and milestoneTag_ comes before milestone_ so that the tag does not cover its text.
  for (const std::shared_ptr<UIView>& view :
       std::initializer_list<std::shared_ptr<UIView>>{stamp_, name_, safe_, state_, expired_, line_,
                                                      scope_, privilege_, versionCaption_,
                                                      milestoneTag_, milestone_, comment_}) {
    contentView()->addSubview(view);
  }
}

void QKDeliveryListTableViewCell::prepareVersionPrivate() {
  // A tap shows no highlight: the row's own grey behind the cards.
  auto background = std::make_shared<UIView>();
  background->setBackgroundColor(rowColor(248, 248, 248));
  setBackgroundView(background);
  auto selected = std::make_shared<UIView>();
  selected->setBackgroundColor(rowColor(248, 248, 248));
  setSelectedBackgroundView(selected);
  contentView()->setBackgroundColor(rowColor(248, 248, 248));
  card_ = std::make_shared<UIView>();
  card_->setBackgroundColor(UIColor::whiteColor());
  expiry_ = rowLabel(14, rowColor(77, 83, 101));
  downloads_ = rowLabel(14, rowColor(77, 83, 101));
  settings_ = rowLabel(14, rowColor(77, 83, 101));
  // Here the labels go into the card, not into contentView(), so their frames count from the
  // card's corner. The grey left below the card is what separates the rows.
  contentView()->addSubview(card_);
  for (const std::shared_ptr<UIView>& view : std::initializer_list<std::shared_ptr<UIView>>{
           stamp_, name_, safe_, state_, line_, scope_, expiry_, downloads_, settings_}) {
    card_->addSubview(view);
  }
}

void QKDeliveryListTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  // The cast gives null for a null object as well as for another type. The row then keeps the link
  // and the texts it had before.
  auto delivery = std::dynamic_pointer_cast<QKDelivery>(object);
  if (!delivery) return;
  if (isPrivate()) {
    updateCellWithObjVersionPrivate(delivery);
  } else {
    updateCellWithObjVersionPublic(delivery);
  }
}

void QKDeliveryListTableViewCell::updateConstraints() { placeSubViews(); }

void QKDeliveryListTableViewCell::updateCellWithObjVersionPublic(
    const std::shared_ptr<QKDelivery>& delivery) {
  delivery_ = delivery;
  // The public edition reads approvalState, where 4 is approved and 2 is rejected. Any other state
  // hides the stamp.
  const char* stamp = delivery->approvalState == 4   ? "qk_delivery_approval_stamp_pass"
                      : delivery->approvalState == 2 ? "qk_delivery_approval_stamp_reject"
                                                     : nullptr;
  stamp_->setHidden(!stamp);
  if (stamp) stamp_->setImage(UIImage::imageNamed(stamp));
  name_->setText(delivery->name.value_or(""));
  safe_->setHidden(!showsIcon(*delivery));
  // A link for which both tests hold gets the safe icon, because isSecure() is asked first.
  if (delivery->isSecure()) {
    safe_->setImage(UIImage::imageNamed("qk_delivery_safe"));
  } else if (delivery->isRedazEvude()) {
    safe_->setImage(UIImage::imageNamed("qk_delivery_redazevude"));
  }
  state_->setText(QKUtil::approvalDescriptionOfDelivery(delivery, rowCaption("State")));
  state_->setTextColor(QKUtil::approvalDescriptionColorOfDelivery(delivery));
  expired_->setText(rowText("expire date") + ":" + delivery->descriptionOfExpired());
  scope_->setText(QKUtil::useScopeForDeliveryHistory(delivery, rowCaption("Rage")));
  privilege_->setText(rowCaption("Permission") + delivery->descriptionOfPrivilige());
  // Caption, note and tag are hidden together, so placeSubViews() can test the caption alone.
  // Every flag is set on each fill, because a reused row still carries those of its previous link.
  const bool noVersion = qk_isEmptyWithString(delivery->milestone_desc);
  for (const std::shared_ptr<UIView>& view :
       std::initializer_list<std::shared_ptr<UIView>>{versionCaption_, milestone_, milestoneTag_}) {
    view->setHidden(noVersion);
  }
  milestone_->setText(delivery->milestone_desc.value_or(""));
  const bool noComment = qk_isEmptyWithString(delivery->comment);
  comment_->setHidden(noComment);
  if (!noComment) comment_->setText(rowCaption("Release notes") + *delivery->comment);
  // This has to follow the texts and hidden flags above, since the frames are worked out from
  // them.
  updateConstraints();
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliveryListTableViewCell::updateCellWithObjVersionPrivate(
    const std::shared_ptr<QKDelivery>& delivery) {
  delivery_ = delivery;
  // These numbers differ from the public ones: in approveStatus 2 means approved and 3 rejected,
  // while in approvalState 2 means rejected. They count only when hasApprovalStatus is set.
  const char* stamp = delivery->approveStatus == 2 && delivery->hasApprovalStatus
                          ? "qk_delivery_approval_stamp_pass"
                      : delivery->approveStatus == 3 && delivery->hasApprovalStatus
                          ? "qk_delivery_approval_stamp_reject"
                          : nullptr;
  stamp_->setHidden(!stamp);
  if (stamp) stamp_->setImage(UIImage::imageNamed(stamp));
  name_->setText(delivery->name.value_or(""));
  safe_->setHidden(!showsIcon(*delivery));
  state_->setText(
      QKDeliveryHelper::statusDescriptionOfDelivery(delivery, rowCaption("State")).value_or(""));
  state_->setTextColor(QKDeliveryHelper::statusDescriptionColorOfDelivery(delivery));
  scope_->setText(QKDeliveryHelper::useScopeForDelivery(delivery, rowCaption("Rage")).value_or(""));
  expiry_->setText(
      QKDeliveryHelper::expirationDescriptionOfDelivery(delivery, rowCaption("expire date"))
          .value_or(""));
  downloads_->setText(
      QKDeliveryHelper::downloadTimesDescriptionOfDelivery(delivery, rowCaption("Download times"))
          .value_or(""));
  settings_->setAttributedText(
      QKDeliveryHelper::settingsDescriptionOfDelivery(delivery, rowCaption("Set up")));
  updateConstraints();
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliveryListTableViewCell::placeSubViews() {
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  UIView& host = isPrivate() ? *card_ : *contentView();
  // The card ends 8 above the bottom of the row, which is the kCardGap added to the private
  // height. max() keeps its height from going negative while the row has no size yet.
  if (isPrivate()) card_->setFrame({0, 0, width, std::max(0.0, height - kCardGap)});
  const double line = lineHeight();
  const double iconShown = safe_->isHidden() ? 0 : kIconSide;
  const double inner = width - 2 * kMargin;
  const auto stampSize = stamp_->image() ? stamp_->image()->size() : platform::CGSize{0, 0};
  stamp_->setFrame({width - kMargin - stampSize.width, 0, stampSize.width, stampSize.height});
  // A new row can be laid out before it has a link, and then one plain line stands in for the
  // name's height.
  const double nameH = delivery_ ? nameHeight(*delivery_) : line;
  name_->setFrame({kMargin, kMargin, inner - iconShown, nameH});
  safe_->setFrame({width - kMargin - kIconSide, kMargin, kIconSide, kIconSide});
  double y = kMargin + nameH + kGap;
  if (isPrivate()) {
    state_->setFrame({kMargin, y, inner, line});
  } else {
    // The state takes only the width of its text, so that the expiry can follow on the same line.
    // With a row 375 wide and a state 80 wide, the expiry starts at 16 + 80 + 28 = 124 and gets
    // 375 - 16 - 124 = 235.
    const double stateWidth = std::min(inner, qk_widthWithFont(state_->text(),
                                                               state_->font(), {inner, line}));
    state_->setFrame({kMargin, y, stateWidth, line});
    const double expiredX = kMargin + stateWidth + 28;
    expired_->setFrame({expiredX, y, std::max(0.0, width - kMargin - expiredX), line});
  }
  y += line + kGap;
  line_->setFrame({kMargin, y, std::max(0.0, width - kMargin - 68), 0.5});
  y += 0.5 + kGap;
  std::vector<std::shared_ptr<UILabel>> lines = {scope_};
  if (isPrivate()) {
    lines.insert(lines.end(), {expiry_, downloads_, settings_});
  } else {
    lines.push_back(privilege_);
  }
  for (const auto& label : lines) {
    label->setFrame({kMargin, y, inner, line});
    y += line + kGap;
  }
  (void)host;
  // The labels below exist only in the public edition, so a private row has to leave before they
  // are read.
  if (isPrivate()) return;
  if (!versionCaption_->isHidden()) {
    const double captionWidth = qk_widthWithFont(versionCaption_->text(),
                                                 versionCaption_->font(), {inner, line});
    versionCaption_->setFrame({kMargin, y, captionWidth, line});
    // The tag image starts 16 left of the note and is 24 wider, so it reaches 8 past the note's
    // right end. With a caption 100 wide, the note starts at 141 and the tag at 125.
    const double noteX = kMargin + captionWidth + 25;
    const double noteWidth = std::min(
        std::max(0.0, width - kMargin - noteX),
        qk_widthWithFont(milestone_->text(), milestone_->font(), {inner, line}));
    milestone_->setFrame({noteX, y, noteWidth, line});
    milestoneTag_->setFrame({noteX - 16, y, noteWidth + 24, line});
    y += line + kGap;
  }
  // y moved on only if the version line is shown, so without one the comment takes its place and
  // leaves no hole.
  if (!comment_->isHidden()) comment_->setFrame({kMargin, y, inner, line});
}

double QKDeliveryListTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  auto delivery = std::dynamic_pointer_cast<QKDelivery>(object);
  if (!delivery) return 0;
  const double height = isPrivate() ? heightForCellWithObjVersionPrivate(delivery)
                                    : heightForCellWithObjVersionPublic(delivery);
  return static_cast<float>(height);
}

double QKDeliveryListTableViewCell::heightForCellWithObjVersionPublic(
    const std::shared_ptr<QKDelivery>& delivery) {
  // A stored height above 0 is returned unmeasured, so a link whose name, note or comment changes
  // later keeps its old height. A link not yet measured must hold 0 or less.
  const double cached = qk_heightOfCell(*delivery);
  if (cached > 0) return cached;
  const double line = lineHeight();
  // For a name N high and lines L high, a link without note or comment comes to N + 3L + 64.5.
  // With N = 20 and L = 17 that is 135.5, and the rights line ends 16 above it.
  double height = kMargin + nameHeight(*delivery);
  height += kGap + line;   // state and expiry
  height += kGap + 0.5;    // separator
  height += 2 * (kGap + line);  // scope, rights
  if (!qk_isEmptyWithString(delivery->milestone_desc)) height += kGap + line;
  if (!qk_isEmptyWithString(delivery->comment)) height += kGap + line;
  height += kMargin;
  qk_setHeightOfCell(*delivery, height);
  return height;
}

double QKDeliveryListTableViewCell::heightForCellWithObjVersionPrivate(
    const std::shared_ptr<QKDelivery>& delivery) {
  // Both editions use the same stored height on the link.
  const double cached = qk_heightOfCell(*delivery);
  if (cached > 0) return cached;
  const double line = lineHeight();
  double height = kMargin + nameHeight(*delivery);
  height += kGap + line;        // state
  height += kGap + 0.5;         // separator
  // The sum is N + 5L + 88.5, of which the last 8 lie below the card. All four lines are counted
  // even when a text is empty, just as placeSubViews() places them all.
  height += 4 * (kGap + line);  // scope, expiry, downloads, settings
  height += kMargin + kCardGap;
  qk_setHeightOfCell(*delivery, height);
  return height;
}

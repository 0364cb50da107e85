/*
 * Builds and fills two rows of the share panel: one describes a delivery link, the other shows
 * usage figures in columns made of a small value-and-caption view. In both rows prepare() creates
 * the labels and has to run before an update or a layout pass, which use them without a null
 * check. An update downcasts the general action to the type its row understands, then copies texts
 * into the existing labels. Positions are computed by hand from measured text, partly from the top
 * edge and partly from the bottom.
 */
#include "share/panel/QKShareMenuActionDeliveryCell.h"

#include <algorithm>

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDelivery.h"
#include "share/panel/QKShareMenuAction.h"
#include "share/panel/QKShareMenuColors.h"
#include "share/panel/QKShareMenuTexts.h"

using platform::CGRect;
using platform::NSTextAlignment;
using platform::UIColor;
using platform::UILabel;

namespace {

// Text defaults to empty for labels whose content arrives later through updateCellWithAction.
std::shared_ptr<UILabel> shareRowLabel(double size, UIColor color, NSTextAlignment alignment,
                                       const std::string& text = {}) {
  auto label = std::make_shared<UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setNumberOfLines(1);
  label->setText(text);
  return label;
}

// The 1000 by 1000 box is just a generous limit; as these labels are held to one line, the height
// that comes back is that of a single line.
double lineHeightOf(const UILabel& label) {
  return label.sizeThatFits({1000, 1000}).height;
}

}  // namespace

void QKShareMenuActionDeliveryCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  const UIColor ink = shareMenuRGB(40, 46, 61);
  nameLabel_ = shareRowLabel(12, ink, NSTextAlignment::kLeft);
  encryLabel_ = shareRowLabel(12, ink, NSTextAlignment::kLeft,
                              QKUnity::getLocalizedString(std::string("Extraction code")));
  timeLabel_ = shareRowLabel(12, ink, NSTextAlignment::kCenter);
  describeLabel_ = shareRowLabel(12, ink, NSTextAlignment::kLeft);
  for (const auto& label : {nameLabel_, encryLabel_, timeLabel_, describeLabel_})
    contentView()->addSubview(label);
}

void QKShareMenuActionDeliveryCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto summary = std::dynamic_pointer_cast<QKShareMenuDeliveryAction>(action);
  // A null action or one of another type ends here, so the row goes on showing what it had.
  if (!summary) return;
  // Borrowed pointer: summary keeps the action, and with it the delivery, alive until the end of
  // the call. An action without a delivery hands null to the text helpers.
  const QKDelivery* delivery = summary->delivery.get();
  nameLabel_->setText(QKShareMenuTexts::nameLine(delivery));
  encryLabel_->setText(QKShareMenuTexts::codeLine(delivery));
  timeLabel_->setText(QKShareMenuTexts::timeLine(delivery));
  describeLabel_->setText(QKShareMenuTexts::permissionLine(delivery, QKShareMenuTexts::kPanelRightFormats));
  // Touch handling and the arrow follow the same flag, so the arrow appears only on a row that
  // reacts to taps.
  setUserInteractionEnabled(summary->isEnable());
  setAccessoryType(summary->isEnable() ? platform::UITableViewCellAccessoryType::DisclosureIndicator
                                       : platform::UITableViewCellAccessoryType::None);
  // The code and time frames depend on the width of their texts, so new texts need a new layout
  // pass.
  setNeedsLayout();
}

void QKShareMenuActionDeliveryCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  // One measurement serves all four labels because prepare() gives them the same 12-point font.
  const double line = lineHeightOf(*nameLabel_);
  // 43 is the 21.5 margin taken on both sides: a 375-point row leaves 332. Rows narrower than 43
  // get zero instead of a negative width.
  const double width = std::max(0.0, bounds.size.width - 43);
  nameLabel_->setFrame({21.5, 13, width, line});
  const double codeTop = 13 + line + 6;
  // The code label shrinks to its text so that the time can follow it on the same line, but never
  // grows past the row's text width.
  const double codeWidth = std::min(width, encryLabel_->sizeThatFits({width, line}).width);
  encryLabel_->setFrame({21.5, codeTop, codeWidth, line});
  // In a 375-point row a code 120 wide puts the time at 21.5 + 120 + 31.5 = 173, with 202 points
  // left. A code filling all 332 points would put it at 385, past the edge, and the inner max then
  // gives the time a width of zero.
  const double timeLeft = 21.5 + codeWidth + 31.5;
  const double timeWidth = std::min(std::max(0.0, bounds.size.width - timeLeft),
                                    timeLabel_->sizeThatFits({width, line}).width);
  timeLabel_->setFrame({timeLeft, codeTop, timeWidth, line});
  // Placed from the bottom edge, unlike the lines above: with a height of 100 and a line of 15 its
  // top is at 72.
  describeLabel_->setFrame({21.5, bounds.size.height - 13 - line, width, line});
}

// The labels are made in the constructor, so the statistics row can set their texts right after
// creating the view.
QKShareMenuRedazEvudeKeyValueView::QKShareMenuRedazEvudeKeyValueView() {
  detailLabel_ = shareRowLabel(22, shareMenuRGB(27, 39, 51), NSTextAlignment::kCenter);
  nameLabel_ = shareRowLabel(12, shareMenuRGB(146, 156, 169), NSTextAlignment::kCenter);
  addSubview(detailLabel_);
  addSubview(nameLabel_);
}

void QKShareMenuRedazEvudeKeyValueView::layoutSubviews() {
  UIView::layoutSubviews();
  const double width = bounds().size.width;
  const double valueHeight = lineHeightOf(*detailLabel_);
  detailLabel_->setFrame({0, 0, width, valueHeight});
  nameLabel_->setFrame({0, valueHeight + 4.5, width, lineHeightOf(*nameLabel_)});
}

void QKShareMenuActionRedazEvudeCell::prepare() {
  QKShareMenuActionTableViewCell::prepare();
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  // The key's words are joined by no-break spaces.
  titleLabel_ = shareRowLabel(17, shareMenuRGB(5, 15, 40), NSTextAlignment::kCenter,
                              QKUnity::getLocalizedString(std::string("Link\u00a0use\u00a0statistics")));
  lineView_ = std::make_shared<platform::UIView>();
  lineView_->setBackgroundColor(shareMenuRGB(232, 235, 239));
  // The order here fixes the column order, and updateCellWithAction matches its counts to the
  // columns by index. Change both lists together, or figures end up under the wrong caption.
  for (const char* key : {"Visitors", "View times", "Download times"}) {
    auto item = std::make_shared<QKShareMenuRedazEvudeKeyValueView>();
    item->nameLabel()->setText(QKUnity::getLocalizedString(std::string(key)));
    item->detailLabel()->setText("0");
    // Items are appended, so prepare() must run once per cell: the update loop goes by this
    // vector's size and has exactly three counts to offer.
    redazEvudeItems_.push_back(item);
  }
  timePersonDetailLabel_ = shareRowLabel(22, shareMenuRGB(27, 39, 51), NSTextAlignment::kCenter, "00:00:00");
  timePersonNameLabel_ =
      shareRowLabel(12, shareMenuRGB(146, 156, 169), NSTextAlignment::kCenter,
                    QKUnity::getLocalizedString(std::string("Average viewing time per person")));
  redazEvudeTitleLabel_ = shareRowLabel(
      17, shareMenuRGB(5, 14, 41), NSTextAlignment::kCenter,
      QKUnity::stringWithObjectFormat("%@Redazevude", QKUnity::getLocalizedString(std::string("share it"))));
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(lineView_);
  for (const auto& item : redazEvudeItems_) contentView()->addSubview(item);
  contentView()->addSubview(timePersonDetailLabel_);
  contentView()->addSubview(timePersonNameLabel_);
  contentView()->addSubview(redazEvudeTitleLabel_);
}

void QKShareMenuActionRedazEvudeCell::updateCellWithAction(const std::shared_ptr<QKShareMenuAction>& action) {
  auto statistics = std::dynamic_pointer_cast<QKShareMenuRedazEvudeAction>(action);
  if (!statistics) return;
  // Pointers avoid copying the optional strings; the sequence mirrors the keys in prepare().
  const std::optional<std::string>* counts[] = {&statistics->visitPeopleNum, &statistics->visitNum,
                                                &statistics->downloadNum};
  for (size_t i = 0; i < redazEvudeItems_.size(); ++i) {
    // The first star follows the pointer and the second unwraps the optional, so the emptiness
    // test has to come first.
    if (!qk_isEmptyWithString(*counts[i])) redazEvudeItems_[i]->detailLabel()->setText(**counts[i]);
  }
  timePersonDetailLabel_->setText(QKShareMenuTexts::averageTimeText(statistics->visitTime));
}

void QKShareMenuActionRedazEvudeCell::layoutSubviews() {
  QKShareMenuActionTableViewCell::layoutSubviews();
  const CGRect bounds = contentView()->bounds();
  const double width = bounds.size.width;
  titleLabel_->setFrame({0, 7, width, 34});
  lineView_->setFrame({0, 7 + 34 + 8, width, 0.5});
  // From the bottom up: footer, caption, average time, the columns.
  const double footerHeight = lineHeightOf(*redazEvudeTitleLabel_);
  // Each top is derived from the one below it. With a height of 260 and text heights of 20, 15 and
  // 27, the footer starts at 228.5, the caption at 194.5, the average time at 162 and the columns
  // at 96.
  const double footerTop = bounds.size.height - 11.5 - footerHeight;
  redazEvudeTitleLabel_->setFrame({0, footerTop, width, footerHeight});
  const double captionHeight = lineHeightOf(*timePersonNameLabel_);
  const double captionTop = footerTop - 19 - captionHeight;
  timePersonNameLabel_->setFrame({0, captionTop, width, captionHeight});
  const double timeHeight = lineHeightOf(*timePersonDetailLabel_);
  const double timeTop = captionTop - 5.5 - timeHeight;
  timePersonDetailLabel_->setFrame({0, timeTop, width, timeHeight});
  // A 375-point row gives three columns of 125, starting at 0, 125 and 250.
  const double columnWidth = width / static_cast<double>(redazEvudeItems_.size());
  for (size_t i = 0; i < redazEvudeItems_.size(); ++i) {
    redazEvudeItems_[i]->setFrame({columnWidth * static_cast<double>(i), timeTop - 14 - 52, columnWidth, 52});
  }
}

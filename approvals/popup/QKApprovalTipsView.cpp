/*
 * Builds the popup that explains the steps of an upload approval, laid out by hand from fixed
 * heights. initWithTips constructs the view, then _prepare attaches the parts through getters that
 * create each one on first call, then _placeSubViews sets the frames. show and dismissThen hand
 * the view and its dimming layer to the shared slide functions, with closing_ letting one close
 * through per showing. The view is also the table's data source: for each row it makes a
 * QKApprovalTip, which the cell turns into a number, a text and joining lines.
 */
#include "approvals/popup/QKApprovalTipsView.h"

#include <algorithm>
#include <utility>

#include "app/config/settings/QKSettingsStore.h"
#include "approvals/popup/QKApprovalPopupSupport.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKApprovalTip, platform::Object);
QK_CLASS(QKApprovalTipsTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKApprovalTipsView, platform::UIView);

namespace approval_tips_view {

using platform::CGFloat;
using platform::UIColor;

const UIColor kTipTextColor = UIColor::colorWithRed(0.1569, 0.1804, 0.2392);
const UIColor kRuleColor = UIColor::colorWithRed(0.7765, 0.8039, 0.8431, 0.4);
const UIColor kOnColor = UIColor::colorWithRed(0.1725, 0.4902, 0.9451);
const UIColor kBadgeColor = UIColor::colorWithRed(0.5686, 0.8627, 0.9569);

// Row height in viewHeight, _placeSubViews and the table alike; the popup's height fits its parts
// only while all three use it.
constexpr CGFloat kStepHeight = 50;
// More steps than this do not make the popup taller; the table scrolls to them.
constexpr size_t kVisibleSteps = 3;
// Everything but the steps: title, line, message and its gaps, the gap
// below the table, line, switch row, line, button row.
constexpr CGFloat kFixedHeight = 241.5;
constexpr CGFloat kRule = 0.5;

std::shared_ptr<platform::UILabel> makeLabel(CGFloat size) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(kTipTextColor);
  return label;
}

std::shared_ptr<platform::UIView> lineOf(const UIColor& color) {
  auto line = std::make_shared<platform::UIView>();
  line->setBackgroundColor(color);
  return line;
}

}  // namespace approval_tips_view

using namespace approval_tips_view;

// The setting ----------------------------------------------------------------------------

bool QKApprovalTipsView::isDisplayUploadApprovalTips(QKSettingsStore& settings) {
  return settings.isDisplayUploadApprovalTips();
}

void QKApprovalTipsView::setDisplayUploadApprovalTips(QKSettingsStore& settings, bool display) {
  settings.setDisplayUploadApprovalTips(display);
}

// A step row -------------------------------------------------------------------------------

QKApprovalTipsTableViewCell::QKApprovalTipsTableViewCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      numberLabel_(makeLabel(16)),
      topLineView_(lineOf(kBadgeColor)),
      bottomLineView_(lineOf(kBadgeColor)),
      contentLabel_(makeLabel(17)) {
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  numberLabel_->setTextColor(UIColor::whiteColor());
  numberLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  numberLabel_->setBackgroundColor(kBadgeColor);
  // Half of the 36-point badge set in placeSubViews, which makes the square a circle; the clipping
  // below cuts the background to it.
  numberLabel_->layer().setCornerRadius(18);
  numberLabel_->layer().setBorderWidth(2);
  numberLabel_->layer().setBorderColor(UIColor::whiteColor());
  numberLabel_->setClipsToBounds(true);
  contentLabel_->setNumberOfLines(2);
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::UIView>>{
           topLineView_, bottomLineView_, numberLabel_, contentLabel_}) {
    contentView()->addSubview(view);
  }
}

// Each call sets all the row-dependent parts, so a reused cell shows nothing of its former row.
// The middle one of three steps gets "2" and both lines; a single step is first and last at once
// and gets neither line. A null tip changes nothing.
void QKApprovalTipsTableViewCell::setTip(const std::shared_ptr<QKApprovalTip>& tip) {
  if (!tip) return;
  numberLabel_->setText(std::to_string(tip->index + 1));
  contentLabel_->setText(tip->content);
  topLineView_->setHidden(tip->isFirst());
  bottomLineView_->setHidden(tip->isLast());
}

void QKApprovalTipsTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  constexpr CGFloat kBadge = 36;
  constexpr CGFloat kBadgeLeft = 40;
  // In a row 50 high the badge spans 7 to 43, and the two lines fill 0 to 7 and 43 to 50, so they
  // meet those of the neighbouring rows.
  const CGFloat top = (bounds.height() - kBadge) / 2;
  numberLabel_->setFrame({kBadgeLeft, top, kBadge, kBadge});
  const CGFloat lineLeft = kBadgeLeft + kBadge / 2 - 1;
  topLineView_->setFrame({lineLeft, 0, 2, top});
  bottomLineView_->setFrame({lineLeft, top + kBadge, 2, bounds.height() - top - kBadge});
  const CGFloat left = kBadgeLeft + kBadge + 10;
  // The text starts at 86 and stops 20 short of the right edge: 214 wide in a cell of 320. The
  // lower bound of 0 covers a cell narrower than 106.
  contentLabel_->setFrame({left, 0, std::max<CGFloat>(0, bounds.width() - left - 20),
                           bounds.height()});
}

// The popup ---------------------------------------------------------------------------------

CGFloat QKApprovalTipsView::viewHeight(size_t steps) {
  if (steps == 0) return 0;
  // One step gives 50 + 241.5 = 291.5; three or more give 391.5.
  return static_cast<CGFloat>(std::min(steps, kVisibleSteps)) * kStepHeight + kFixedHeight;
}

QKApprovalTipsView::QKApprovalTipsView(Passkey,
                                       std::vector<std::string> tips,
                                       QKSettingsStore& settings)
    : tips_(std::move(tips)), settings_(settings) {
  // Starts just below the screen, where slideIn expects it. The height is taken from tips_, as the
  // parameter has been moved from by now.
  setFrame({0, qk_approval_popup::screenHeight(), qk_approval_popup::screenWidth(),
            viewHeight(tips_.size())});
  setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<QKApprovalTipsView> QKApprovalTipsView::approvalTipsViewWithTips(
    const std::vector<std::string>& tips,
    QKSettingsStore& settings) {
  return initWithTips(tips, settings);
}

std::shared_ptr<QKApprovalTipsView> QKApprovalTipsView::initWithTips(
    const std::vector<std::string>& tips,
    QKSettingsStore& settings) {
  auto view = std::make_shared<QKApprovalTipsView>(Passkey{}, tips, settings);
  // Cannot move into the constructor: the table getter calls sharedAs, which needs the shared_ptr
  // that make_shared has only just returned.
  view->_prepare();
  view->_placeSubViews();
  return view;
}

void QKApprovalTipsView::_prepare() {
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::UIView>>{
           titleLabel(), topLineView(), messageLabel(), tipsTableView(), middleLineView(),
           alwaysDisplayContainer(), bottomLineView(), confirmContainer()}) {
    addSubview(view);
  }
  alwaysDisplayContainer()->addSubview(alwaysDisplayLabel());
  alwaysDisplayContainer()->addSubview(alwaysDisplaySwitch());
  confirmContainer()->addSubview(confirmButton());
}

void QKApprovalTipsView::layoutSubviews() {
  UIView::layoutSubviews();
  _placeSubViews();
}

void QKApprovalTipsView::_placeSubViews() {
  const CGFloat width = bounds().width();
  titleLabel()->setFrame({0, 0, width, 50});
  topLineView()->setFrame({0, 50, width, kRule});
  messageLabel()->setFrame({0, 60.5, width, 50});
  const CGFloat tableHeight =
      static_cast<CGFloat>(std::min(tips_.size(), kVisibleSteps)) * kStepHeight;
  tipsTableView()->setFrame({0, 120.5, width, tableHeight});
  // For three steps the table ends at 270.5, middle is 280.5, the switch row starts at 281, the
  // line below it at 331 and the button row at 331.5. That row's 60 end at 391.5, the same as
  // viewHeight(3); a height changed here must be matched in kFixedHeight.
  const CGFloat middle = 120.5 + tableHeight + 10;
  middleLineView()->setFrame({0, middle, width, kRule});
  alwaysDisplayContainer()->setFrame({0, middle + kRule, width, 50});
  const auto switchSize = alwaysDisplaySwitch()->sizeThatFits({});
  // The switch keeps its own size, 20 from the right edge. In a view 320 wide a switch of 50
  // starts at 250, and the label runs from 20 to 240, leaving a gap of 10.
  const CGFloat switchLeft = width - 20 - switchSize.width;
  alwaysDisplaySwitch()->setFrame(
      {switchLeft, (50 - switchSize.height) / 2, switchSize.width, switchSize.height});
  alwaysDisplayLabel()->setFrame({20, 0, std::max<CGFloat>(0, switchLeft - 10 - 20), 50});
  bottomLineView()->setFrame({0, middle + kRule + 50, width, kRule});
  confirmContainer()->setFrame({0, middle + 2 * kRule + 50, width, 60});
  confirmButton()->setFrame({20, 10, std::max<CGFloat>(0, width - 40), 40});
}

// Parts ----------------------------------------------------------------------------------------

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::dismissBackgroundView() {
  // Kept once made, so that the layer slideOut removes is the one slideIn added.
  if (!dismissBackgroundView_) {
    // Weak, because the view owns the layer and the layer owns the callback; a strong capture
    // would keep them alive for good.
    std::weak_ptr<QKApprovalTipsView> weak = sharedAs<QKApprovalTipsView>();
    // The user walked away: the caller's flow ends here.
    dismissBackgroundView_ = qk_approval_popup::makeDimmingView([weak] {
      if (auto self = weak.lock()) self->dismiss();
    });
  }
  return dismissBackgroundView_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalTipsView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = makeLabel(17);
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setText(QKUnity::getLocalizedString("prompt"));
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::topLineView() {
  if (!topLineView_) topLineView_ = lineOf(kRuleColor);
  return topLineView_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalTipsView::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = makeLabel(17);
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    messageLabel_->setNumberOfLines(2);
    messageLabel_->setText(
        QKUnity::getLocalizedString("The directory upload file will be valid after approval"));
  }
  return messageLabel_;
}

const std::shared_ptr<platform::UITableView>& QKApprovalTipsView::tipsTableView() {
  if (!tipsTableView_) {
    tipsTableView_ = std::make_shared<platform::UITableView>();
    tipsTableView_->setBackgroundColor(UIColor::whiteColor());
    tipsTableView_->setBounces(false);
    tipsTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tipsTableView_->setRowHeight(kStepHeight);
    tipsTableView_->setAllowsSelection(false);
    tipsTableView_->registerClassForCellReuseIdentifier<QKApprovalTipsTableViewCell>(
        QKApprovalTipsTableViewCell::kReuseIdentifier);
    auto self = sharedAs<QKApprovalTipsView>();
    tipsTableView_->setDataSource(self);
    tipsTableView_->setDelegate(self);
  }
  return tipsTableView_;
}

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::middleLineView() {
  if (!middleLineView_) middleLineView_ = lineOf(kRuleColor);
  return middleLineView_;
}

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::alwaysDisplayContainer() {
  if (!alwaysDisplayContainer_) alwaysDisplayContainer_ = std::make_shared<platform::UIView>();
  return alwaysDisplayContainer_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalTipsView::alwaysDisplayLabel() {
  if (!alwaysDisplayLabel_) {
    alwaysDisplayLabel_ = makeLabel(17);
    alwaysDisplayLabel_->setText(QKUnity::getLocalizedString("always display"));
  }
  return alwaysDisplayLabel_;
}

const std::shared_ptr<platform::UISwitch>& QKApprovalTipsView::alwaysDisplaySwitch() {
  if (!alwaysDisplaySwitch_) {
    alwaysDisplaySwitch_ = std::make_shared<platform::UISwitch>();
    alwaysDisplaySwitch_->setOnTintColor(kOnColor);
    // Read once, when the switch is made, and before the action is attached, so this first value
    // is not written back.
    alwaysDisplaySwitch_->setOn(isDisplayUploadApprovalTips(settings_));
    // Only the settings reference is captured, so the callback forms no cycle with the view. The
    // choice is stored on the flip itself and stays even if the popup is dismissed without
    // "Continue".
    alwaysDisplaySwitch_->addAction(
        [&settings = settings_](platform::UIControl& sender, const platform::UIEvent*) {
          if (auto* control = dynamic_cast<platform::UISwitch*>(&sender)) {
            setDisplayUploadApprovalTips(settings, control->isOn());
          }
        },
        platform::UIControlEventValueChanged);
  }
  return alwaysDisplaySwitch_;
}

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::bottomLineView() {
  if (!bottomLineView_) bottomLineView_ = lineOf(kRuleColor);
  return bottomLineView_;
}

const std::shared_ptr<platform::UIView>& QKApprovalTipsView::confirmContainer() {
  if (!confirmContainer_) confirmContainer_ = std::make_shared<platform::UIView>();
  return confirmContainer_;
}

const std::shared_ptr<platform::UIButton>& QKApprovalTipsView::confirmButton() {
  if (!confirmButton_) {
    confirmButton_ = std::make_shared<platform::UIButton>();
    confirmButton_->setBackgroundColor(kOnColor);
    confirmButton_->setTitle(QKUnity::getLocalizedString("Continue"),
                             platform::UIControlStateNormal);
    confirmButton_->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
    // Weak for the same reason as in the dimming layer: the view owns the button.
    std::weak_ptr<QKApprovalTipsView> weak = sharedAs<QKApprovalTipsView>();
    confirmButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          auto self = weak.lock();
          if (!self) return;
          // The block runs once the slide has ended and the popup has left the window. It is read
          // at that point, not at the tap, so one set during the slide still counts. A second tap
          // during the slide is stopped by closing_, and its completion is dropped.
          self->dismissThen([weak] {
            auto again = weak.lock();
            if (again && again->didDismissedBlock_) again->didDismissedBlock_();
          });
        },
        platform::UIControlEventTouchUpInside);
  }
  return confirmButton_;
}

// Showing and closing ------------------------------------------------------------------------

void QKApprovalTipsView::show() {
  // Nothing else clears the flag, so without this a popup shown a second time could not be closed.
  closing_ = false;
  qk_approval_popup::slideIn(sharedAs<QKApprovalTipsView>(), dismissBackgroundView());
}

void QKApprovalTipsView::dismiss() {
  dismissThen(nullptr);
}

void QKApprovalTipsView::dismissThen(std::function<void()> completion) {
  // The view keeps its superview until the slide ends, so closing_ is what stops a second close;
  // the superview test stops one before show or after removal. In both cases the completion is
  // discarded, not run.
  if (closing_ || !superview()) return;
  closing_ = true;
  qk_approval_popup::slideOut(sharedAs<QKApprovalTipsView>(), dismissBackgroundView(),
                              std::move(completion));
}

void QKApprovalTipsView::touchesBegan(const platform::UIEvent*) {
  qk_approval_popup::endEditingOnKeyWindow();
}

// The steps ------------------------------------------------------------------------------------

long QKApprovalTipsView::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(tips_.size());
}

std::shared_ptr<platform::UITableViewCell> QKApprovalTipsView::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKApprovalTipsTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKApprovalTipsTableViewCell::kReuseIdentifier, path));
  if (!cell) return nullptr;
  auto tip = std::make_shared<QKApprovalTip>();
  // Clamped before the cast, since a negative row would turn into a huge unsigned index.
  tip->index = static_cast<unsigned long>(std::max<long>(0, path.row));
  // isLast compares with this count; left at 0, the last row would keep its lower line.
  tip->count = tips_.size();
  // A row past the end keeps an empty text instead of reading outside the vector.
  if (tip->index < tips_.size()) tip->content = tips_[tip->index];
  cell->setTip(tip);
  return cell;
}

CGFloat QKApprovalTipsView::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                             const platform::NSIndexPath&) {
  return kStepHeight;
}

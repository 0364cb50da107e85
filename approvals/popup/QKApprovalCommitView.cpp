/*
 * Builds and runs the bottom popup that tells the user an action needs approval, lists the
 * approvers and takes a note. initWithApprovers constructs the view, adds its parts in _prepare
 * and lays them out in _placeSubViews; show then slides it in. Confirm and cancel slide it out
 * first and call their block afterwards, while a tap on the dimmed background closes it without
 * calling either. The note field reports its height as it grows, and that height, kept in
 * fieldHeight_, feeds the next layout. The third-party kind leaves out the approver block and uses
 * a fixed height.
 */
#include "approvals/popup/QKApprovalCommitView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "approvals/model/QKApproval.h"
#include "approvals/popup/QKApprovalPopupSupport.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"

QK_CLASS(QKApprovalCommitViewTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKApprovalCommitView, platform::UIView);

namespace approval_commit_view {

using platform::CGFloat;
using platform::CGRect;
using platform::UIColor;

using qk_approval_popup::endEditingOnKeyWindow;
using qk_approval_popup::initialOf;
using qk_approval_popup::rgb;
using qk_approval_popup::screenHeight;
using qk_approval_popup::screenWidth;

const UIColor kTextColor = rgb(54, 72, 92);
const UIColor kLineColor = rgb(198, 205, 215, 0.4);
const UIColor kBorderColor = rgb(210, 215, 223);
const UIColor kBlockColor = rgb(248, 248, 248);

constexpr CGFloat kTitleHeight = 50;
constexpr CGFloat kLineHeight = 0.5;
constexpr CGFloat kGap = 20;
constexpr CGFloat kMessageHeight = 50;
constexpr CGFloat kHeadingHeight = 40;
constexpr CGFloat kRowHeight = 60;
// The list is at most this many rows tall; the table still holds every approver, and the rest are
// reached by scrolling.
constexpr size_t kVisibleRows = 3;
// Title, line, gap, message, gap, heading and line.
constexpr CGFloat kFixedAboveList = 181;
// Used twice: above the note box and between it and the buttons.
constexpr CGFloat kDescriptionGap = 15;
// The box is taller than the text field in it, which _placeSubViews centres: a 32 point field
// leaves 6 points above and below.
constexpr CGFloat kDescriptionHeight = 44;
// Not a sum of the constants above. The note box takes what the other parts leave: 249.5 less the
// buttons' 50, a gap of 15 and the 135.5 above the box makes it 49 points tall here, not 44.
constexpr CGFloat kThirdPartyHeight = 249.5;
constexpr CGFloat kButtonsHeight = 50;
constexpr CGFloat kInset = 20;

// Two approvers give 2, five give 3. viewHeight and _placeSubViews must both use this, or the
// popup's height and its contents drift apart.
size_t rowsShown(size_t count) { return std::min(count, kVisibleRows); }

}  // namespace approval_commit_view

using namespace approval_commit_view;

// The approver row -------------------------------------------------------------------

QKApprovalCommitViewTableViewCell::QKApprovalCommitViewTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      initialsLabel_(std::make_shared<platform::UILabel>()),
      nameLaebl_(std::make_shared<platform::UILabel>()),
      emailLaebl_(std::make_shared<platform::UILabel>()) {
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  initialsLabel_->setFont(platform::UIFont::systemFontOfSize(22));
  initialsLabel_->setTextColor(UIColor::whiteColor());
  initialsLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Half of the 40 point badge set in placeSubViews, which makes it a circle; change both
  // together. Clipping is needed for the background colour to follow the rounded corners.
  initialsLabel_->layer().setCornerRadius(20);
  initialsLabel_->setClipsToBounds(true);
  nameLaebl_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLaebl_->setTextColor(kTextColor);
  emailLaebl_->setFont(platform::UIFont::systemFontOfSize(14));
  emailLaebl_->setTextColor(kTextColor);
  for (const auto& label : {initialsLabel_, nameLaebl_, emailLaebl_}) contentView()->addSubview(label);
}

// Fills the row from an approver and ignores any other object, leaving the row as it was. Cells
// are reused, so each field is written even when the approver lacks it: otherwise the previous
// approver's mail or colour would stay on screen.
void QKApprovalCommitViewTableViewCell::setObject(const platform::ObjectPtr& object) {
  auto approver = std::dynamic_pointer_cast<QKApprover>(object);
  if (!approver) return;
  initialsLabel_->setText(initialOf(approver->name));
  initialsLabel_->setBackgroundColor(approver->color);
  nameLaebl_->setText(approver->name.value_or(""));
  emailLaebl_->setText(approver->email.value_or(""));
}

// Centres the badge in the row and splits its height between name and mail. In a 60 point row the
// badge starts at 10, the name covers 10 to 30 and the mail 30 to 50, both from x = 20 + 40 + 12 =
// 72.
void QKApprovalCommitViewTableViewCell::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  constexpr CGFloat kBadge = 40;
  const CGFloat top = (bounds.height() - kBadge) / 2;
  initialsLabel_->setFrame({kInset, top, kBadge, kBadge});
  const CGFloat left = kInset + kBadge + 12;
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - left);
  nameLaebl_->setFrame({left, top, width, kBadge / 2});
  emailLaebl_->setFrame({left, top + kBadge / 2, width, kBadge / 2});
}

// The popup ---------------------------------------------------------------------------

QKApprovalCommitView::QKApprovalCommitView(Passkey, Approvers approvers, unsigned long kind)
    : approvers_(std::move(approvers)), approvalKind_(kind) {
  // The members are already set here, so the frame can be worked out from them. The parts are not
  // added yet, because several of them need a shared pointer to this view, which does not exist
  // until construction is over.
  setFrame(_viewFrameWithApprovers(approvers_, approvalKind_));
  setBackgroundColor(UIColor::whiteColor());
}

// Undoes the keyboard registration made in _prepare, so that the notification center does not keep
// calling a view that is gone.
QKApprovalCommitView::~QKApprovalCommitView() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QKApprovalCommitView> QKApprovalCommitView::approalViewWithApprovers(
    const Approvers& approvers,
    unsigned long kind) {
  // Only a second name for initWithApprovers; both give a fully built view that is not on screen
  // yet.
  return initWithApprovers(approvers, kind);
}

std::shared_ptr<QKApprovalCommitView> QKApprovalCommitView::initWithApprovers(
    const Approvers& approvers,
    unsigned long kind) {
  auto view = std::make_shared<QKApprovalCommitView>(Passkey{}, approvers, kind);
  // Must follow make_shared, since the table, the note field and the buttons are wired up through
  // sharedAs. The layout comes after it so that the popup is complete before show is called.
  view->_prepare();
  view->_placeSubViews();
  return view;
}

CGFloat QKApprovalCommitView::homeIndicatorHeight() {
  // The strip at the bottom of phones without a home button; the popup grows by it and keeps its
  // buttons above it.
  return isIphoneXSeries(platform::UIDevice::currentDevice()) ? 34 : 0;
}

// Adds up the same parts that _placeSubViews lays out, so a change to one needs the other. Two
// approvers give 120 + 181 + 15 + 44 + 15 + 50 = 425 points, or 459 with the home indicator; from
// three approvers on it stays at 485, or 519.
CGFloat QKApprovalCommitView::viewHeight(const Approvers& approvers, unsigned long kind) {
  // Checked before the kind, so a third-party popup without approvers has no height either.
  if (approvers.empty()) return 0;
  if (kind == kThirdPartyKind) return kThirdPartyHeight + homeIndicatorHeight();
  return static_cast<CGFloat>(rowsShown(approvers.size())) * kRowHeight + kFixedAboveList +
         kDescriptionGap + kDescriptionHeight + kDescriptionGap + kButtonsHeight +
         homeIndicatorHeight();
}

CGRect QKApprovalCommitView::_viewFrameWithApprovers(const Approvers& approvers,
                                                     unsigned long kind) const {
  // The top edge lies on the bottom edge of the screen, so the popup starts out of sight and has
  // its full height below it.
  return {0, screenHeight(), screenWidth(), viewHeight(approvers, kind)};
}

// Puts the parts together once. Later subviews lie on top, so the placeholder has to be added
// after the text view or the field's white background would hide it.
void QKApprovalCommitView::_prepare() {
  qk_approval_popup::observeKeyboard(sharedAs<QKApprovalCommitView>());
  addSubview(titleLabel());
  addSubview(lineView());
  addSubview(messageLabel());
  // In the third-party kind the approver parts are never asked for, and since they are made on
  // first use, no table is created.
  if (!approvalBy3rd()) {
    approverContentView()->addSubview(approverTitleLabel());
    approverContentView()->addSubview(approverLineView());
    approverContentView()->addSubview(approverTableView());
    addSubview(approverContentView());
  }
  descriptionTextViewContainer()->addSubview(descriptionTextView());
  descriptionTextViewContainer()->addSubview(placeholderLabel());
  addSubview(descriptionTextViewContainer());
  buttonsContainerView()->addSubview(cancelButton());
  buttonsContainerView()->addSubview(confirmButton());
  buttonsContainerView()->addSubview(homeIndicatorBackgroundView());
  addSubview(buttonsContainerView());
}

void QKApprovalCommitView::layoutSubviews() {
  UIView::layoutSubviews();
  _placeSubViews();
}

// Works from both ends: title, message and approvers are stacked from the top, the buttons are
// pinned to the bottom, and the note box gets the space between. That is why making the popup
// taller makes only the note box taller. It can be run at any time and depends only on the bounds,
// the approvers and fieldHeight_.
void QKApprovalCommitView::_placeSubViews() {
  const CGFloat width = bounds().width();
  const CGFloat height = bounds().height();
  const CGFloat home = homeIndicatorHeight();
  titleLabel()->setFrame({0, 0, width, kTitleHeight});
  lineView()->setFrame({0, kTitleHeight, width, kLineHeight});
  const CGFloat messageTop = kTitleHeight + kLineHeight + kGap;
  // Inset like the blocks below it, so a long message wraps instead of
  // running to the screen's edges.
  messageLabel()->setFrame(
      {kInset, messageTop, std::max<CGFloat>(0, width - 2 * kInset), kMessageHeight});
  CGFloat above = messageTop + kMessageHeight;
  if (!approvalBy3rd()) {
    const CGFloat listHeight = static_cast<CGFloat>(rowsShown(approvers_.size())) * kRowHeight;
    const CGFloat blockWidth = std::max<CGFloat>(0, width - 2 * kInset);
    approverContentView()->setFrame(
        {kInset, above + kGap, blockWidth, kHeadingHeight + kLineHeight + listHeight});
    approverTitleLabel()->setFrame(
        {kInset, 0, std::max<CGFloat>(0, blockWidth - 2 * kInset), kHeadingHeight});
    approverLineView()->setFrame({0, kHeadingHeight, blockWidth, kLineHeight});
    approverTableView()->setFrame({0, kHeadingHeight + kLineHeight, blockWidth, listHeight});
    // With two approvers the block runs from 140.5 to 301. The box then starts at 316 and the
    // buttons at 375 (height 425, no home indicator), which leaves 375 - 15 - 316 = 44 for the
    // box.
    above = approverContentView()->frame().maxY();
  }
  const CGFloat buttonsTop = height - kButtonsHeight - home;
  const CGFloat areaTop = above + kDescriptionGap;
  // Clamped because a popup of height 0, the case without approvers, would give a negative height.
  const CGFloat areaHeight = std::max<CGFloat>(0, buttonsTop - kDescriptionGap - areaTop);
  const CGFloat areaWidth = std::max<CGFloat>(0, width - 2 * kInset);
  descriptionTextViewContainer()->setFrame({kInset, areaTop, areaWidth, areaHeight});
  const CGRect field{5, (areaHeight - fieldHeight_) / 2, std::max<CGFloat>(0, areaWidth - 10),
                     fieldHeight_};
  descriptionTextView()->setFrame(field);
  // Keeps the height of a single line even when the field has grown, so the hint stays level with
  // the first line of text.
  placeholderLabel()->setFrame({field.minX() + 5, field.minY(), field.width() - 10, 32});
  buttonsContainerView()->setFrame({0, buttonsTop, width, kButtonsHeight + home});
  // The half-point gaps above and between the buttons are left uncovered, and the container's
  // background shows there as thin lines. On a 375 point width each button is 187.25 wide and the
  // second starts at 187.75.
  const CGFloat buttonWidth = (width - kLineHeight) / 2;
  cancelButton()->setFrame({0, kLineHeight, buttonWidth, kButtonsHeight - kLineHeight});
  confirmButton()->setFrame(
      {buttonWidth + kLineHeight, kLineHeight, buttonWidth, kButtonsHeight - kLineHeight});
  // Covers the part of the container below the buttons, which would otherwise show the line
  // colour.
  homeIndicatorBackgroundView()->setFrame({0, kButtonsHeight, width, home});
}

// Parts -----------------------------------------------------------------------------

const std::shared_ptr<platform::UILabel>& QKApprovalCommitView::titleLabel() {
  // Like every part below, made on the first call and kept from then on, so _prepare and
  // _placeSubViews work on the same object. The returned reference is to the member itself and is
  // valid only as long as the view.
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
    titleLabel_->setTextColor(kTextColor);
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setText(QKUnity::getLocalizedString("prompt"));
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::lineView() {
  if (!lineView_) {
    lineView_ = std::make_shared<platform::UIView>();
    lineView_->setBackgroundColor(kLineColor);
  }
  return lineView_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalCommitView::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = std::make_shared<platform::UILabel>();
    messageLabel_->setFont(platform::UIFont::systemFontOfSize(17));
    messageLabel_->setTextColor(kTextColor);
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    messageLabel_->setNumberOfLines(2);
    messageLabel_->setText(QKUnity::getLocalizedString("Needs approvement tips"));
  }
  return messageLabel_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::approverContentView() {
  if (!approverContentView_) {
    approverContentView_ = std::make_shared<platform::UIView>();
    approverContentView_->setBackgroundColor(kBlockColor);
    approverContentView_->layer().setCornerRadius(2);
    approverContentView_->setClipsToBounds(true);
  }
  return approverContentView_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalCommitView::approverTitleLabel() {
  if (!approverTitleLabel_) {
    approverTitleLabel_ = std::make_shared<platform::UILabel>();
    approverTitleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    approverTitleLabel_->setTextColor(rgb(146, 156, 169));
    approverTitleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
    approverTitleLabel_->setText(QKUnity::getLocalizedString("Verifier"));
  }
  return approverTitleLabel_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::approverLineView() {
  if (!approverLineView_) {
    approverLineView_ = std::make_shared<platform::UIView>();
    approverLineView_->setBackgroundColor(kBorderColor);
  }
  return approverLineView_;
}

const std::shared_ptr<platform::UITableView>& QKApprovalCommitView::approverTableView() {
  if (!approverTableView_) {
    approverTableView_ = std::make_shared<platform::UITableView>();
    approverTableView_->setBackgroundColor(kBlockColor);
    approverTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    approverTableView_->setRowHeight(kRowHeight);
    approverTableView_->registerClassForCellReuseIdentifier<QKApprovalCommitViewTableViewCell>(
        QKApprovalCommitViewTableViewCell::kReuseIdentifier);
    // The view answers for its own table, which is why this getter must not be called from the
    // constructor.
    auto self = sharedAs<QKApprovalCommitView>();
    approverTableView_->setDataSource(self);
    approverTableView_->setDelegate(self);
  }
  return approverTableView_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::descriptionTextViewContainer() {
  if (!descriptionTextViewContainer_) {
    descriptionTextViewContainer_ = std::make_shared<platform::UIView>();
    descriptionTextViewContainer_->layer().setBorderWidth(0.5);
    descriptionTextViewContainer_->layer().setBorderColor(kBorderColor);
    descriptionTextViewContainer_->layer().setCornerRadius(2);
  }
  return descriptionTextViewContainer_;
}

const std::shared_ptr<platform::GrowingTextView>& QKApprovalCommitView::descriptionTextView() {
  if (!descriptionTextView_) {
    descriptionTextView_ = platform::GrowingTextView::make();
    const auto& internal = descriptionTextView_->internalTextView();
    auto font = platform::UIFont::systemFontOfSize(14);
    internal->setFont(font);
    internal->setTextColor(rgb(103, 112, 124));
    internal->setBackgroundColor(UIColor::whiteColor());
    // One line of the font fills the field's first 32 points.
    const CGFloat spare = std::max<CGFloat>(0, fieldHeight_ - std::ceil(font->lineHeight()));
    // The odd point goes below the text. With a line height of 16.7 points, rounded up to 17, a 32
    // point field has 15 to spare: 7 above and 8 below.
    internal->setTextContainerInset({std::floor(spare / 2), 0, spare - std::floor(spare / 2), 0});
    descriptionTextView_->setMinNumberOfLines(1);
    // From the fifth line on the field stops growing, which also bounds how far the popup can
    // rise.
    descriptionTextView_->setMaxNumberOfLines(4);
    descriptionTextView_->setDelegate(sharedAs<QKApprovalCommitView>());
  }
  return descriptionTextView_;
}

const std::shared_ptr<platform::UILabel>& QKApprovalCommitView::placeholderLabel() {
  if (!placeholderLabel_) {
    placeholderLabel_ = std::make_shared<platform::UILabel>();
    placeholderLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    placeholderLabel_->setTextColor(rgb(198, 205, 215));
    placeholderLabel_->setText(QKUnity::getLocalizedString("Add description"));
    // Lets a tap on the hint through to the text field beneath it.
    placeholderLabel_->setUserInteractionEnabled(false);
  }
  return placeholderLabel_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::buttonsContainerView() {
  if (!buttonsContainerView_) {
    buttonsContainerView_ = std::make_shared<platform::UIView>();
    buttonsContainerView_->setBackgroundColor(kLineColor);
  }
  return buttonsContainerView_;
}

const std::shared_ptr<platform::UIButton>& QKApprovalCommitView::cancelButton() {
  if (!cancelButton_) {
    // The view owns the button and the button owns this handler. A shared pointer in it would
    // close a circle, and neither the view nor its keyboard registration would ever be released.
    std::weak_ptr<QKApprovalCommitView> weak = sharedAs<QKApprovalCommitView>();
    cancelButton_ = qk_approval_popup::makeStripButton("cancel", rgb(77, 83, 101), [weak] {
      if (auto self = weak.lock()) self->cancelTapped();
    });
  }
  return cancelButton_;
}

const std::shared_ptr<platform::UIButton>& QKApprovalCommitView::confirmButton() {
  if (!confirmButton_) {
    std::weak_ptr<QKApprovalCommitView> weak = sharedAs<QKApprovalCommitView>();
    confirmButton_ = qk_approval_popup::makeStripButton("determine", rgb(0, 100, 235), [weak] {
      if (auto self = weak.lock()) self->confirmTapped();
    });
  }
  return confirmButton_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::homeIndicatorBackgroundView() {
  if (!homeIndicatorBackgroundView_) {
    homeIndicatorBackgroundView_ = std::make_shared<platform::UIView>();
    homeIndicatorBackgroundView_->setBackgroundColor(UIColor::whiteColor());
  }
  return homeIndicatorBackgroundView_;
}

const std::shared_ptr<platform::UIView>& QKApprovalCommitView::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    std::weak_ptr<QKApprovalCommitView> weak = sharedAs<QKApprovalCommitView>();
    // Closes with no completion, so neither block runs and whoever showed the popup gets no
    // answer.
    dismissBackgroundView_ = qk_approval_popup::makeDimmingView([weak] {
      if (auto self = weak.lock()) self->dismiss();
    });
  }
  return dismissBackgroundView_;
}

// Showing and closing ------------------------------------------------------------------

void QKApprovalCommitView::show() {
  // Cleared on each showing; otherwise a popup that had been closed once could not be closed
  // again.
  closing_ = false;
  qk_approval_popup::slideIn(sharedAs<QKApprovalCommitView>(), dismissBackgroundView());
}

void QKApprovalCommitView::dismiss() {
  dismissThen(nullptr);
}

// The one way out for all closing paths. The completion is passed on to slideOut, and it is
// dropped without being called when the popup is not on screen or is already closing.
void QKApprovalCommitView::dismissThen(std::function<void()> completion) {
  // A second tap while the popup slides out would answer twice.
  if (closing_ || !superview()) return;
  closing_ = true;
  qk_approval_popup::slideOut(sharedAs<QKApprovalCommitView>(), dismissBackgroundView(),
                              std::move(completion));
}

void QKApprovalCommitView::confirmTapped() {
  std::weak_ptr<QKApprovalCommitView> weak = sharedAs<QKApprovalCommitView>();
  // The block runs after the popup has slid out, so it may put up another popup or screen without
  // the two overlapping. The note is read at that moment, not at the tap, and nothing is called if
  // the view is gone or no block was set.
  dismissThen([weak] {
    auto self = weak.lock();
    if (self && self->confirmBlock_) self->confirmBlock_(self->descriptionTextView()->text());
  });
}

void QKApprovalCommitView::cancelTapped() {
  std::weak_ptr<QKApprovalCommitView> weak = sharedAs<QKApprovalCommitView>();
  // Same order as for confirm, but the note is not passed on.
  dismissThen([weak] {
    auto self = weak.lock();
    if (self && self->cancelBlock_) self->cancelBlock_();
  });
}

// A touch on the popup outside its controls puts the keyboard away and leaves the popup open.
void QKApprovalCommitView::touchesBegan(const platform::UIEvent*) {
  endEditingOnKeyWindow();
}

// The approver table ---------------------------------------------------------------------

long QKApprovalCommitView::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  // All approvers, not just the rows that fit; rowsShown limits only the height of the table.
  return static_cast<long>(approvers_.size());
}

std::shared_ptr<platform::UITableViewCell> QKApprovalCommitView::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKApprovalCommitViewTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKApprovalCommitViewTableViewCell::kReuseIdentifier,
                                              path));
  if (!cell) return nullptr;
  // A row outside the list gets a cell that is not filled instead of reading past the end of the
  // approvers.
  if (path.row >= 0 && static_cast<size_t>(path.row) < approvers_.size()) {
    cell->setObject(approvers_[static_cast<size_t>(path.row)]);
  }
  // 72 is where the names start in the row (20 + 40 + 12 in placeSubViews); keep the two equal.
  qk_addLinesForCell(table, *cell, path, 72, kLineColor);
  return cell;
}

CGFloat QKApprovalCommitView::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                               const platform::NSIndexPath&) {
  return kRowHeight;
}

// The note ----------------------------------------------------------------------------------

bool QKApprovalCommitView::growingTextViewShouldChangeTextInRange(platform::GrowingTextView& view,
                                                                  platform::NSRange range,
                                                                  const std::string& text) {
  // The first of two checks on the note: this one judges an edit before it is applied,
  // growingTextViewDidChange looks at the text that resulted.
  return qk_approval_popup::limitNoteChange(view, range, text);
}

// Passes on the growth of the field to the popup. Going from 32 to 49 points hands growUpwards 17,
// and the layout then gives those points to the note box; deleting lines yields a negative
// difference and shrinks it again.
void QKApprovalCommitView::growingTextViewWillChangeHeight(platform::GrowingTextView&,
                                                           CGFloat height) {
  qk_approval_popup::growUpwards(*this, height - fieldHeight_);
  // Stored only after the difference has been taken, or it would come out as 0, and before the
  // layout, which reads it to size and centre the field.
  fieldHeight_ = height;
  _placeSubViews();
}

void QKApprovalCommitView::growingTextViewDidChange(platform::GrowingTextView& view) {
  // When the helper reports true, the rest is skipped and the hint keeps its present state.
  if (qk_approval_popup::cutNoteAfterChange(view)) return;
  // The hint is a separate label, so it has to be hidden with the first character and brought back
  // when the note is empty again.
  placeholderLabel()->setHidden(!view.text().empty());
}

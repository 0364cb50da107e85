/*
 * Builds and lays out a popup that lists approvers, takes a note and passes it to a confirm block
 * after sliding out. The base class holds the views, the layout, the note handling and the
 * closing; two editions supply the approver records, the row class and the table data. An
 * edition's factory stores its approvers first and then calls prepareWithApproverCount, which
 * sizes the view, builds the tree and places it. Parts are created on first use and kept. Closing
 * goes through dismissThen, whose closing_ flag stays set until the next show().
 */
#include "approvals/popup/QKDeliveryCommitApprovalView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "approvals/model/QKApproval.h"
#include "approvals/popup/QKApprovalPopupSupport.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDeliveryCommitApprovalTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKDeliveryCommitApprovalTableViewCellVersionPublic,
         QKDeliveryCommitApprovalTableViewCell);
QK_CLASS(QKDeliveryCommitApprovalTableViewCellVersionPrivate,
         QKDeliveryCommitApprovalTableViewCell);
// The setter registered by name is the variant that wraps its block. An empty block passed this
// way still leaves confirmBlock_ set, and the wrapper itself checks for emptiness when it is
// called.
QK_CLASS(QKDeliveryCommitApprovalView, platform::UIView)
    .method("setConfirmBlock:", &QKDeliveryCommitApprovalView::setConfirmBlockByName)
    .method("show", &QKDeliveryCommitApprovalView::show)
    .method("dismiss", &QKDeliveryCommitApprovalView::dismiss);
// Callers find the factory by this exact string, spelling included, so it can change only together
// with them.
QK_CLASS(QKDeliveryCommitApprovalViewVersionPublic, QKDeliveryCommitApprovalView)
    .classMethod("approalViewWithApprovers:",
                 &QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApproversByName);
QK_CLASS(QKDeliveryCommitApprovalViewVersionPrivate, QKDeliveryCommitApprovalView);

namespace delivery_commit_approval_view {

using platform::CGFloat;
using platform::CGRect;
using platform::UIColor;
using qk_approval_popup::rgb;

const UIColor kDeliveryTextColor = rgb(54, 72, 92);
const UIColor kDeliveryLineColor = rgb(198, 205, 215, 0.4);
const UIColor kDeliveryBorderColor = rgb(210, 215, 223);
const UIColor kDeliveryBlockColor = rgb(248, 248, 248);

constexpr CGFloat kDeliveryTitleHeight = 50;
constexpr CGFloat kDeliveryLine = 0.5;
constexpr CGFloat kDeliveryGap = 20;
constexpr CGFloat kDeliveryMessageHeight = 50;
constexpr CGFloat kDeliveryHeadingHeight = 40;
constexpr CGFloat kDeliveryRowHeight = 60;
// Caps the height of the list, not its content: the table still reports every approver, and rows
// past the third are reached by scrolling.
constexpr size_t kDeliveryVisibleRows = 3;
// Title, line, gap, message, gap, heading and line.
constexpr CGFloat kDeliveryFixedAboveList = 181;
// fieldHeight_ starts at the same 32. viewHeightForCount uses this constant while placeSubViews
// uses the member, so the two must agree for the first layout to fit.
constexpr CGFloat kDeliveryFieldHeight = 32;
constexpr CGFloat kDeliveryButtonsHeight = 50;

// Gives 0 for no approvers, 120 for two, and 180 for three or for seven.
CGFloat deliveryListHeight(size_t count) {
  return static_cast<CGFloat>(std::min(count, kDeliveryVisibleRows)) * kDeliveryRowHeight;
}

}  // namespace delivery_commit_approval_view

using namespace delivery_commit_approval_view;

// Rows ---------------------------------------------------------------------------------

QKDeliveryCommitApprovalTableViewCell::QKDeliveryCommitApprovalTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      initialsLabel_(std::make_shared<platform::UILabel>()),
      nameLabel_(std::make_shared<platform::UILabel>()),
      emailLabel_(std::make_shared<platform::UILabel>()) {
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  initialsLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  initialsLabel_->setTextColor(UIColor::whiteColor());
  initialsLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Half of the 40-point badge set in placeSubViews, which makes it a circle; clipping keeps the
  // background inside it.
  initialsLabel_->layer().setCornerRadius(20);
  initialsLabel_->setClipsToBounds(true);
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(kDeliveryTextColor);
  emailLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  emailLabel_->setTextColor(kDeliveryTextColor);
  for (const auto& label : {initialsLabel_, nameLabel_, emailLabel_})
    contentView()->addSubview(label);
}

void QKDeliveryCommitApprovalTableViewCell::setObject(const platform::ObjectPtr&) {}

void QKDeliveryCommitApprovalTableViewCell::fill(const std::optional<std::string>& name,
                                                 const std::optional<platform::UIColor>& color,
                                                 const std::optional<std::string>& second) {
  // Each label is written even when a value is absent, so a reused row does not keep text from the
  // approver it showed before.
  initialsLabel_->setText(qk_approval_popup::initialOf(name));
  initialsLabel_->setBackgroundColor(color);
  nameLabel_->setText(name.value_or(""));
  emailLabel_->setText(second.value_or(""));
}

void QKDeliveryCommitApprovalTableViewCell::placeSubViews() {
  const CGRect bounds = contentView()->bounds();
  constexpr CGFloat kBadge = 40;
  // In a 60-point row this is 10, which centres the badge; the name takes the upper 20 points
  // beside it and the second line the lower 20.
  const CGFloat top = (bounds.height() - kBadge) / 2;
  initialsLabel_->setFrame({kDeliveryGap, top, kBadge, kBadge});
  // Comes to 72, the same number deliveryApproverCell passes to qk_addLinesForCell; change them
  // together.
  const CGFloat left = kDeliveryGap + kBadge + 12;
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - left);
  nameLabel_->setFrame({left, top, width, kBadge / 2});
  emailLabel_->setFrame({left, top + kBadge / 2, width, kBadge / 2});
}

void QKDeliveryCommitApprovalTableViewCellVersionPublic::setObject(
    const platform::ObjectPtr& object) {
  // The cast gives null for a null object as well as for another type, so fill runs only with a
  // real record.
  if (auto approver = std::dynamic_pointer_cast<QKDeliveryApprover>(object))
    fill(approver->name, approver->profileColor, approver->slug);
}

void QKDeliveryCommitApprovalTableViewCellVersionPrivate::setObject(
    const platform::ObjectPtr& object) {
  if (auto approver = std::dynamic_pointer_cast<QKApprover>(object))
    fill(approver->name, approver->color, approver->email);
}

// The popup ----------------------------------------------------------------------------

QKDeliveryCommitApprovalView::QKDeliveryCommitApprovalView() {
  // The views are not built here. sharedAs needs a shared_ptr that already owns the object, and
  // virtual calls from this constructor would not reach the edition's table or approver count.
  setBackgroundColor(UIColor::whiteColor());
}

QKDeliveryCommitApprovalView::~QKDeliveryCommitApprovalView() {
  // Keeps the notification center from calling a destroyed view. The raw pointer is used because
  // no shared_ptr to the object can be had any more at this point.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

CGFloat QKDeliveryCommitApprovalView::viewHeightForCount(size_t count) {
  if (count == 0) return 0;
  // The parts other than the list add up to 303: 181 above it, then 20, 32, 20 and 50. One
  // approver gives 363, and three or more give 483.
  return deliveryListHeight(count) + kDeliveryFixedAboveList + kDeliveryGap +
         kDeliveryFieldHeight + kDeliveryGap + kDeliveryButtonsHeight;
}

platform::CGRect QKDeliveryCommitApprovalView::viewFrameWithApprovers(size_t count) {
  // For two approvers on a 375 by 667 screen this is x 0, y 667, width 375, height 423.
  return {0, qk_approval_popup::screenHeight(), qk_approval_popup::screenWidth(), viewHeightForCount(count)};
}

void QKDeliveryCommitApprovalView::prepareWithApproverCount(size_t count) {
  // The frame comes first because placeSubViews works from bounds. The edition must have stored
  // its approvers by now, since the layout also asks approverCount().
  setFrame(viewFrameWithApprovers(count));
  prepare();
  placeSubViews();
}

void QKDeliveryCommitApprovalView::prepare() {
  // Runs once for each view, from the factory's single call of prepareWithApproverCount, so the
  // keyboard is observed once.
  qk_approval_popup::observeKeyboard(sharedAs<QKDeliveryCommitApprovalView>());
  addSubview(titleLabel());
  addSubview(lineView());
  addSubview(messageLabel());
  approverContentView()->addSubview(approverTitleLabel());
  approverContentView()->addSubview(approverLineView());
  // A virtual call: the edition's override creates the table here with its own row class
  // registered.
  approverContentView()->addSubview(approverTableView());
  addSubview(approverContentView());
  addSubview(descriptionTextView());
  // As a child of the field, the placeholder moves with it when the note grows.
  descriptionTextView()->addSubview(placeholderLabel());
  buttonsContainerView()->addSubview(cancelButton());
  buttonsContainerView()->addSubview(confirmButton());
  addSubview(buttonsContainerView());
}

void QKDeliveryCommitApprovalView::layoutSubviews() {
  UIView::layoutSubviews();
  // Placement depends only on bounds, the approver count and fieldHeight_, so it can be repeated
  // at any time with the same result.
  placeSubViews();
}

void QKDeliveryCommitApprovalView::placeSubViews() {
  const CGFloat width = bounds().width();
  const CGFloat height = bounds().height();
  // The clamp keeps a view narrower than both side gaps from producing negative widths.
  const CGFloat inner = std::max<CGFloat>(0, width - 2 * kDeliveryGap);
  titleLabel()->setFrame({0, 0, width, kDeliveryTitleHeight});
  lineView()->setFrame({0, kDeliveryTitleHeight, width, kDeliveryLine});
  const CGFloat messageTop = kDeliveryTitleHeight + kDeliveryLine + kDeliveryGap;
  messageLabel()->setFrame({kDeliveryGap, messageTop, inner, kDeliveryMessageHeight});
  const CGFloat listHeight = deliveryListHeight(approverCount());
  // The block starts at 140.5. With one approver it is 40.5 + 60 = 100.5 high and ends at 241,
  // which leaves 20 points before a 32-point field in a 363-point view.
  approverContentView()->setFrame({kDeliveryGap, messageTop + kDeliveryMessageHeight + kDeliveryGap,
                                   inner, kDeliveryHeadingHeight + kDeliveryLine + listHeight});
  approverTitleLabel()->setFrame(
      {kDeliveryGap, 0, std::max<CGFloat>(0, inner - 2 * kDeliveryGap), kDeliveryHeadingHeight});
  approverLineView()->setFrame({0, kDeliveryHeadingHeight, inner, kDeliveryLine});
  // From here down the parts hang from the bottom edge, so a taller field extends upwards while
  // the buttons keep their place.
  const CGFloat buttonsTop = height - kDeliveryButtonsHeight;
  descriptionTextView()->setFrame(
      {kDeliveryGap, buttonsTop - kDeliveryGap - fieldHeight_, inner, fieldHeight_});
  // Keeps the height of one line even when the field is taller, so the text stays level with the
  // first line. The 5 points on each side match the field's text insets.
  placeholderLabel()->setFrame({5, 0, std::max<CGFloat>(0, inner - 10), kDeliveryFieldHeight});
  buttonsContainerView()->setFrame({0, buttonsTop, width, kDeliveryButtonsHeight});
  // The half points left above and between the buttons let the container's colour through as thin
  // lines. At width 375 each button is 187.25 wide and the second starts at 187.75.
  const CGFloat buttonWidth = (width - kDeliveryLine) / 2;
  cancelButton()->setFrame(
      {0, kDeliveryLine, buttonWidth, kDeliveryButtonsHeight - kDeliveryLine});
  confirmButton()->setFrame({buttonWidth + kDeliveryLine, kDeliveryLine, buttonWidth,
                             kDeliveryButtonsHeight - kDeliveryLine});
}

void QKDeliveryCommitApprovalView::placeApproverTable() {
  // Reads the block's frame, so the base placeSubViews must have set it already. The table fills
  // the block below the heading and its line.
  const CGRect block = approverContentView()->frame();
  approverTableView()->setFrame({0, kDeliveryHeadingHeight + kDeliveryLine, block.width(),
                                 deliveryListHeight(approverCount())});
}

// Parts ------------------------------------------------------------------------------------

const std::shared_ptr<platform::UILabel>& QKDeliveryCommitApprovalView::titleLabel() {
  // Built on the first call and kept, so prepare and the layout code work on the same label
  // whichever asks first.
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
    titleLabel_->setTextColor(kDeliveryTextColor);
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    // The string is a lookup key for the localized title, not the text shown.
    titleLabel_->setText(QKUnity::getLocalizedString("prompt"));
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIView>& QKDeliveryCommitApprovalView::lineView() {
  if (!lineView_) {
    lineView_ = std::make_shared<platform::UIView>();
    lineView_->setBackgroundColor(kDeliveryLineColor);
  }
  return lineView_;
}

const std::shared_ptr<platform::UILabel>& QKDeliveryCommitApprovalView::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = std::make_shared<platform::UILabel>();
    messageLabel_->setFont(platform::UIFont::systemFontOfSize(17));
    messageLabel_->setTextColor(kDeliveryTextColor);
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    messageLabel_->setNumberOfLines(2);
    messageLabel_->setText(QKUnity::getLocalizedString("Needs approvement tips"));
  }
  return messageLabel_;
}

const std::shared_ptr<platform::UIView>& QKDeliveryCommitApprovalView::approverContentView() {
  if (!approverContentView_) {
    approverContentView_ = std::make_shared<platform::UIView>();
    approverContentView_->setBackgroundColor(kDeliveryBlockColor);
    approverContentView_->layer().setCornerRadius(4);
  }
  return approverContentView_;
}

const std::shared_ptr<platform::UILabel>& QKDeliveryCommitApprovalView::approverTitleLabel() {
  if (!approverTitleLabel_) {
    approverTitleLabel_ = std::make_shared<platform::UILabel>();
    approverTitleLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    approverTitleLabel_->setTextColor(rgb(146, 156, 169));
    approverTitleLabel_->setText(QKUnity::getLocalizedString("Verifier"));
  }
  return approverTitleLabel_;
}

const std::shared_ptr<platform::UIView>& QKDeliveryCommitApprovalView::approverLineView() {
  if (!approverLineView_) {
    approverLineView_ = std::make_shared<platform::UIView>();
    approverLineView_->setBackgroundColor(kDeliveryBorderColor);
  }
  return approverLineView_;
}

const std::shared_ptr<platform::UITableView>& QKDeliveryCommitApprovalView::makeApproverTable(
    std::function<void(platform::UITableView&)> registerRows) {
  // Only the first call has an effect. Once the table exists, a later registerRows is ignored, so
  // the first caller settles which row class is registered.
  if (!approverTableView_) {
    approverTableView_ = std::make_shared<platform::UITableView>();
    approverTableView_->setBackgroundColor(kDeliveryBlockColor);
    approverTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    approverTableView_->setRowHeight(kDeliveryRowHeight);
    if (registerRows) registerRows(*approverTableView_);
    auto self = sharedAs<QKDeliveryCommitApprovalView>();
    // The popup answers for the table itself; the editions override the data source methods to
    // list their own records.
    approverTableView_->setDataSource(self);
    approverTableView_->setDelegate(self);
  }
  return approverTableView_;
}

const std::shared_ptr<platform::UITableView>& QKDeliveryCommitApprovalView::approverTableView() {
  // Registers no row class, which is enough here because the base reports no rows.
  return makeApproverTable(nullptr);
}

const std::shared_ptr<platform::GrowingTextView>&
QKDeliveryCommitApprovalView::descriptionTextView() {
  if (!descriptionTextView_) {
    descriptionTextView_ = platform::GrowingTextView::make();
    descriptionTextView_->layer().setBorderWidth(0.5);
    descriptionTextView_->layer().setBorderColor(kDeliveryBorderColor);
    descriptionTextView_->layer().setCornerRadius(4);
    const auto& internal = descriptionTextView_->internalTextView();
    auto font = platform::UIFont::systemFontOfSize(14);
    internal->setFont(font);
    internal->setTextColor(kDeliveryTextColor);
    internal->setBackgroundColor(UIColor::whiteColor());
    // Splits the room left over by one line between top and bottom, in whole points. A line height
    // of 16.7 rounds up to 17 and leaves 15: 7 above and 8 below. A line taller than the field
    // leaves 0.
    const CGFloat spare = std::max<CGFloat>(0, kDeliveryFieldHeight - std::ceil(font->lineHeight()));
    internal->setTextContainerInset({std::floor(spare / 2), 5, spare - std::floor(spare / 2), 5});
    internal->setScrollIndicatorInsets({5, 0, 5, 0});
    descriptionTextView_->setMinNumberOfLines(1);
    // The field grows up to four lines; each change of height arrives in
    // growingTextViewWillChangeHeight.
    descriptionTextView_->setMaxNumberOfLines(4);
    descriptionTextView_->setDelegate(sharedAs<QKDeliveryCommitApprovalView>());
  }
  return descriptionTextView_;
}

const std::shared_ptr<platform::UILabel>& QKDeliveryCommitApprovalView::placeholderLabel() {
  if (!placeholderLabel_) {
    placeholderLabel_ = std::make_shared<platform::UILabel>();
    placeholderLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    placeholderLabel_->setTextColor(rgb(198, 205, 215));
    placeholderLabel_->setText(
        QKUnity::getLocalizedString("Add approval instructions, up to 100 words"));
    // Lets a tap on the hint reach the field beneath it.
    placeholderLabel_->setUserInteractionEnabled(false);
  }
  return placeholderLabel_;
}

const std::shared_ptr<platform::UIView>& QKDeliveryCommitApprovalView::buttonsContainerView() {
  if (!buttonsContainerView_) {
    buttonsContainerView_ = std::make_shared<platform::UIView>();
    // This colour is what appears as the separator lines around the buttons.
    buttonsContainerView_->setBackgroundColor(kDeliveryBorderColor);
  }
  return buttonsContainerView_;
}

const std::shared_ptr<platform::UIButton>& QKDeliveryCommitApprovalView::cancelButton() {
  if (!cancelButton_) {
    // The popup owns the button and the button keeps this action, so a strong pointer here would
    // keep the popup alive for good.
    std::weak_ptr<QKDeliveryCommitApprovalView> weak = sharedAs<QKDeliveryCommitApprovalView>();
    cancelButton_ = qk_approval_popup::makeStripButton("Cancel", rgb(0, 0, 58), [weak] {
      if (auto self = weak.lock()) self->dismiss();
    });
  }
  return cancelButton_;
}

const std::shared_ptr<platform::UIButton>& QKDeliveryCommitApprovalView::confirmButton() {
  if (!confirmButton_) {
    std::weak_ptr<QKDeliveryCommitApprovalView> weak = sharedAs<QKDeliveryCommitApprovalView>();
    confirmButton_ = qk_approval_popup::makeStripButton("determine", rgb(0, 100, 235), [weak] {
      if (auto self = weak.lock()) self->confirmTapped();
    });
  }
  return confirmButton_;
}

// This view is not added in prepare(); it is handed to slideIn and slideOut. Both must get the
// same object, which the cached member ensures.
const std::shared_ptr<platform::UIView>& QKDeliveryCommitApprovalView::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    std::weak_ptr<QKDeliveryCommitApprovalView> weak = sharedAs<QKDeliveryCommitApprovalView>();
    dismissBackgroundView_ = qk_approval_popup::makeDimmingView([weak] {
      if (auto self = weak.lock()) self->dismiss();
    });
  }
  return dismissBackgroundView_;
}

// Showing and closing ------------------------------------------------------------------------

void QKDeliveryCommitApprovalView::show() {
  // A previous close leaves the flag set. Without this reset a popup shown again could not be
  // dismissed.
  closing_ = false;
  qk_approval_popup::slideIn(sharedAs<QKDeliveryCommitApprovalView>(), dismissBackgroundView());
}

void QKDeliveryCommitApprovalView::dismiss() {
  // With no completion, cancelling or tapping the background closes the popup and the note goes
  // nowhere.
  dismissThen(nullptr);
}

// Shared by cancel and confirm. When the popup is already closing or is not in a view, the
// completion is dropped without being called, so the first answer wins.
void QKDeliveryCommitApprovalView::dismissThen(std::function<void()> completion) {
  // A second tap while the popup slides out would answer twice.
  if (closing_ || !superview()) return;
  closing_ = true;
  qk_approval_popup::slideOut(sharedAs<QKDeliveryCommitApprovalView>(), dismissBackgroundView(),
                              std::move(completion));
}

void QKDeliveryCommitApprovalView::confirmTapped() {
  std::weak_ptr<QKDeliveryCommitApprovalView> weak = sharedAs<QKDeliveryCommitApprovalView>();
  // The note is read when the completion runs, not at the tap, and an empty note is passed on as
  // an empty string. If the popup is gone by then, or no block was set, nothing is called.
  dismissThen([weak] {
    auto self = weak.lock();
    if (self && self->confirmBlock_) self->confirmBlock_(self->descriptionTextView()->text());
  });
}

void QKDeliveryCommitApprovalView::touchesBegan(const platform::UIEvent*) {
  // A touch that reaches the popup itself ends editing, which puts the keyboard away.
  qk_approval_popup::endEditingOnKeyWindow();
}

// The table: the base lists nobody --------------------------------------------------------------

long QKDeliveryCommitApprovalView::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return 0;
}

std::shared_ptr<platform::UITableViewCell>
QKDeliveryCommitApprovalView::tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                             const platform::NSIndexPath&) {
  // Not asked for in practice, because the row count above is 0; an edition overrides both
  // together.
  return nullptr;
}

CGFloat QKDeliveryCommitApprovalView::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath&) {
  // Same value as the table's own row height and as deliveryListHeight, so three rows fill the
  // list exactly.
  return kDeliveryRowHeight;
}

// The note ------------------------------------------------------------------------------------------

bool QKDeliveryCommitApprovalView::growingTextViewShouldChangeTextInRange(
    platform::GrowingTextView& view,
    platform::NSRange range,
    const std::string& text) {
  // Decides before the edit whether it may happen; growingTextViewDidChange looks at the text
  // again once it has changed.
  return qk_approval_popup::limitNoteChange(view, range, text);
}

void QKDeliveryCommitApprovalView::growingTextViewWillChangeHeight(platform::GrowingTextView&,
                                                                   CGFloat height) {
  // The difference must be taken before fieldHeight_ is overwritten, or it would be 0. Going from
  // 32 to 49 passes 17, and going back passes -17. The new height is then stored for placeSubViews
  // to use.
  qk_approval_popup::growUpwards(*this, height - fieldHeight_);
  fieldHeight_ = height;
  placeSubViews();
}

void QKDeliveryCommitApprovalView::growingTextViewDidChange(platform::GrowingTextView& view) {
  // When cutNoteAfterChange returns true, this call ends without touching the placeholder.
  if (qk_approval_popup::cutNoteAfterChange(view)) return;
  placeholderLabel()->setHidden(!view.text().empty());
}

// The editions ----------------------------------------------------------------------------------

namespace delivery_commit_approval_view {

// Shared by both editions, which differ only in the row class and the record type. Cell must be
// the class registered under its own kReuseIdentifier.
template <class Cell, class Approvers>
std::shared_ptr<platform::UITableViewCell> deliveryApproverCell(platform::UITableView& table,
                                                                const platform::NSIndexPath& path,
                                                                const Approvers& approvers) {
  // Null when the table hands back no cell or one of another class.
  auto cell = std::dynamic_pointer_cast<Cell>(
      table.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier, path));
  if (!cell) return nullptr;
  // A row outside the list still returns a cell, just without filling it. For two approvers, rows
  // 0 and 1 are filled.
  if (path.row >= 0 && static_cast<size_t>(path.row) < approvers.size())
    cell->setObject(approvers[static_cast<size_t>(path.row)]);
  qk_addLinesForCell(table, *cell, path, 72, kDeliveryLineColor);
  return cell;
}

template <class Cell>
void registerDeliveryRows(platform::UITableView& table) {
  // Uses the same identifier that deliveryApproverCell dequeues with; a mismatch would leave the
  // table without usable rows.
  table.registerClassForCellReuseIdentifier<Cell>(Cell::kReuseIdentifier);
}

}  // namespace delivery_commit_approval_view

std::shared_ptr<QKDeliveryCommitApprovalViewVersionPublic>
QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApprovers(const Approvers& approvers) {
  auto view = std::make_shared<QKDeliveryCommitApprovalViewVersionPublic>();
  // Must come before the next call: the layout and the table read approvers_, and an empty list
  // there would give a list of height 0 inside a view sized for the real count.
  view->approvers_ = approvers;
  view->prepareWithApproverCount(approvers.size());
  return view;
}

platform::ObjectPtr QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApproversByName(Approvers approvers) {
  return approalViewWithApprovers(approvers);
}

const std::shared_ptr<platform::UITableView>&
QKDeliveryCommitApprovalViewVersionPublic::approverTableView() {
  // Passes the registration along on each call, though makeApproverTable applies it only when it
  // creates the table.
  return makeApproverTable(
      registerDeliveryRows<QKDeliveryCommitApprovalTableViewCellVersionPublic>);
}

void QKDeliveryCommitApprovalViewVersionPublic::placeSubViews() {
  // The base goes first because placeApproverTable takes its width from the block the base has
  // just placed.
  QKDeliveryCommitApprovalView::placeSubViews();
  placeApproverTable();
}

long QKDeliveryCommitApprovalViewVersionPublic::tableViewNumberOfRowsInSection(
    platform::UITableView&,
    long) {
  // Reports the full list, while approverCount reads the same vector for the height, so rows and
  // layout cannot disagree.
  return static_cast<long>(approvers_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKDeliveryCommitApprovalViewVersionPublic::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  return deliveryApproverCell<QKDeliveryCommitApprovalTableViewCellVersionPublic>(table, path,
                                                                                  approvers_);
}

std::shared_ptr<QKDeliveryCommitApprovalViewVersionPrivate>
QKDeliveryCommitApprovalViewVersionPrivate::approalViewWithApprovers(const Approvers& approvers) {
  auto view = std::make_shared<QKDeliveryCommitApprovalViewVersionPrivate>();
  // Same order as in the public edition: approvers first, then the preparation that depends on
  // them.
  view->approvers_ = approvers;
  view->prepareWithApproverCount(approvers.size());
  return view;
}

const std::shared_ptr<platform::UITableView>&
QKDeliveryCommitApprovalViewVersionPrivate::approverTableView() {
  // Registers the row that shows an e-mail address as its second line; the cell method below must
  // ask for this same class.
  return makeApproverTable(
      registerDeliveryRows<QKDeliveryCommitApprovalTableViewCellVersionPrivate>);
}

void QKDeliveryCommitApprovalViewVersionPrivate::placeSubViews() {
  QKDeliveryCommitApprovalView::placeSubViews();
  // Needed here as well, since the base layout leaves the table without a frame.
  placeApproverTable();
}

long QKDeliveryCommitApprovalViewVersionPrivate::tableViewNumberOfRowsInSection(
    platform::UITableView&,
    long) {
  return static_cast<long>(approvers_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKDeliveryCommitApprovalViewVersionPrivate::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  // The row class casts each object to QKApprover, the type this edition's list holds, so the two
  // types belong together.
  return deliveryApproverCell<QKDeliveryCommitApprovalTableViewCellVersionPrivate>(table, path,
                                                                                   approvers_);
}

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "approvals/popup/QKApprovalPopupSupport.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKApprover;

// One approver of the commit popup: the initials badge, the name and the
// e-mail. Display only.
class QKApprovalCommitViewTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKApprovalCommitViewTableViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKApprovalCommitViewTableViewCell";

  explicit QKApprovalCommitViewTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier);

  // Fills the row from an approver; any other object leaves it as it is.
  void setObject(const platform::ObjectPtr& object);

  const std::shared_ptr<platform::UILabel>& initialsLabel() const { return initialsLabel_; }
  const std::shared_ptr<platform::UILabel>& nameLaebl() const { return nameLaebl_; }
  const std::shared_ptr<platform::UILabel>& emailLaebl() const { return emailLaebl_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> initialsLabel_;
  std::shared_ptr<platform::UILabel> nameLaebl_;
  std::shared_ptr<platform::UILabel> emailLaebl_;
};

// The bottom popup in which the user confirms that an action goes to
// approval: it lists the approvers (for the system's own approval) and takes
// an optional note of at most 100 UTF-16 units, which confirm hands to its
// block. It sends nothing itself. A tap on the dimmed screen closes it
// without either block. Made, given its blocks, then shown; owned by the key
// window while shown. Main thread only.
class QKApprovalCommitView : public platform::UIView,
                             public platform::UITableViewDataSource,
                             public platform::UITableViewDelegate,
                             public platform::GrowingTextViewDelegate {
  QK_OBJECT(QKApprovalCommitView)

  struct Passkey {};

 public:
  using Approvers = std::vector<std::shared_ptr<QKApprover>>;

  // The approval runs in an outside approval system.
  static constexpr unsigned long kThirdPartyKind = 2;
  static constexpr size_t kDescriptionLimit = qk_approval_popup::kNoteLimit;

  QKApprovalCommitView(Passkey, Approvers approvers, unsigned long kind);
  ~QKApprovalCommitView() override;

  // Both make a popup below the screen's bottom edge, following the keyboard.
  static std::shared_ptr<QKApprovalCommitView> approalViewWithApprovers(const Approvers& approvers,
                                                                       unsigned long kind);
  static std::shared_ptr<QKApprovalCommitView> initWithApprovers(const Approvers& approvers,
                                                                unsigned long kind);

  unsigned long approvalKind() const { return approvalKind_; }
  bool approvalBy3rd() const { return approvalKind_ == kThirdPartyKind; }
  const Approvers& approvers() const { return approvers_; }

  std::function<void(const std::string&)> confirmBlock() const { return confirmBlock_; }
  void setConfirmBlock(std::function<void(const std::string&)> block) {
    confirmBlock_ = std::move(block);
  }
  std::function<void()> cancelBlock() const { return cancelBlock_; }
  void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }

  // Puts the dimming layer and the popup on the key window and slides it up.
  void show();
  // Slides it out without calling either block.
  void dismiss();

  // The parts, each made on first use.
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& lineView();
  const std::shared_ptr<platform::UILabel>& messageLabel();
  const std::shared_ptr<platform::UIView>& approverContentView();
  const std::shared_ptr<platform::UILabel>& approverTitleLabel();
  const std::shared_ptr<platform::UIView>& approverLineView();
  const std::shared_ptr<platform::UITableView>& approverTableView();
  const std::shared_ptr<platform::UIView>& descriptionTextViewContainer();
  const std::shared_ptr<platform::GrowingTextView>& descriptionTextView();
  const std::shared_ptr<platform::UILabel>& placeholderLabel();
  const std::shared_ptr<platform::UIView>& buttonsContainerView();
  const std::shared_ptr<platform::UIButton>& cancelButton();
  const std::shared_ptr<platform::UIButton>& confirmButton();
  const std::shared_ptr<platform::UIView>& homeIndicatorBackgroundView();
  const std::shared_ptr<platform::UIView>& dismissBackgroundView();

  // The popup's height for the approvers and the kind, at the current
  // device: 0 without approvers.
  static platform::CGFloat viewHeight(const Approvers& approvers, unsigned long kind);

  void layoutSubviews() override;
  // A tap on the popup itself, beside the field, puts the keyboard away.
  void touchesBegan(const platform::UIEvent* event) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override;

  bool growingTextViewShouldChangeTextInRange(platform::GrowingTextView& view,
                                              platform::NSRange range,
                                              const std::string& text) override;
  void growingTextViewWillChangeHeight(platform::GrowingTextView& view,
                                       platform::CGFloat height) override;
  void growingTextViewDidChange(platform::GrowingTextView& view) override;

 private:
  static platform::CGFloat homeIndicatorHeight();
  platform::CGRect _viewFrameWithApprovers(const Approvers& approvers, unsigned long kind) const;
  void _prepare();
  void _placeSubViews();
  void dismissThen(std::function<void()> completion);
  void confirmTapped();
  void cancelTapped();

  Approvers approvers_;
  unsigned long approvalKind_;
  std::function<void(const std::string&)> confirmBlock_;
  std::function<void()> cancelBlock_;
  platform::CGFloat fieldHeight_ = 32;
  bool closing_ = false;

  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> lineView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UIView> approverContentView_;
  std::shared_ptr<platform::UILabel> approverTitleLabel_;
  std::shared_ptr<platform::UIView> approverLineView_;
  std::shared_ptr<platform::UITableView> approverTableView_;
  std::shared_ptr<platform::UIView> descriptionTextViewContainer_;
  std::shared_ptr<platform::GrowingTextView> descriptionTextView_;
  std::shared_ptr<platform::UILabel> placeholderLabel_;
  std::shared_ptr<platform::UIView> buttonsContainerView_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  std::shared_ptr<platform::UIButton> confirmButton_;
  std::shared_ptr<platform::UIView> homeIndicatorBackgroundView_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
};

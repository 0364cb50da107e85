#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKApprover;
class QKDeliveryApprover;

// One approver of the link-approval popup: the initials badge, the name and
// a second line. The base row fills nothing; each edition's row fills itself
// from its own record and leaves itself unchanged for any other object.
class QKDeliveryCommitApprovalTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKDeliveryCommitApprovalTableViewCell)

 public:
  explicit QKDeliveryCommitApprovalTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = "");

  virtual void setObject(const platform::ObjectPtr& object);

  const std::shared_ptr<platform::UILabel>& initialsLabel() const { return initialsLabel_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& emailLabel() const { return emailLabel_; }

 protected:
  void placeSubViews() override;
  void fill(const std::optional<std::string>& name,
            const std::optional<platform::UIColor>& color,
            const std::optional<std::string>& second);

 private:
  std::shared_ptr<platform::UILabel> initialsLabel_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> emailLabel_;
};

// A link approver: name and account slug.
class QKDeliveryCommitApprovalTableViewCellVersionPublic
    : public QKDeliveryCommitApprovalTableViewCell {
  QK_OBJECT(QKDeliveryCommitApprovalTableViewCellVersionPublic)

 public:
  static constexpr const char* kReuseIdentifier =
      "QKDeliveryCommitApprovalTableViewCellVersionPublic";
  explicit QKDeliveryCommitApprovalTableViewCellVersionPublic(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier)
      : QKDeliveryCommitApprovalTableViewCell(style, std::move(reuseIdentifier)) {}
  void setObject(const platform::ObjectPtr& object) override;
};

// An approver of the system's approval: name and e-mail.
class QKDeliveryCommitApprovalTableViewCellVersionPrivate
    : public QKDeliveryCommitApprovalTableViewCell {
  QK_OBJECT(QKDeliveryCommitApprovalTableViewCellVersionPrivate)

 public:
  static constexpr const char* kReuseIdentifier =
      "QKDeliveryCommitApprovalTableViewCellVersionPrivate";
  explicit QKDeliveryCommitApprovalTableViewCellVersionPrivate(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier)
      : QKDeliveryCommitApprovalTableViewCell(style, std::move(reuseIdentifier)) {}
  void setObject(const platform::ObjectPtr& object) override;
};

// The bottom popup through which a share link goes to approval: the link's
// approvers (always listed) and an optional note of at most 100 UTF-16
// units, handed to the confirm block once the popup has left the window.
// Sends nothing itself. Made by an edition's approalViewWithApprovers, given
// its confirm block, then shown. Main thread only.
class QKDeliveryCommitApprovalView : public platform::UIView,
                                     public platform::UITableViewDataSource,
                                     public platform::UITableViewDelegate,
                                     public platform::GrowingTextViewDelegate {
  QK_OBJECT(QKDeliveryCommitApprovalView)

 public:
  QKDeliveryCommitApprovalView();
  ~QKDeliveryCommitApprovalView() override;

  // "Default", "VersionPublic" or "VersionPrivate".
  virtual std::string currentVersion() const { return "Default"; }

  std::function<void(const std::string&)> confirmBlock() const { return confirmBlock_; }
  void setConfirmBlock(std::function<void(const std::string&)> block) {
    confirmBlock_ = std::move(block);
  }
  // The block as callers that name the class hand it over.
  void setConfirmBlockByName(std::function<void(std::string)> block) {
    confirmBlock_ = [block = std::move(block)](const std::string& reason) {
      if (block) block(reason);
    };
  }

  void show();
  // Slides it out without calling the block.
  void dismiss();

  // Height for that many approvers: 0 without any, no home-indicator strip.
  static platform::CGFloat viewHeightForCount(size_t count);
  // The first frame for that many approvers: screen wide, its top on the
  // screen's bottom edge.
  static platform::CGRect viewFrameWithApprovers(size_t count);

  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& lineView();
  const std::shared_ptr<platform::UILabel>& messageLabel();
  const std::shared_ptr<platform::UIView>& approverContentView();
  const std::shared_ptr<platform::UILabel>& approverTitleLabel();
  const std::shared_ptr<platform::UIView>& approverLineView();
  virtual const std::shared_ptr<platform::UITableView>& approverTableView();
  const std::shared_ptr<platform::GrowingTextView>& descriptionTextView();
  const std::shared_ptr<platform::UILabel>& placeholderLabel();
  const std::shared_ptr<platform::UIView>& buttonsContainerView();
  const std::shared_ptr<platform::UIButton>& cancelButton();
  const std::shared_ptr<platform::UIButton>& confirmButton();
  const std::shared_ptr<platform::UIView>& dismissBackgroundView();

  void layoutSubviews() override;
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

 protected:
  // The edition's approver count; the base lists none.
  virtual size_t approverCount() const { return 0; }
  // Frame, views and keyboard, layout: what initWithApprovers does once the
  // approvers are kept.
  void prepareWithApproverCount(size_t count);
  virtual void placeSubViews();
  // A table with the edition's row class registered.
  const std::shared_ptr<platform::UITableView>& makeApproverTable(
      std::function<void(platform::UITableView&)> registerRows);
  void placeApproverTable();

 private:
  void prepare();
  void dismissThen(std::function<void()> completion);
  void confirmTapped();

  std::function<void(const std::string&)> confirmBlock_;
  platform::CGFloat fieldHeight_ = 32;
  bool closing_ = false;

  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> lineView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UIView> approverContentView_;
  std::shared_ptr<platform::UILabel> approverTitleLabel_;
  std::shared_ptr<platform::UIView> approverLineView_;
  std::shared_ptr<platform::UITableView> approverTableView_;
  std::shared_ptr<platform::GrowingTextView> descriptionTextView_;
  std::shared_ptr<platform::UILabel> placeholderLabel_;
  std::shared_ptr<platform::UIView> buttonsContainerView_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  std::shared_ptr<platform::UIButton> confirmButton_;
  std::shared_ptr<platform::UIView> dismissBackgroundView_;
};

// The public edition's: link approvers.
class QKDeliveryCommitApprovalViewVersionPublic : public QKDeliveryCommitApprovalView {
  QK_OBJECT(QKDeliveryCommitApprovalViewVersionPublic)

 public:
  using Approvers = std::vector<std::shared_ptr<QKDeliveryApprover>>;
  static std::shared_ptr<QKDeliveryCommitApprovalViewVersionPublic> approalViewWithApprovers(
      const Approvers& approvers);
  // For callers that name the class (the link settings): the same panel as
  // a plain object.
  static platform::ObjectPtr approalViewWithApproversByName(Approvers approvers);

  std::string currentVersion() const override { return "VersionPublic"; }
  const Approvers& approvers() const { return approvers_; }
  const std::shared_ptr<platform::UITableView>& approverTableView() override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;

 protected:
  size_t approverCount() const override { return approvers_.size(); }
  void placeSubViews() override;

 private:
  Approvers approvers_;
};

// The private edition's: approvers of the system's approval. Nothing opens
// it today; the private link settings use the commit popup.
class QKDeliveryCommitApprovalViewVersionPrivate : public QKDeliveryCommitApprovalView {
  QK_OBJECT(QKDeliveryCommitApprovalViewVersionPrivate)

 public:
  using Approvers = std::vector<std::shared_ptr<QKApprover>>;
  static std::shared_ptr<QKDeliveryCommitApprovalViewVersionPrivate> approalViewWithApprovers(
      const Approvers& approvers);

  std::string currentVersion() const override { return "VersionPrivate"; }
  const Approvers& approvers() const { return approvers_; }
  const std::shared_ptr<platform::UITableView>& approverTableView() override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;

 protected:
  size_t approverCount() const override { return approvers_.size(); }
  void placeSubViews() override;

 private:
  Approvers approvers_;
};

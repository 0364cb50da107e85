#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseTableViewCell.h"

class QKSettingsStore;

// One step of the upload-approval timeline. A plain value.
class QKApprovalTip : public platform::Object {
  QK_OBJECT(QKApprovalTip)

 public:
  unsigned long index = 0;  // from 0
  std::string content;
  unsigned long count = 0;  // steps in all

  bool isFirst() const { return index == 0; }
  bool isLast() const { return count > 0 && index == count - 1; }
};

// A step row: the numbered badge joined to its neighbours by lines, and the
// step's text.
class QKApprovalTipsTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKApprovalTipsTableViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKApprovalTipsTableViewCell";

  explicit QKApprovalTipsTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = kReuseIdentifier);

  void setTip(const std::shared_ptr<QKApprovalTip>& tip);

  const std::shared_ptr<platform::UILabel>& numberLabel() const { return numberLabel_; }
  const std::shared_ptr<platform::UIView>& topLineView() const { return topLineView_; }
  const std::shared_ptr<platform::UIView>& bottomLineView() const { return bottomLineView_; }
  const std::shared_ptr<platform::UILabel>& contentLabel() const { return contentLabel_; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UILabel> numberLabel_;
  std::shared_ptr<platform::UIView> topLineView_;
  std::shared_ptr<platform::UIView> bottomLineView_;
  std::shared_ptr<platform::UILabel> contentLabel_;
};

// The bottom popup shown before files are picked for a folder whose uploads
// need approval: the steps of an upload approval, an "always display" switch
// that writes the setting at once, and "Continue", after which the
// dismissed block runs. A tap on the dimmed screen closes it without the
// block. Owned by the key window while shown. Main thread only.
class QKApprovalTipsView : public platform::UIView,
                           public platform::UITableViewDataSource,
                           public platform::UITableViewDelegate {
  QK_OBJECT(QKApprovalTipsView)

  struct Passkey {};

 public:
  static constexpr double kAnimationSeconds = 0.25;

  // The "always display" setting, as the user's preferences keep it.
  static bool isDisplayUploadApprovalTips(QKSettingsStore& settings);
  static void setDisplayUploadApprovalTips(QKSettingsStore& settings, bool display);

  QKApprovalTipsView(Passkey, std::vector<std::string> tips, QKSettingsStore& settings);

  // The switch reads and writes the given preferences, which outlive the
  // view.
  static std::shared_ptr<QKApprovalTipsView> approvalTipsViewWithTips(
      const std::vector<std::string>& tips,
      QKSettingsStore& settings);
  static std::shared_ptr<QKApprovalTipsView> initWithTips(const std::vector<std::string>& tips,
                                                          QKSettingsStore& settings);

  const std::vector<std::string>& tips() const { return tips_; }
  std::function<void()> didDismissedBlock() const { return didDismissedBlock_; }
  void setDidDismissedBlock(std::function<void()> block) { didDismissedBlock_ = std::move(block); }

  void show();
  // Slides out without the dismissed block.
  void dismiss();

  // The popup's height for that many steps: 0 for none.
  static platform::CGFloat viewHeight(size_t steps);

  const std::shared_ptr<platform::UIView>& dismissBackgroundView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UIView>& topLineView();
  const std::shared_ptr<platform::UILabel>& messageLabel();
  const std::shared_ptr<platform::UITableView>& tipsTableView();
  const std::shared_ptr<platform::UIView>& middleLineView();
  const std::shared_ptr<platform::UIView>& alwaysDisplayContainer();
  const std::shared_ptr<platform::UILabel>& alwaysDisplayLabel();
  const std::shared_ptr<platform::UISwitch>& alwaysDisplaySwitch();
  const std::shared_ptr<platform::UIView>& bottomLineView();
  const std::shared_ptr<platform::UIView>& confirmContainer();
  const std::shared_ptr<platform::UIButton>& confirmButton();

  void layoutSubviews() override;
  void touchesBegan(const platform::UIEvent* event) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override;

 private:
  void _prepare();
  void _placeSubViews();
  void dismissThen(std::function<void()> completion);

  std::vector<std::string> tips_;
  QKSettingsStore& settings_;
  std::function<void()> didDismissedBlock_;
  bool closing_ = false;

  std::shared_ptr<platform::UIView> dismissBackgroundView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> topLineView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UITableView> tipsTableView_;
  std::shared_ptr<platform::UIView> middleLineView_;
  std::shared_ptr<platform::UIView> alwaysDisplayContainer_;
  std::shared_ptr<platform::UILabel> alwaysDisplayLabel_;
  std::shared_ptr<platform::UISwitch> alwaysDisplaySwitch_;
  std::shared_ptr<platform::UIView> bottomLineView_;
  std::shared_ptr<platform::UIView> confirmContainer_;
  std::shared_ptr<platform::UIButton> confirmButton_;
};

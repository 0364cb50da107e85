#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKBaseSwipTableViewCell.h"

class QKFileListModel;

// What the version rows of both editions show and how they report a tap of
// their more button: the badge ("V12"), the time, who and how, the tag on
// its shape, the current marker. The screen is the swipe delegate of every
// row; the rows define no swipe buttons and never call the server. Main
// thread only.
class QKFileRevisionRowParts {
 public:
  virtual ~QKFileRevisionRowParts() = default;
  using TapBlock = std::function<void()>;

  const TapBlock& moreButtonTapedBlock() const { return moreButtonTapedBlock_; }
  void setMoreButtonTapedBlock(TapBlock block) { moreButtonTapedBlock_ = std::move(block); }
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) { fileModel_ = std::move(file); }

  const std::shared_ptr<platform::UILabel>& iconVersionLabel() const { return iconVersionLabel_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UIImageView>& currentVersionImageView() const {
    return currentVersionImageView_;
  }
  const std::shared_ptr<platform::UILabel>& flagLabel() const { return flagLabel_; }
  const std::shared_ptr<platform::UILabel>& operationStateLabel() const {
    return operationStateLabel_;
  }
  const std::shared_ptr<platform::UIView>& dividerView() const { return dividerView_; }
  const std::shared_ptr<platform::UIImageView>& verTagImageView() const { return verTagImageView_; }
  const std::shared_ptr<platform::UILabel>& milestoneLabel() const { return milestoneLabel_; }
  const std::shared_ptr<platform::UIButton>& moreButton() const { return moreButton_; }

  // Runs the block when set.
  void moreButtonTaped();

 protected:
  // Makes the views both rows have; nameSize is the time's font size.
  void makeCommonViews(double nameSize);
  // The frames of the views both rows have, in the content view's bounds:
  // left is the badge's left edge, gap the space after the badge.
  struct CommonPlaces {
    double left = 0;
    double gap = 0;
    double moreRight = 0;
    double dividerLeft = 0;
    double tagLeft = 0;
    const platform::UIView& beforeDivider;
  };
  void placeCommonViews(platform::UIView& content, const CommonPlaces& places);

  TapBlock moreButtonTapedBlock_;
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UILabel> iconVersionLabel_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UIImageView> currentVersionImageView_;
  std::shared_ptr<platform::UILabel> flagLabel_;
  std::shared_ptr<platform::UILabel> operationStateLabel_;
  std::shared_ptr<platform::UIView> dividerView_;
  std::shared_ptr<platform::UIImageView> verTagImageView_;
  std::shared_ptr<platform::UILabel> milestoneLabel_;
  std::shared_ptr<platform::UIButton> moreButton_;
};

// The public cloud's version row: also the operation, the (empty) revision
// label and the virus badge; selecting it changes nothing.
class QKFileRevisionTableViewCell : public platform::SwipeTableCell, public QKFileRevisionRowParts {
  QK_OBJECT(QKFileRevisionTableViewCell)

 public:
  explicit QKFileRevisionTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      const std::string& reuseIdentifier = QKFileRevisionTableViewCell::reuseIdentifier());
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

  // Anything but a record leaves the row as it was.
  void updateCellWithFileModel(const std::shared_ptr<QKFileListModel>& file, bool isCurrentVersion);
  void setSelected(bool, bool) override {}
  void layoutSubviews() override;

  const std::shared_ptr<platform::UILabel>& revisionLabel() const { return revisionLabel_; }
  const std::shared_ptr<platform::UILabel>& historyOperation() const { return historyOperation_; }
  const std::shared_ptr<platform::UIButton>& virusButton() const { return virusButton_; }

 private:
  void _prepare();
  void _placeSubViews();

  std::shared_ptr<platform::UILabel> revisionLabel_;
  std::shared_ptr<platform::UILabel> historyOperation_;
  std::shared_ptr<platform::UIButton> virusButton_;
};

// The private deployment's version row: who and how in one label, the
// divider always shown, no virus badge.
class QKFileRevisionTableViewCellVersionPrivate : public QKBaseSwipTableViewCell,
                                                  public QKFileRevisionRowParts {
  QK_OBJECT(QKFileRevisionTableViewCellVersionPrivate)

 public:
  explicit QKFileRevisionTableViewCellVersionPrivate(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      const std::string& reuseIdentifier =
          QKFileRevisionTableViewCellVersionPrivate::reuseIdentifier());
  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKFileRevisionTableViewCellVersionPrivate>();
  }

  void updateCellWithFileModel(const std::shared_ptr<QKFileListModel>& file, bool isCurrentVersion);

 protected:
  void prepare();
  void placeSubViews() override;
};

/*
 * Declares two table rows that are used alike: construct one with a user context, set the tap
 * block, then pass records to updateCellWithObj. Each row shares ownership of the last record it
 * was given and owns its views, which its accessors create on demand. The static height functions
 * can be asked before a cell exists.
 */
#pragma once

#include <functional>
#include <memory>

#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBorderLabel.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

// The recent list's row of one file or folder (a record of type 1): icon,
// name, time, size, version, protection and lock marks, and "more".
// Main thread only.
class QKCommonUseRecentFileTableViewCell : public QKSelectableTableViewCell,
                                           public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseRecentFileTableViewCell)

 public:
  // A lower bound: heightForCellWithObj returns more when the name needs several lines.
  static constexpr double kMinimumHeight = 64;
  using MoreBlock = std::function<void(platform::UIButton&)>;

  // The context has no default and comes first; style and reuse identifier can be left out.
  explicit QKCommonUseRecentFileTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // Null until the first record arrives. It can be a record of a type this row doesn't show, so it
  // doesn't always describe what is visible.
  const std::shared_ptr<QKCommonUseRecentInfo>& recentInfo() const { return recentInfo_; }
  // May stay empty. Reuse doesn't clear it, so a block that captures a particular record has to be
  // set again for each one; reading recentInfo() when called avoids that.
  MoreBlock moreButtonTapedBlock;

  // The accessors aren't const because the first call creates the view. They return a reference to
  // the row's own member, so copy the pointer if it has to outlive the row.
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& nameLabel();
  const std::shared_ptr<platform::UILabel>& createDateLabel();
  const std::shared_ptr<platform::UILabel>& sizeLabel();
  const std::shared_ptr<QKBorderLabel>& versionLabel();
  const std::shared_ptr<platform::UIImageView>& lockImageView();
  const std::shared_ptr<platform::UIImageView>& protectImageView();
  const std::shared_ptr<platform::UIButton>& moreButton();

  // Main entry point: it stores the record, fills the views and lays them out before returning, so
  // set the row's frame first.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // 0 for anything but a recent record; cached on the record.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  // The button's action ends here, and calling it directly has the same effect as a tap.
  void moreButtonTaped(platform::UIButton& button);
  // Drops the icon and its pending load only; the texts and marks stay until the next update
  // overwrites them.
  void prepareForReuse() override;
  double leadingOfCheckButton() const override { return 13; }

 protected:
  // Runs the base placement first and must tolerate being called before the views exist.
  void placeSubViews() override;

 private:
  // Shared with the caller and not copied, so later changes to the record are visible through it
  // but aren't drawn until the next update.
  std::shared_ptr<QKCommonUseRecentInfo> recentInfo_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UILabel> sizeLabel_;
  std::shared_ptr<QKBorderLabel> versionLabel_;
  std::shared_ptr<platform::UIImageView> lockImageView_;
  std::shared_ptr<platform::UIImageView> protectImageView_;
  // Also serves as the sign that the views are ready: placeSubViews does nothing of its own while
  // this is null.
  std::shared_ptr<platform::UIButton> moreButton_;
};

// The recent list's row of a share link that was opened (type 7): the
// link icon, the shared file's name, the time and who shared it.
class QKCommonUseRecentDeliveryTableViewCell : public QKSelectableTableViewCell,
                                               public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseRecentDeliveryTableViewCell)

 public:
  // Fixed, since the name is held to one line here.
  static constexpr double kHeight = 64;
  // Applies to the whole translated phrase, including the words around the sharer's name.
  static constexpr int64_t kSharerLimit = 20;
  using MoreBlock = std::function<void(platform::UIButton&)>;

  explicit QKCommonUseRecentDeliveryTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  const std::shared_ptr<QKCommonUseRecentInfo>& recentInfo() const { return recentInfo_; }
  // Works like the file row's block: optional, and read at the time of the tap.
  MoreBlock moreButtonTapedBlock;

  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& nameLabel();
  const std::shared_ptr<platform::UILabel>& createDateLabel();
  const std::shared_ptr<platform::UILabel>& fromLabel();
  const std::shared_ptr<platform::UIButton>& moreButton();

  // A record of another type replaces recentInfo() but leaves the texts alone.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // The object isn't looked at, so null gives 64 too.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return kHeight; }
  void moreButtonTaped(platform::UIButton& button);
  double leadingOfCheckButton() const override { return 13; }

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKCommonUseRecentInfo> recentInfo_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UILabel> fromLabel_;
  // As in the file row, placement waits until this is set.
  std::shared_ptr<platform::UIButton> moreButton_;
};

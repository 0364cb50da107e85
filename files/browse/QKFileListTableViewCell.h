#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISecondaryClickTarget.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBorderLabel.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

class QKFileListModel;

// The row of one file or folder: icon or thumbnail, the name on up to three
// lines (cut in the middle so the extension stays), the modification time
// with the size, version badge and state marks chained behind it, and the
// more button at the right edge. What it shows and its height differ by
// edition; the plain operations call the configured edition's twin. Heights are
// cached on the record, so a new listing measures again. Main thread only.
class QKFileListTableViewCell : public QKSelectableTableViewCell,
                                public platform::UISecondaryClickTarget,
                                public virtual QKUserContextClient {
  QK_OBJECT(QKFileListTableViewCell)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;
  using MoreButtonTapedBlock = std::function<void(platform::UIButton&)>;

  static constexpr platform::CGFloat kIconSide = 35;
  static constexpr platform::CGFloat kMoreButtonWidth = 45;
  static constexpr platform::CGFloat kMinimumHeight = 64;

  explicit QKFileListTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = cellReuseIdentifier());

  static std::string cellReuseIdentifier() { return reuseIdentifierFor<QKFileListTableViewCell>(); }
  // 15 + 35 + 15: the separator starts under the name.
  static platform::CGFloat marginLeftOfLine() { return 65; }
  double leadingOfCheckButton() const override { return 13; }

  const FileRecord& fileModel() const { return fileModel_; }
  const MoreButtonTapedBlock& moreButtonTapedBlock() const { return moreButtonTapedBlock_; }
  void setMoreButtonTapedBlock(MoreButtonTapedBlock block) {
    moreButtonTapedBlock_ = std::move(block);
  }

  // Made on first use.
  const std::shared_ptr<platform::UIImageView>& iconImageView();
  const std::shared_ptr<platform::UILabel>& nameLabel();
  const std::shared_ptr<platform::UILabel>& createDateLabel();
  const std::shared_ptr<platform::UILabel>& sizeLabel();
  const std::shared_ptr<QKBorderLabel>& versionLabel();
  const std::shared_ptr<platform::UIImageView>& lockImageView();
  const std::shared_ptr<platform::UIImageView>& protectImageView();
  const std::shared_ptr<platform::UIImageView>& editOnlineImageView();
  const std::shared_ptr<platform::UILabel>& sharePersonLabel();
  const std::shared_ptr<platform::UIButton>& moreButton();

  // A file record: kept and shown; anything else leaves the row as it is.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  // 0 for anything but a file record; else the edition's height, cached on
  // the record.
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr& object);
  void prepareForReuse() override;
  void moreButtonTaped(platform::UIButton& button);
  // The desktop's right click on the row: what its more button does, while
  // the button shows and may be pressed.
  bool performSecondaryClick() override;

  // The edition twins.
  static void prepareVersionPublic(QKFileListTableViewCell& cell);
  static void prepareVersionPrivate(QKFileListTableViewCell& cell);
  static void placeSubViewsVersionPublic(QKFileListTableViewCell& cell);
  static void placeSubViewsVersionPrivate(QKFileListTableViewCell& cell);
  static void updateCellWithObjVersionPublic(QKFileListTableViewCell& cell, FileRecord file);
  static void updateCellWithObjVersionPrivate(QKFileListTableViewCell& cell, FileRecord file);
  static double heightForCellWithObjVersionPublic(FileRecord file);
  static double heightForCellWithObjVersionPrivate(FileRecord file);

 protected:
  void prepare();
  void placeSubViews() override;

 private:
  // What both editions share around their marks.
  void updateCommon(const FileRecord& file, bool withVirusMark);
  // Size, version and the visible marks in a row behind the time.
  void placeCommon(bool withPrivateMarks);
  static double measuredHeight(const FileRecord& file, bool withVirusMark);

  FileRecord fileModel_;
  MoreButtonTapedBlock moreButtonTapedBlock_;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> nameLabel_;
  std::shared_ptr<platform::UILabel> createDateLabel_;
  std::shared_ptr<platform::UILabel> sizeLabel_;
  std::shared_ptr<QKBorderLabel> versionLabel_;
  std::shared_ptr<platform::UIImageView> lockImageView_;
  std::shared_ptr<platform::UIImageView> protectImageView_;
  std::shared_ptr<platform::UIImageView> editOnlineImageView_;
  std::shared_ptr<platform::UILabel> sharePersonLabel_;
  std::shared_ptr<platform::UIButton> moreButton_;
};

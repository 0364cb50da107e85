/*
 * Builds, fills and lays out a table row for one exchange task. The views are made once in the
 * constructor; each fill then sets texts, colours and hidden flags from the task and ends with a
 * layout. That order matters, because the widths are measured from the texts and a hidden item
 * count takes no room. Layout is split in two: one part places the lines at fixed offsets, the
 * other shares the top line between the name and the count.
 */
#include "approvals/exchange/QKExchangeTaskListTableViewCell.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKExchangeTaskListTableViewCell, QKSelectableTableViewCell);

using platform::CGFloat;

namespace {

constexpr uint32_t kExchangeRowGrey = 0x929CA9;

std::shared_ptr<platform::UILabel> exchangeRowLabel(double size, uint32_t rgb) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(qk_colorWithRGB(rgb));
  label->setNumberOfLines(1);
  // Cutting in the middle keeps both ends of a long text, so a file name still shows its
  // extension.
  label->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  return label;
}

// The other party's slug, or "yourself" when the task stays in the
// enterprise space or the party is the current user.
std::string exchangePartyName(const QKFileExchangeTask& task,
                              const std::shared_ptr<QKFileExchangeTaskSender>& party) {
  const std::optional<std::string> me = QKLoginModel::shardStance().userName;
  // With no user name known, me is empty and differs from a slug that is present, so the slug is
  // shown. A missing party or a missing slug gives "yourself".
  if (task.senderNamespace != 0 && party && party->slug && party->slug != me) return *party->slug;
  return QKUnity::getLocalizedString("yourself");
}

}  // namespace

QKExchangeTaskListTableViewCell::QKExchangeTaskListTableViewCell(platform::UITableViewCellStyle style,
                                                                 std::string reuseIdentifier)
    : QKSelectableTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_ = std::make_shared<platform::UIImageView>();
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  iconImageView_->setClipsToBounds(true);
  timingImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_exchange_schedule"));
  timingImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  timingImageView_->setClipsToBounds(true);
  timingImageView_->setHidden(true);
  nameLabel_ = exchangeRowLabel(17, 0x282E3D);
  sendLabel_ = exchangeRowLabel(13, kExchangeRowGrey);
  modifytimeLabel_ = exchangeRowLabel(13, kExchangeRowGrey);
  elseStatusLabel_ = exchangeRowLabel(13, kExchangeRowGrey);
  elseStatusLabel_->setHidden(true);
  fileNumLabel_ = exchangeRowLabel(13, kExchangeRowGrey);
  fileNumLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  moreButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  qk_setNormalImage(*moreButton_, platform::UIImage::imageNamed("qk_filelist_more"));
  // The handler holds a bare this, which works because the cell owns the button. Code that keeps
  // the button must not let it fire after the cell is gone.
  moreButton_->addAction(
      [this](platform::UIControl& control, const platform::UIEvent*) {
        moreButtonTaped(static_cast<platform::UIButton&>(control));
      },
      platform::UIControlEventTouchUpInside);
  for (const std::shared_ptr<platform::UIView>& view : std::vector<std::shared_ptr<platform::UIView>>{
           iconImageView_, timingImageView_, nameLabel_, sendLabel_, modifytimeLabel_, elseStatusLabel_,
           fileNumLabel_, moreButton_}) {
    customContentView()->addSubview(view);
  }
  // The base's own layout ran before these views existed and skipped them, so they get their first
  // frames here.
  placeSubViews();
}

std::string QKExchangeTaskListTableViewCell::reuseIdentifier() {
  return "QKExchangeTaskListTableViewCellReuseIdentifier";
}

double QKExchangeTaskListTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  return std::dynamic_pointer_cast<QKFileExchangeTask>(object) ? 73.5 : 0;
}

void QKExchangeTaskListTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(object);
  if (!task) return;
  fileExchangeTask_ = task;
  nameLabel_->setText(task->exchangeContent.value_or(""));
  const long status = QKExchangeHelper::numberOf(task->status);
  // Any type but 0 counts as received. It picks the icon family, the "From" or "To" prefix and
  // which party is named. A received task with status 2 uses "qk_exchang_ state_receive_2".
  const bool received = QKExchangeHelper::numberOf(task->type) != 0;
  // The image names hold a blank after "qk_exchang_".
  const std::string icon = std::string(received ? "qk_exchang_ state_receive_" : "qk_exchang_ state_send_") +
                           std::to_string(status);
  iconImageView_->setImage(platform::UIImage::imageNamed(icon));
  sendLabel_->setText(QKUnity::getLocalizedString(received ? "From" : "To") +
                      exchangePartyName(*task, received ? task->taskSender : task->taskReceiver));
  timingImageView_->setHidden(task->mode == 1);
  modifytimeLabel_->setText(QKUtil::formatedTimeOfTimeString(task->mtime).value_or(""));

  std::optional<std::string> line;
  bool red = false;
  // The first test that holds decides the line, so an abnormal end wins over saved and pending,
  // and the general error test comes last.
  if (QKExchangeHelper::isReceiveStateWarn(*task)) {
    line = QKUnity::getLocalizedString("Abnormal termination");
    red = true;
  } else if (QKExchangeHelper::isReceiveStateSuccess(*task)) {
    line = QKUnity::getLocalizedString("Has been saved to") + QKExchangeHelper::getReceivePathFormate(*task);
  } else if (QKExchangeHelper::isReceiveStateProcess(*task)) {
    const bool noPath = task->receivePath.value_or("").empty();
    line = QKUnity::getLocalizedString("Will be saved to") +
           (noPath ? std::string("-") : QKExchangeHelper::getReceivePathFormate(*task));
  } else if (QKExchangeHelper::isErrorStatus(*task)) {
    // A missing text becomes an empty line, which still counts as a line: the time is hidden and
    // the row shows nothing there.
    line = QKExchangeHelper::elseStatusStringWith(*task).value_or("");
    red = true;
  }
  elseStatusLabel_->setHidden(!line);
  modifytimeLabel_->setHidden(line.has_value());
  elseStatusLabel_->setText(line.value_or(""));
  // Set on each fill, also for grey, since a reused row would otherwise keep the red of an earlier
  // failure.
  elseStatusLabel_->setTextColor(red ? platform::UIColor::colorWithRed(1.0, 59.0 / 255, 48.0 / 255) : qk_colorWithRGB(kExchangeRowGrey));

  const long count = QKExchangeHelper::numberOf(task->filenum);
  fileNumLabel_->setHidden(count < 2);
  // Below two the label keeps its old text, which does no harm because it is hidden and
  // updateSubview gives it no width.
  if (count >= 2) {
    fileNumLabel_->setText(QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString("total %@ items"),
                                                           task->filenum.value_or("")));
  }
  placeSubViews();
}

void QKExchangeTaskListTableViewCell::moreButtonTaped(platform::UIButton& button) {
  if (moreButtonTapedBlock) moreButtonTapedBlock(button);
}

void QKExchangeTaskListTableViewCell::prepareForReuse() {
  QKSelectableTableViewCell::prepareForReuse();
  // Takes the old picture away until the next fill. The labels and fileExchangeTask_ keep the
  // previous task's values until then.
  if (iconImageView_) iconImageView_->setImage(nullptr);
}

void QKExchangeTaskListTableViewCell::placeSubViews() {
  QKSelectableTableViewCell::placeSubViews();
  if (!moreButton_) return;  // the base lays out before the row's views exist
  const auto bounds = customContentView()->bounds();
  const CGFloat width = bounds.width();
  const CGFloat height = bounds.height();
  iconImageView_->setFrame({15, (height - 35) / 2, 35, 35});
  moreButton_->setFrame({width - 45, 0, 45, height});
  // Comes to 65, the figure marginLeftOfLine returns for the separators; change both together.
  const CGFloat left = 15 + 35 + 15;
  const CGFloat textRight = width - 45;
  updateSubview();
  // The 18 is the gap of 6 plus the 12 wide image, so the image never passes the text's right
  // edge. At a width of 375 the party gets at most 330 - 65 - 18 = 247.
  const CGFloat partyWidth = std::min<CGFloat>(std::max<CGFloat>(0, textRight - left - 18),
                                               sendLabel_->sizeThatFits({width, 16}).width);
  sendLabel_->setFrame({left, 12 + 18 + 3, partyWidth, 16});
  timingImageView_->setFrame({left + partyWidth + 6, 12 + 18 + 3 + 2, 12, 12});
  modifytimeLabel_->setFrame({left, height - 12 - 16, std::max<CGFloat>(0, textRight - left), 16});
  elseStatusLabel_->setFrame({left, 12 + 18 + 3 + 16 + 4, std::max<CGFloat>(0, textRight - 15 - left), 16});
}

void QKExchangeTaskListTableViewCell::updateSubview() {
  if (!moreButton_) return;
  const CGFloat width = customContentView()->bounds().width();
  const CGFloat left = 15 + 35 + 15;
  const CGFloat textRight = width - 45;
  // The count follows the name and keeps 45 from the right edge.
  CGFloat countWidth = 0;
  if (!fileNumLabel_->isHidden()) countWidth = fileNumLabel_->sizeThatFits({width, 16}).width;
  // At a width of 375 there are 330 - 65 = 265 to share. A count 60 wide leaves 265 - 70 = 195 for
  // the name; a longer name is cut there, and the count runs from 270 to 330.
  const CGFloat nameRoom = std::max<CGFloat>(0, textRight - left - (countWidth > 0 ? countWidth + 10 : 0));
  const CGFloat nameWidth = std::min(nameRoom, nameLabel_->sizeThatFits({width, 18}).width);
  nameLabel_->setFrame({left, 12, nameWidth, 18});
  fileNumLabel_->setFrame({left + nameWidth + 10, 12 + 1, countWidth, 16});
}

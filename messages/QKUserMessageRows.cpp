/*
 * Fills the two kinds of message row, feed entries and announcements, from their records. An
 * object of another type leaves the row untouched.
 */
#include "messages/QKUserMessageRows.h"

#include "files/model/QKFileIconHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKUserMessageDynamicTableViewCell, QKUserMessageTableViewCell);
QK_CLASS(QKUserMessageAnnouncementTableViewCell, QKUserMessageTableViewCell);

void QKUserMessageDynamicTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto dongTai = std::dynamic_pointer_cast<QKDongTaiModel>(object);
  if (!dongTai) return;
  titleLabel()->setText(dongTai->description());
  timeLabel()->setText(dongTai->readableCreateTime());
  QKFileIconHelper::setFileIconForImageView(iconImageView(), dongTai, 40, 40);
  // Touch and colour are set on both outcomes, because a reused row still carries the state of its
  // previous entry.
  const bool interactable = dongTai->isInteractable();
  setUserInteractionEnabled(interactable);
  titleLabel()->setTextColor(qk_colorWithRGB(interactable ? 0x282E3D : 0x929CA9));
  setNeedsLayout();
}

void QKUserMessageAnnouncementTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto announcement = std::dynamic_pointer_cast<QKGongGaoModel>(object);
  if (!announcement) return;
  iconImageView()->setImage(platform::UIImage::imageNamed("qk_message_announcement"));
  // Uses the shared row text, prefix included, since the row height is measured from that same
  // text.
  titleLabel()->setText(rowTextOf(object));
  timeLabel()->setText(announcement->mtime());
  setNeedsLayout();
}

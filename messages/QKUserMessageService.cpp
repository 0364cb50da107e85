#include "messages/QKUserMessageService.h"

#include "messages/QKAnnouncementView.h"
#include "messages/QKGongGaoDetailViewControllerProtocol.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKUserMessageServiceProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKGongGaoDetailViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKUserMessageService, QKMediatorObject, QKUserMessageServiceProtocol);

void QKUserMessageService::showNoticeDetailWithNotice(const std::shared_ptr<QKNoticeModels>& notice) {
  if (!notice) return;
  auto view = std::make_shared<QKAnnouncementView>();
  view->showNotice(notice);
}

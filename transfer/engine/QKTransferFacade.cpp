/*
 * Prefers the facade handed in; a null one yields the process's own.
 */
#include "transfer/engine/QKTransferFacade.h"

#include "server/api/QKNetWork.h"

std::shared_ptr<QKNetWork> qk_transferFacade(const std::shared_ptr<QKNetWork>& handed) {
  return handed ? handed : QKNetWork::shardstance();
}

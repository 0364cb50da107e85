#pragma once

#include <memory>

class QKNetWork;

// The facade the engine's requests go through: the one handed down with the
// login's network parameters (QKTransferManager::setNetworkParamForAll, from
// the transmission service's context) to each manager and the operations it
// makes; for a part made apart from the managers and handed none (a test),
// the process's own, which in the app is the same object. Any thread.
std::shared_ptr<QKNetWork> qk_transferFacade(const std::shared_ptr<QKNetWork>& handed);

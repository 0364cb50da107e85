/*
 * Looks up the service bound to a protocol name and returns it as the small login interface the
 * facade calls.
 */
#include "server/api/QKLoginServiceProtocols.h"

#include "app/framework/QKMediator.h"
#include "server/api/QKNetWork.h"

namespace {

// Null both when nothing is bound and when the bound service does not implement the interface
// asked for, so callers must test the result.
template <class P>
std::shared_ptr<P> bound(const char* protocolName) {
  return std::dynamic_pointer_cast<P>(
      QKMediator::sharedInstance().serviceWithProtocolString(protocolName));
}

}  // namespace

std::shared_ptr<QKTransmissionLoginProtocol> QKTransmissionLoginProtocol::boundService() {
  return bound<QKTransmissionLoginProtocol>(QKNetWork::kTransmissionServiceProtocol);
}

std::shared_ptr<QKPushRegistrationProtocol> QKPushRegistrationProtocol::boundService() {
  return bound<QKPushRegistrationProtocol>(QKNetWork::kNotificationServiceProtocol);
}

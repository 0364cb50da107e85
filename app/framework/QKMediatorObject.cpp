/*
 * Makes the base service class and two protocols known to the runtime by name.
 */
#include "app/framework/QKMediatorObject.h"

#include "platform/runtime/ClassBuilder.h"

// Priority 101 runs these registrations before static initialisers that carry no priority, so
// those can already look the protocols up.
static platform::ProtocolRegistration qk_protocol_QKMediatorObject
    __attribute__((init_priority(101))) = platform::ProtocolBuilder<QKMediatorObjectProtocol>();
static platform::ProtocolRegistration qk_protocol_QKMediatorRedirectMethodEnable
    __attribute__((init_priority(101))) =
        platform::ProtocolBuilder<QKMediatorRedirectMethodEnable>();

QK_CLASS(QKMediatorObject, platform::Object, QKMediatorObjectProtocol)
    .method("initWithParams:", &QKMediatorObject::initWithParams);

void QKMediatorObject::initWithParams(const platform::Dictionary&) {}

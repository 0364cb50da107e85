/*
 * Registers the protocol with the runtime, as one extending QKMServiceProtocol.
 */
#include "links/model/QKDeliveryServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKDeliveryServiceProtocol, QKMServiceProtocol);

#include "links/QKDeliveryServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKDeliveryServiceProtocol, QKMServiceProtocol);

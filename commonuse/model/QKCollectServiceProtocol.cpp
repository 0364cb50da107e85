/*
 * Defines the favourites protocol for the runtime, with QKMServiceProtocol beside it.
 */
#include "commonuse/model/QKCollectServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKCollectServiceProtocol, QKMServiceProtocol);

/*
 * Declares the two service protocols, each with QKMServiceProtocol as its parent.
 */
#include "commonuse/model/QKRecentServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKRecentServiceProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCommonUseServiceProtocol, QKMServiceProtocol);

/*
 * Registers the version list's protocol with the runtime, under QKMServiceProtocol.
 */
#include "files/service/QKFileRevisionViewControllerProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKFileRevisionViewControllerProtocol, QKMServiceProtocol);

/*
 * Defines the protocol's runtime entry, with QKMServiceProtocol as its parent.
 */
#include "preview/QKPreviewServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKPreviewServiceProtocol, QKMServiceProtocol);

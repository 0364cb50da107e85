/*
 * Registers the online screen's protocol with the runtime, under the preview screen protocol.
 */
#include "preview/QKPreviewOnlineViewControllerProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKPreviewOnlineViewControllerProtocol, QKPreviewScreenProtocol);

/*
 * Defines the protocols of the two text screens, each with its parent.
 */
#include "notes/text/QKTextProtocols.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKCreateTextViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKPreviewTextViewControllerProtocol, QKPreviewScreenProtocol);

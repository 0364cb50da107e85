/*
 * Declares the two note screens' protocols to the runtime, each beneath its parent.
 */
#include "notes/note/QKNoteProtocols.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKCreateNoteViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKPreviewNoteViewControllerProtocol, QKPreviewScreenProtocol);

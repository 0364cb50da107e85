/*
 * Gives the five protocols of the header their QK_PROTOCOL lines, each with QKMServiceProtocol,
 * the base its declaration names, as parent.
 */
#include "details/grants/QKAuthoriseProtocols.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKAuthoriseControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKSetAuthoriseControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKAuthoriseIntroViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKAuthoriseSearchControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCustomAuthoriseControllerProtocol, QKMServiceProtocol);

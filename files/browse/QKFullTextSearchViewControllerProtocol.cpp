/*
 * Defines the search protocol for the runtime, with QKMServiceProtocol as its parent.
 */
#include "files/browse/QKFullTextSearchViewControllerProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKFullTextSearchViewControllerProtocol, QKMServiceProtocol);

/*
 * Ties the protocols of the comment list, the mention picker and its search results to
 * QKMServiceProtocol.
 */
#include "comments/model/QKCommentProtocols.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKCommentListViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCommentSelectUserViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCommentUserSearchResultViewControllerProtocol, QKMServiceProtocol);

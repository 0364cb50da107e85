/*
 * Ties the approval protocol to its parent QKMServiceProtocol through the QK_PROTOCOL macro.
 */
#include "approvals/model/QKApprovalServiceProtocol.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKApprovalServiceProtocol, QKMServiceProtocol);

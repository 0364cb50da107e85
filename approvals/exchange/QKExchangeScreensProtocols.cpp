/*
 * Registers the exchange screens' protocols with the runtime, each under QKMServiceProtocol, so
 * the container can find a screen by protocol name.
 */
#include "approvals/exchange/QKExchangeScreensProtocols.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKExchangeSpaceViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKExchangDetailViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKExchangeFileListViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKExchangeSearchViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKExchangeRulesViewControllerProtocol, QKMServiceProtocol);

/*
 * Declares the transfer protocol to the runtime, with QKMServiceProtocol as parent.
 */
#include "transfer/engine/QKTransmissionServiceProtocol.h"

QK_PROTOCOL(QKTransmissionServiceProtocol, QKMServiceProtocol);

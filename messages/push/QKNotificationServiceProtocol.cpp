#include "messages/push/QKNotificationServiceProtocol.h"

QK_PROTOCOL(QKNotificationServiceProtocol, QKMServiceProtocol);

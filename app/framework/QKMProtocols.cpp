#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMServiceProtocol.h"

QK_PROTOCOL(QKMServiceProtocol, QKMediatorObjectProtocol);
QK_PROTOCOL(QKMModuleProtocol, QKMediatorObjectProtocol);

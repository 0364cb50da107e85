#include "transfer/engine/QKTransmissionNetworkChecker.h"

#include "transfer/engine/QKTransmissionConfig.h"

QKTransmissionConfig& QKTransmissionConfig::sharedConfig() {
  static QKTransmissionConfig config;
  return config;
}

#include "foundation/util/QKUtil.h"

#include "foundation/util/QKBlockHasher.h"

std::string QKUtil::createFileHash(const std::string& path) {
  return doCreateFileHash(path);
}

std::string QKUtil::doCreateFileHash(const std::string& path) {
  return QKBlockHasher::fileHashOf(getHash256(path));
}

std::vector<std::string> QKUtil::getHash256(const std::string& path) {
  QKBlockHasher hasher(path);
  return hasher.waitForAll();
}

std::string QKUtil::sha256(const std::vector<uint8_t>& data) {
  return QKBlockHasher::sha256Hex(data.data(), data.size());
}

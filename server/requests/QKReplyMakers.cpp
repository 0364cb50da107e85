#include "server/requests/QKReplyMakers.h"

#include <map>
#include <mutex>

namespace {

std::mutex& makersLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, QKReplyMakers::Maker>& makers() {
  static std::map<std::string, QKReplyMakers::Maker> installed;
  return installed;
}

}  // namespace

QKReplyMakers::Maker QKReplyMakers::install(const std::string& replyClass, Maker maker) {
  std::lock_guard<std::mutex> guard(makersLock());
  Maker previous = std::move(makers()[replyClass]);
  if (maker) {
    makers()[replyClass] = std::move(maker);
  } else {
    makers().erase(replyClass);
  }
  return previous;
}

std::shared_ptr<HttpResponse> QKReplyMakers::make(const std::string& replyClass,
                                                  const std::shared_ptr<HttpResponse>& response) {
  if (!response) return nullptr;
  Maker maker;
  {
    std::lock_guard<std::mutex> guard(makersLock());
    auto found = makers().find(replyClass);
    if (found != makers().end()) maker = found->second;
  }
  if (!maker) return response;
  auto made = maker(*response);
  return made ? made : response;
}

std::shared_ptr<HttpResponse> QKReplyMakers::makeRecord(const std::string& recordClass,
                                                        const Json& value) {
  auto carrier = std::make_shared<HttpResponse>();
  carrier->responseObject = value;
  return make(recordClass, carrier);
}

#include "server/requests/QKReplyMakers.h"

QKReplyMakers::Maker QKReplyMakers::install(const std::string& replyClass, Maker maker) {
  std::lock_guard<std::mutex> guard(lock_);
  Maker previous = std::move(makers_[replyClass]);
  if (maker) {
    makers_[replyClass] = std::move(maker);
  } else {
    makers_.erase(replyClass);
  }
  return previous;
}

std::shared_ptr<HttpResponse> QKReplyMakers::make(
    const std::string& replyClass,
    const std::shared_ptr<HttpResponse>& response) const {
  if (!response) return nullptr;
  Maker maker;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = makers_.find(replyClass);
    if (found != makers_.end()) maker = found->second;
  }
  // Made outside the lock, so that a slow maker holds up no other thread.
  if (!maker) return response;
  auto made = maker(*response);
  return made ? made : response;
}

std::shared_ptr<HttpResponse> QKReplyMakers::makeRecord(const std::string& recordClass,
                                                        const Json& value) const {
  auto carrier = std::make_shared<HttpResponse>();
  carrier->responseObject = value;
  return make(recordClass, carrier);
}

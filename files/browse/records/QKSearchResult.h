#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "files/browse/records/QKSearchResultItem.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "transport/HttpResponse.h"

// One page of search hits, read through the key map of the configured
// edition: the private deployment lists the hits under "entrys" and the next
// page's start under "next_index", the public cloud under "content" and
// "next_offset".
class QKSearchResult : public platform::Object {
  QK_OBJECT(QKSearchResult)

 public:
  bool hasMore = false;
  // Sent back unchanged with the next page's request.
  int64_t nextOffset = 0;
  QKSearchResultItem::Hits results;
  int64_t status = 0;

  // A page of no hits for anything but an object; elements of the hit list
  // that are not objects are dropped.
  static std::shared_ptr<QKSearchResult> resultWithJSON(const Json& object);
  static std::shared_ptr<QKSearchResult> resultWithJSONVersionPrivate(const Json& object);
  static std::shared_ptr<QKSearchResult> resultWithJSONVersionPublic(const Json& object);
  static std::vector<QKSearchResultItem::MappedKey> modelCustomPropertyMapper();
  static std::vector<QKSearchResultItem::MappedKey> modelCustomPropertyMapperVersionPrivate();
  static std::vector<QKSearchResultItem::MappedKey> modelCustomPropertyMapperVersionPublic();
};

// The reply of a search request.
class QKSearchResultResponse : public HttpResponse {
  QK_OBJECT(QKSearchResultResponse)

 public:
  // Takes the reply's fields; reads the page only when there is no error.
  static std::shared_ptr<QKSearchResultResponse> responseWithHttpResponse(
      const HttpResponse& response);
  // None when the reply carries an error or no hit list under its edition's key.
  std::shared_ptr<QKSearchResult> searchResult;
};

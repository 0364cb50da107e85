#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"

class ErrorInfo;
class QKFileListModel;
class QKSearchResult;
class QKSearchResultResponse;

// The rows of the search screen and the requests that make them: the
// keyword history, the two search options for a keyword, or the hits of a
// title or content search in the space of one folder, page by page. Main
// queue.
//
// Every search request is tagged with a sequence number: only the answer to
// the latest request changes the rows; an older one (another keyword, or a
// page of the search before) is answered as a failure without an error,
// which changes nothing.
class QKFullTextSearchDataSource : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKFullTextSearchDataSource)

 public:
  static constexpr int64_t kNone = 0;
  static constexpr int64_t kHistory = 1;
  static constexpr int64_t kOptions = 2;
  static constexpr int64_t kTitleHits = 3;
  static constexpr int64_t kContentHits = 4;

  using Keyword = std::optional<std::string>;
  // (success, the error or none, the keyword or none for the history,
  // whether more hits follow, the next page's offset). Called once, on the
  // main queue, after the rows, kind and offset are updated.
  using Completion =
      std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const Keyword&, bool, int64_t)>;

  explicit QKFullTextSearchDataSource(std::shared_ptr<const QKUserContext> context);

  std::shared_ptr<QKFileListModel> fileModel;
  int64_t dataType = kNone;
  int64_t currentOffset = 0;
  int64_t requestLimit = 20;

  // A copy of the rows: keyword texts, or QKFullTextSearchOption or
  // QKSearchResultItem objects.
  using Rows = std::vector<platform::Value>;
  Rows datas() const { return datasArray_; }

  void showSearchHistoryWithCompletion(Completion completion);
  void cleanSearchHistoryWithCompletion(Completion completion);
  void showSearchOptionsWithKeyword(const Keyword& keyword, Completion completion);
  void showSearchOptionsWithKeywordVersionPrivate(const Keyword& keyword, Completion completion);
  void showSearchOptionsWithKeywordVersionPublic(const Keyword& keyword, Completion completion);
  void showNormalSearchResultWithKeyword(const Keyword& keyword, Completion completion);
  void showNormalSearchResultWithKeywordVersionPrivate(const Keyword& keyword,
                                                       Completion completion);
  void showNormalSearchResultWithKeywordVersionPublic(const Keyword& keyword,
                                                      Completion completion);
  void showFullTextSearchResultWithKeyword(const Keyword& keyword, Completion completion);
  void showFullTextSearchResultWithKeywordVersionPrivate(const Keyword& keyword,
                                                         Completion completion);
  void showFullTextSearchResultWithKeywordVersionPublic(const Keyword& keyword,
                                                        Completion completion);
  void showMoreSearchResultWithKeyword(const Keyword& keyword, Completion completion);
  void showMoreSearchResultWithKeywordVersionPrivate(const Keyword& keyword,
                                                     Completion completion);
  void showMoreSearchResultWithKeywordVersionPublic(const Keyword& keyword, Completion completion);

 private:
  using Answer = std::function<void(bool, const std::shared_ptr<QKSearchResultResponse>&)>;
  void send(bool isPrivate, const Keyword& keyword, bool content, int64_t offset, Answer answer);
  void firstPage(bool isPrivate, const Keyword& keyword, bool content, Completion completion);
  void nextPage(bool isPrivate, const Keyword& keyword, Completion completion);
  void takePage(const QKSearchResult& page, bool content);

  Rows datasArray_;
  uint64_t sequence_ = 0;
};

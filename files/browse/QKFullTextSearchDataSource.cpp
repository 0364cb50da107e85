/*
 * Fills one array of rows with stored keywords, search options or hits, and reports each change
 * through a completion. dataType tells what the rows are, and paging relies on it to decide
 * whether a search can go on and of which kind. A first page replaces the rows, while a next page
 * appends from currentOffset. Each new list or request raises sequence_, and an answer with an
 * older tag must leave the rows alone. The editions differ in the request they send and in an
 * extra round the public cloud makes for a first page.
 */
#include "files/browse/QKFullTextSearchDataSource.h"

#include <utility>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMEdition.h"
#include "files/browse/records/QKSearchResult.h"
#include "files/browse/QKFullTextSearchOption.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "transport/ErrorInfo.h"

QKFullTextSearchDataSource::QKFullTextSearchDataSource(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)), requestLimit(20) {}

void QKFullTextSearchDataSource::showSearchHistoryWithCompletion(Completion completion) {
  ++sequence_;  // the rows shown now: a search still running answers nothing
  datasArray_.clear();
  // A store without keywords gives an empty list, which still counts as success.
  for (const std::string& keyword :
       userSettings().searchKeywords().value_or(std::vector<std::string>())) {
    datasArray_.emplace_back(keyword);
  }
  dataType = kHistory;
  // Runs before the method returns. History belongs to no keyword and has no further page, hence
  // the empty keyword, false and 0.
  if (completion) completion(true, nullptr, std::nullopt, false, 0);
}

void QKFullTextSearchDataSource::cleanSearchHistoryWithCompletion(Completion completion) {
  userSettings().cleanSearchKeywords();
  // Reads the store again after clearing it, so the rows, dataType and the completion follow the
  // same path as any history list.
  showSearchHistoryWithCompletion(std::move(completion));
}

void QKFullTextSearchDataSource::showSearchOptionsWithKeyword(const Keyword& keyword,
                                                              Completion completion) {
  if (qkm_edition() == QKMEdition::VersionPublic) {
    return showSearchOptionsWithKeywordVersionPublic(keyword, std::move(completion));
  }
  showSearchOptionsWithKeywordVersionPrivate(keyword, std::move(completion));
}

void QKFullTextSearchDataSource::showSearchOptionsWithKeywordVersionPrivate(const Keyword& keyword,
                                                                          Completion completion) {
  ++sequence_;  // a new keyword: the search of the old one answers nothing
  // The title option comes first and the content option second; the public list keeps that order.
  datasArray_ = {platform::ObjectPtr(QKFullTextSearchOption::notIncludeOptionWithKeyword(keyword)),
                 platform::ObjectPtr(QKFullTextSearchOption::includeOptionWithKeyword(keyword))};
  dataType = kOptions;
  if (completion) completion(true, nullptr, keyword, false, 0);
}

void QKFullTextSearchDataSource::showSearchOptionsWithKeywordVersionPublic(const Keyword& keyword,
                                                                         Completion completion) {
  ++sequence_;  // a new keyword: the search of the old one answers nothing
  datasArray_ = {platform::ObjectPtr(QKFullTextSearchOption::notIncludeOptionWithKeyword(keyword))};
  // Looked up at each call, so a change in the login record shows with the next keyword; without
  // the flag the list holds one row.
  if (userLoginRecord().openFTS.get()) {
    datasArray_.emplace_back(
        platform::ObjectPtr(QKFullTextSearchOption::includeOptionWithKeyword(keyword)));
  }
  dataType = kOptions;
  if (completion) completion(true, nullptr, keyword, false, 0);
}

void QKFullTextSearchDataSource::showNormalSearchResultWithKeyword(const Keyword& keyword,
                                                                   Completion completion) {
  // Any edition other than the public one takes the private request. The variants named after an
  // edition skip this test and fix the side themselves.
  firstPage(qkm_edition() != QKMEdition::VersionPublic, keyword, false, std::move(completion));
}

void QKFullTextSearchDataSource::showNormalSearchResultWithKeywordVersionPrivate(
    const Keyword& keyword,
    Completion completion) {
  firstPage(true, keyword, false, std::move(completion));
}

void QKFullTextSearchDataSource::showNormalSearchResultWithKeywordVersionPublic(
    const Keyword& keyword,
    Completion completion) {
  firstPage(false, keyword, false, std::move(completion));
}

void QKFullTextSearchDataSource::showFullTextSearchResultWithKeyword(const Keyword& keyword,
                                                                     Completion completion) {
  firstPage(qkm_edition() != QKMEdition::VersionPublic, keyword, true, std::move(completion));
}

void QKFullTextSearchDataSource::showFullTextSearchResultWithKeywordVersionPrivate(
    const Keyword& keyword,
    Completion completion) {
  firstPage(true, keyword, true, std::move(completion));
}

void QKFullTextSearchDataSource::showFullTextSearchResultWithKeywordVersionPublic(
    const Keyword& keyword,
    Completion completion) {
  firstPage(false, keyword, true, std::move(completion));
}

void QKFullTextSearchDataSource::showMoreSearchResultWithKeyword(const Keyword& keyword,
                                                                 Completion completion) {
  // The offset carries over from the page before, so the same edition and keyword as in the first
  // page have to be used here.
  nextPage(qkm_edition() != QKMEdition::VersionPublic, keyword, std::move(completion));
}

void QKFullTextSearchDataSource::showMoreSearchResultWithKeywordVersionPrivate(
    const Keyword& keyword,
    Completion completion) {
  nextPage(true, keyword, std::move(completion));
}

void QKFullTextSearchDataSource::showMoreSearchResultWithKeywordVersionPublic(
    const Keyword& keyword,
    Completion completion) {
  nextPage(false, keyword, std::move(completion));
}

void QKFullTextSearchDataSource::send(bool isPrivate,
                                      const Keyword& keyword,
                                      bool content,
                                      int64_t offset,
                                      Answer answer) {
  auto facade = userFacade();
  if (isPrivate) {
    // requestLimit travels with this request only; the public one below names no page size.
    return facade->requestFTSSearchWithKeyword(keyword, fileModel, offset, requestLimit, content,
                                               std::move(answer));
  }
  // Without a fileModel the path, neid and pathType all stay unset.
  facade->requestFTSSearchWithKeyword(
      QKNetWork::PublicSearch{.keyword = keyword,
                              .path = fileModel ? fileModel->filePath : std::nullopt,
                              .neid = fileModel ? fileModel->prefix_neid : std::nullopt,
                              .pathType = fileModel ? fileModel->pathType : std::nullopt,
                              .offset = offset,
                              .needFTS = content},
      std::move(answer));
}

void QKFullTextSearchDataSource::takePage(const QKSearchResult& page, bool content) {
  // Taken from the server's page, not counted from the rows, so it stays right if a page holds
  // fewer hits than were asked for.
  currentOffset = page.nextOffset;
  dataType = content ? kContentHits : kTitleHits;
}

void QKFullTextSearchDataSource::firstPage(bool isPrivate,
                                           const Keyword& keyword,
                                           bool content,
                                           Completion completion) {
  // If this search gets tag 7 and the history is then shown, sequence_ becomes 8 and the answer
  // for 7 is dropped.
  const uint64_t tag = ++sequence_;
  // Held weakly, so a pending request does not keep the data source alive.
  std::weak_ptr<QKFullTextSearchDataSource> weakSelf =
      sharedAs<QKFullTextSearchDataSource>();
  // Also true when the object is gone, so it has to be asked before the locked pointer is used.
  auto stale = [weakSelf, tag] {
    auto self = weakSelf.lock();
    return !self || self->sequence_ != tag;
  };
  // Needs nothing from the object, so the completion is answered even after the data source is
  // destroyed.
  auto failWith = [completion, keyword](const std::shared_ptr<ErrorInfo>& error) {
    if (completion) completion(false, error, keyword, false, 0);
  };
  send(isPrivate, keyword, content, 0,
       [weakSelf, stale, failWith, completion, keyword, content, isPrivate](
           bool success, const std::shared_ptr<QKSearchResultResponse>& reply) {
         // An outdated search reports failure without an error, and the rows stay those of the
         // newer request.
         if (stale()) return failWith(nullptr);
         auto self = weakSelf.lock();
         if (!success || !reply || !reply->searchResult) {
           return failWith(reply ? reply->errorInfo : nullptr);
         }
         // Only a search the server answered enters the history, and it stays there even if the
         // search is outdated before its hits are shown.
         self->userSettings().addSearchKeyword(keyword);
         std::shared_ptr<QKSearchResult> page = reply->searchResult;
         auto finish = [weakSelf, stale, failWith, completion, keyword, content, page](
                           const QKSearchResultItem::Hits& hits) {
           // Asked a second time because the public path waits for another request in between,
           // during which a new search may have started.
           if (stale()) return failWith(nullptr);
           auto self = weakSelf.lock();
           // The old rows stay until the new hits are at hand, so a failed search leaves the list
           // as it was.
           self->datasArray_.clear();
           for (const auto& hit : hits) self->datasArray_.emplace_back(platform::ObjectPtr(hit));
           self->takePage(*page, content);
           if (completion) completion(true, nullptr, keyword, page->hasMore, page->nextOffset);
         };
         if (isPrivate) return finish(page->results);
         // The public cloud's hits take their virus flags first; the list
         // comes back whether or not that worked.
         self->userFacade()->reqExtraMetaWithResultArray(
             page->results,
             [finish](const std::shared_ptr<ErrorInfo>&, const QKSearchResultItem::Hits& hits) {
               finish(hits);
             });
       });
}

void QKFullTextSearchDataSource::nextPage(bool isPrivate,
                                          const Keyword& keyword,
                                          Completion completion) {
  // Neither list has a search to continue. Returning before sequence_ is raised matters: a first
  // page still on its way while the options are shown is not cancelled by this call.
  if (dataType == kHistory || dataType == kOptions) {
    if (completion) completion(false, nullptr, keyword, false, 0);
    return;
  }
  // The kind of search follows the rows on show, so the caller need not say it again.
  const bool content = dataType != kTitleHits;
  // Two calls in a row at offset 20 send the same request twice, but only the later tag is
  // accepted, so the page is not appended twice.
  const uint64_t tag = ++sequence_;
  std::weak_ptr<QKFullTextSearchDataSource> weakSelf =
      sharedAs<QKFullTextSearchDataSource>();
  // currentOffset moves only once a page has been accepted; after a failure the next call asks for
  // the same page again.
  send(isPrivate, keyword, content, currentOffset,
       [weakSelf, tag, completion, keyword, content](
           bool success, const std::shared_ptr<QKSearchResultResponse>& reply) {
         auto self = weakSelf.lock();
         if (!self || self->sequence_ != tag) {
           if (completion) completion(false, nullptr, keyword, false, 0);
           return;
         }
         if (!success || !reply || !reply->searchResult) {
           if (completion) completion(false, reply ? reply->errorInfo : nullptr, keyword, false, 0);
           return;
         }
         const QKSearchResult& page = *reply->searchResult;
         for (const auto& hit : page.results) self->datasArray_.emplace_back(platform::ObjectPtr(hit));
         self->takePage(page, content);
         if (completion) completion(true, nullptr, keyword, page.hasMore, page.nextOffset);
       });
}

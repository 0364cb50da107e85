#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/QKUserMessagesListPage.h"

class QKGongGaoModel;

// Page 2 of the messages screen: the enterprise's announcements, the latest
// change first. A fresh first page marks them read up to the newest one
// that is not pinned above the others; a tap opens the detail. Cannot be
// cleared. Main thread only.
class QKAnnouncementsViewController : public QKUserMessagesListPage {
  QK_OBJECT(QKAnnouncementsViewController)

 public:
  static constexpr const char* kDetailProtocol = "QKGongGaoDetailViewControllerProtocol";

  // None for an empty text or one that is no JSON object; else one record
  // per element of "messages".
  static std::optional<std::vector<std::shared_ptr<QKGongGaoModel>>> announcementsWithResponse(
      const std::optional<std::string>& response);
  static std::optional<std::vector<std::shared_ptr<QKGongGaoModel>>> announcementsWithReply(
      const Json& reply);
  // The id marked read: the first entry's, or the second's when the first
  // is pinned and there is a second. None for an empty list.
  static std::optional<std::string> latestIdOf(const std::vector<std::shared_ptr<QKGongGaoModel>>& list);

  std::vector<std::shared_ptr<QKGongGaoModel>> announcements() const;
  void deleteAllMessages() {}

  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  int64_t firstPageNumber() const override { return 0; }
  std::string rowReuseIdentifier() const override;
  void registerRowClass() override;
  void requestPage(int64_t page, PageCompletion completion) override;
  void markRead() override;
  bool tellsDelegateOfReload() const override { return false; }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text buttonTitleWhenNoData() override;

 public:
  explicit QKAnnouncementsViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKUserMessagesListPage(context) {}
};

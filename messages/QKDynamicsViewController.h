#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/QKUserMessagesListPage.h"

class QKDongTaiModel;

// Page 0 of the messages screen: the user's activity feed in the server's
// order. A fresh first page marks the feed read up to its first entry; the
// feed can be cleared; a tapped entry opens the approvals page, the
// exchange space or the file. Main thread only.
class QKDynamicsViewController : public QKUserMessagesListPage {
  QK_OBJECT(QKDynamicsViewController)

 public:
  static constexpr const char* kApprovalPath = "/mobile/approve?flag=2";
  static constexpr const char* kApprovalHandlerClass = "QKApprovalWebViewHandler";
  static constexpr const char* kExchangeSpaceProtocol = "QKExchangeSpaceViewControllerProtocol";

  // None for an empty text or one that is no JSON object; else one record
  // per element of "content" (none when "content" is not a list).
  static std::optional<std::vector<std::shared_ptr<QKDongTaiModel>>> dynamicsWithResponse(
      const std::optional<std::string>& response);
  static std::optional<std::vector<std::shared_ptr<QKDongTaiModel>>> dynamicsWithReply(const Json& reply);

  std::vector<std::shared_ptr<QKDongTaiModel>> dynamics() const;
  // Asks first; only "determine" clears.
  void deleteAllDynamics();
  void deleteAllMessages() { deleteAllDynamics(); }

  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  int64_t firstPageNumber() const override { return 1; }
  std::string rowReuseIdentifier() const override;
  void registerRowClass() override;
  void requestPage(int64_t page, PageCompletion completion) override;
  void markRead() override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text buttonTitleWhenNoData() override;

 private:
  void openApprovals();
  void openExchangeSpace();
  void openFile(const std::shared_ptr<QKDongTaiModel>& dongTai);

 public:
  explicit QKDynamicsViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKUserMessagesListPage(context) {}
};

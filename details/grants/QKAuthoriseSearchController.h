#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "details/grants/QKAuthoriseProtocols.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKPlaceHolderTextView.h"

class HttpResponse;

// The users, teams or everybody to grant, and the one privilege they all
// get. The input holds each chosen grantee as a token (U+2005, name, ";")
// followed by the keyword; the server is searched as the user types, and a
// reply asked before the tokens changed is dropped. Confirm goes back, then
// hands the new grants over.
class QKAuthoriseSearchController : public QKBaseBackViewController,
                                    public platform::UITableViewDataSource,
                                    public platform::UITableViewDelegate,
                                    public platform::UITextViewDelegate,
                                    public virtual QKAuthoriseSearchControllerProtocol,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKAuthoriseSearchController)

 public:
  static constexpr const char16_t kTokenSpace = u'\u2005';

  ~QKAuthoriseSearchController() override;
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  void setTargetFileModel(std::shared_ptr<QKFileListModel> file) override {
    targetFileModel_ = std::move(file);
  }
  void setDidSelectedUSersBlock(UsersBlock block) override { didSelectedUSersBlock_ = std::move(block); }

  const QKAuthoriseModel::Grant& authoriseModel() const { return authoriseModel_; }
  const QKAuthoriseModel::Grants& dataMutArr() const { return dataMutArr_; }
  const QKAuthoriseModel::Grants& selectUserArr() const { return selectUserArr_; }
  const std::vector<std::string>& selectUserNameArr() const { return selectUserNameArr_; }
  size_t local() const { return local_; }
  const QKAuthoriseModel::Grants& addUserArray() const { return addUserArray_; }
  const QKAuthoriseModel::Grant& allUserModel();
  const std::shared_ptr<QKPlaceHolderTextView>& userTextView() const { return userTextView_; }
  const std::shared_ptr<platform::UITableView>& authoriseSearchTableView() const { return table_; }
  const std::shared_ptr<platform::UILabel>& authoriseLabel() const { return authoriseLabel_; }
  const std::shared_ptr<platform::UIButton>& authoriseButton() const { return authoriseButton_; }

  // The display name of a grantee: a team's or everybody's name, a user's.
  static std::string displayNameOf(const QKAuthoriseModel& grant);

  void reqUserWithKeyword(const std::string& inputText);
  void setTextUser(const std::string& name);
  void setAttStr(const std::string& text);
  bool _containsAuthoriseModel(const QKAuthoriseModel::Grant& hit) const;
  void chooseHitAtRow(long row);
  void setAuthorise();
  void setNewAuthorise(const QKAuthoriseModel::Grant& grant);
  void sure();
  void newUserAuthSetting();
  // OK on the notice that teams cannot be refused everything.
  void _handleConfirmSetForbidden();
  void cancel();
  void resetTableViewFrame(double keyboardHeight);
  void setupTextView();
  void handleKeyboardWillShow(const platform::NSNotification& notification);
  void handleKeyboardWillHide(const platform::NSNotification& notification);

  void viewDidLoad() override;
  // The screen is opened to type a name: the input takes typing at once.
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;

  bool textViewShouldBeginEditing(platform::UITextView& view) override;
  bool textViewShouldChangeTextInRangeReplacementText(platform::UITextView& view,
                                                      platform::NSRange range,
                                                      const std::string& text) override;
  void textViewDidChange(platform::UITextView& view) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 55;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  // The "Message" alert with the text of the key; OK runs the member.
  void askThen(const char* messageKey, void (QKAuthoriseSearchController::*onOK)());
  void leaveWithoutAdding();
  void applyReply(const std::string& sentText,
                  const std::string& keyword,
                  const std::shared_ptr<HttpResponse>& reply);
  std::string tokenText() const;
  std::string inputText() const;

  std::shared_ptr<QKFileListModel> targetFileModel_;
  UsersBlock didSelectedUSersBlock_;
  QKAuthoriseModel::Grant authoriseModel_;
  QKAuthoriseModel::Grants dataMutArr_;
  QKAuthoriseModel::Grants selectUserArr_;
  std::vector<std::string> selectUserNameArr_;
  size_t local_ = 0;
  QKAuthoriseModel::Grants addUserArray_;
  QKAuthoriseModel::Grant allUserModel_;
  double keyboardHeight_ = 0;
  std::shared_ptr<platform::UILabel> authTitleLabel_;
  std::shared_ptr<platform::UILabel> authoriseLabel_;
  std::shared_ptr<platform::UIButton> authoriseButton_;
  std::shared_ptr<QKPlaceHolderTextView> userTextView_;
  std::shared_ptr<platform::UITableView> table_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

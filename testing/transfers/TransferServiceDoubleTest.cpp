/*
 * Checks the transfer double from the caller's side. The tests create one on the stack, allow some
 * kinds with expect(), make calls through the mediator and read calls() afterwards. A call goes
 * from the mediator's lookup to the bound class and on to the double, either by protocol method or
 * by selector. The binding lasts only as long as the double, so the service has to be looked up
 * while one lives.
 */
#include "testing/transfers/TransferServiceDouble.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "platform/runtime/Runtime.h"

namespace transfer_service_double_test {

using Kind = qktest::TransferCall::Kind;

// Looked up anew on each call and never kept, so a test gets the class bound at that moment.
std::shared_ptr<QKTransmissionServiceProtocol> transfers() {
  return QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
}

std::shared_ptr<QKFileListModel> fileNamed(const char* name) {
  auto file = std::make_shared<QKFileListModel>();
  file->fileName = std::string(name);
  return file;
}

TEST(TransferServiceDoubleTest, ACallNotExpectedFailsTheTestAndIsNotRecorded) {
  qktest::TransferServiceDouble double_;
  // A neighbouring kind is allowed, so the failure below shows that kinds are matched exactly and
  // that one expectation does not open the others.
  double_.expect(Kind::addDownloadTransmissionWithFileModel);
  // Passes only if the statement raises exactly one non-fatal failure on this thread and its
  // message contains the kind's name.
  EXPECT_NONFATAL_FAILURE(
      transfers()->addUpdateDownloadTransmissionWithFileModel(fileNamed("a.txt")),
      "addUpdateDownloadTransmissionWithFileModel");
  // The protocol answers this one itself when no one overrides it.
  EXPECT_NONFATAL_FAILURE(transfers()->checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
                              fileNamed("folder"), [](bool, const std::shared_ptr<ErrorInfo>&) {}),
                          "checkApprovalBeforeAddUploadTransmissionWithTargetFileModel");
  EXPECT_TRUE(double_.calls().empty());
}

TEST(TransferServiceDoubleTest, AnExpectedCallIsRecordedAndAnswered) {
  qktest::TransferServiceDouble double_;
  // Empty until the completion runs, so a completion that is never called cannot pass for an
  // answer of false.
  std::optional<bool> approved;
  double_.expect(Kind::checkApprovalBeforeAddUploadTransmissionWithTargetFileModel,
                 [](const qktest::TransferCall& call) { call.check(false, nullptr); });
  transfers()->checkApprovalBeforeAddUploadTransmissionWithTargetFileModel(
      fileNamed("folder"),
      [&](bool succeeded, const std::shared_ptr<ErrorInfo>&) { approved = succeeded; });
  // Read straight after the call, with no run loop turn between, so the answer has to run inside
  // the call.
  EXPECT_EQ(approved, false);
  ASSERT_EQ(double_.calls().size(), 1u);
  EXPECT_EQ(double_.calls()[0].target->fileName, "folder");
}

// The login reaches the service by selector, not through the protocol.
TEST(TransferServiceDoubleTest, TheLoginsSelectorsReachTheDouble) {
  qktest::TransferServiceDouble double_;
  double_.expect(Kind::userLoginedWithUserId);
  auto service = QKMediator::sharedInstance().serviceWithProtocolString(
      QKTransmissionServiceProtocol::kProtocolName);
  platform::Runtime::perform(service, QKTransmissionServiceProtocol::kUserLoginedSelector,
                             std::string("u1"));
  // ASSERT ends the test here when nothing was recorded, before calls()[0] would index an empty
  // vector.
  ASSERT_EQ(double_.callsOf(Kind::userLoginedWithUserId).size(), 1u);
  EXPECT_EQ(double_.calls()[0].userId, "u1");
}

TEST(TransferServiceDoubleTest, TheBindingBeforeComesBackWhenTheDoubleEnds) {
  const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(
      QKTransmissionServiceProtocol::kProtocolName);
  {
    qktest::TransferServiceDouble double_;
    EXPECT_EQ(QKMServiceManager::sharedManager().implClassNameForProtocolName(
                  QKTransmissionServiceProtocol::kProtocolName),
              "TestTransferService");
  }
  EXPECT_EQ(QKMServiceManager::sharedManager().implClassNameForProtocolName(
                QKTransmissionServiceProtocol::kProtocolName),
            before);
}

}  // namespace transfer_service_double_test

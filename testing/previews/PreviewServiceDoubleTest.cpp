/*
 * Checks the double through the service container, the way code under test reaches it, so the
 * binding by class name is tested too. Each test makes its double first, because the class is
 * bound just while a double lives.
 */
#include "testing/previews/PreviewServiceDouble.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"

namespace preview_service_double_test {

using qktest::PreviewPredicate;

std::shared_ptr<QKPreviewServiceProtocol> previews() {
  return QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
}

TEST(PreviewServiceDoubleTest, AQuestionOrRequestNotExpectedFailsTheTest) {
  qktest::PreviewServiceDouble double_;
  double_.expect(PreviewPredicate::isOneTypeOfImageWithFileModel, true);
  auto file = std::make_shared<QKFileListModel>();
  // The protocol answers false itself when no one overrides it.
  EXPECT_NONFATAL_FAILURE(previews()->isOneTypeOfFileSupportWaterMarkWithFileModel(file),
                          "isOneTypeOfFileSupportWaterMarkWithFileModel");
  // The empty completion does no harm here: an unexpected request is turned away before any answer
  // runs.
  EXPECT_NONFATAL_FAILURE(
      previews()->previewFileWithRequest(std::make_shared<QKPreviewRequest>(file), {}), "preview");
  EXPECT_TRUE(previews()->isOneTypeOfImageWithFileModel(file));
  // Two questions were asked and one is recorded: asked reports an unexpected question without
  // keeping it.
  ASSERT_EQ(double_.questions().size(), 1u);
  EXPECT_EQ(double_.questions()[0].first, PreviewPredicate::isOneTypeOfImageWithFileModel);
  EXPECT_TRUE(double_.requests().empty());
}

TEST(PreviewServiceDoubleTest, ARequestIsRecordedAndAnswered) {
  qktest::PreviewServiceDouble double_;
  double_.expectPreview(qktest::PreviewServiceDouble::refuses("no viewer"));
  auto file = std::make_shared<QKFileListModel>();
  auto request = std::make_shared<QKPreviewRequest>(file);
  std::shared_ptr<QKPreviewResponse> heard;
  // The refusal calls the completion before this call returns, so the checks below need no
  // waiting.
  previews()->previewFileWithRequest(
      request, [&](const std::shared_ptr<QKPreviewResponse>& r) { heard = r; });
  EXPECT_EQ(double_.lastRequest(), request);
  // An ASSERT, because the lines after it dereference both the response and its error.
  ASSERT_TRUE(heard && heard->error);
  EXPECT_FALSE(heard->isSucceed);
  EXPECT_EQ(heard->error->message, "no viewer");
}

}  // namespace preview_service_double_test

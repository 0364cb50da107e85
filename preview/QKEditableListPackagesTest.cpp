#include "preview/QKEditableListPackages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "preview/QKPreviewResponse.h"
#include "testing/UITestSupport.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "transport/ErrorInfo.h"

namespace {

std::shared_ptr<QKFileListModel> file(const char* pathType, const char* path) {
  auto made = std::make_shared<QKFileListModel>();
  made->pathType = pathType;
  made->filePath = path;
  made->neid = "7";
  made->parentId = "3";
  made->prefix_neid = "p1";
  return made;
}

TEST(QKEditableListPackagesTest, TopOfTheSharedInSpaceIsOneSlashAndOneName) {
  struct Case {
    const char* pathType;
    const char* path;
    bool atRoot;
  };
  const Case cases[] = {{"share_in", "/a.zip", true},    {"share_in", "/dir/a.zip", false},
                        {"ent", "/a.zip", false},         {"share_in", "", false},
                        {"share_in", "a.zip", false}};
  for (const auto& c : cases)
    EXPECT_EQ(packageAtRootPathOfShareOutNode(*file(c.pathType, c.path)), c.atRoot) << c.path;
}

class QKEditableListPackagesOpenTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    window = show(std::make_shared<platform::UIViewController>());
    previews_.expectPreview([this](const auto&, const auto& completion) {
      auto response = std::make_shared<QKPreviewResponse>();
      response->isSucceed = !failure_;
      if (failure_) response->error = ErrorInfo::errorInfoWithType("preview", "1", *failure_);
      completion(response);
    });
  }
  std::shared_ptr<platform::UIWindow> window;
  qktest::PreviewServiceDouble previews_;
  // The preview fails with this message, when there is one.
  std::optional<std::string> failure_;
};

TEST_F(QKEditableListPackagesOpenTest, OpensWithTheParentFolderAndShowsAFailure) {
  auto deep = file("ent", "/dir/a.zip");
  openPackage(deep);
  auto request = previews_.lastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->fileModel, deep);
  EXPECT_EQ(request->previewFunctions(), 189);
  ASSERT_NE(request->parentFileModel, nullptr);
  EXPECT_EQ(request->parentFileModel->neid, "3");
  EXPECT_EQ(request->parentFileModel->pathType, "ent");
  EXPECT_EQ(request->parentFileModel->prefix_neid, "p1");

  openPackage(file("share_in", "/a.zip"));
  EXPECT_EQ(previews_.lastRequest()->parentFileModel, nullptr);

  failure_ = "The archive is damaged";
  openPackage(deep);
  EXPECT_NE(window->describeTree().find("The archive is damaged"), std::string::npos);
}

}  // namespace

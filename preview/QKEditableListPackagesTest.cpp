#include "preview/QKEditableListPackages.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/UITestSupport.h"

namespace {

// The preview service's double: records the request and answers as told.
class PreviewDouble : public QKMediatorObject, public virtual QKPreviewServiceProtocol {
  QK_OBJECT(PreviewDouble)

 public:
  static std::shared_ptr<QKPreviewRequest>& lastRequest() {
    static std::shared_ptr<QKPreviewRequest> request;
    return request;
  }
  static std::optional<std::string>& failure() {
    static std::optional<std::string> message;
    return message;
  }

  std::string currentVersion() const override { return "Default"; }
  void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>& request,
                              Completion completion) override {
    lastRequest() = request;
    auto response = std::make_shared<QKPreviewResponse>();
    response->isSucceed = !failure();
    if (failure()) response->error = ErrorInfo::errorInfoWithType("preview", "1", *failure());
    completion(response);
  }
  bool isOneTypeOfImageWithFileModel(const std::shared_ptr<QKFileListModel>&) override {
    return false;
  }
};
QK_CLASS(PreviewDouble, QKMediatorObject, QKPreviewServiceProtocol);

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
    saved_ = QKMServiceManager::sharedManager().implClassNameForProtocolName("QKPreviewServiceProtocol");
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed("QKPreviewServiceProtocol"),
        platform::Runtime::classNamed("PreviewDouble"));
    PreviewDouble::lastRequest().reset();
    PreviewDouble::failure().reset();
  }
  void TearDown() override {
    if (auto saved = platform::Runtime::classNamed(saved_.value_or("")))
      QKMServiceManager::sharedManager().rebindServiceForTesting(
          platform::Runtime::protocolNamed("QKPreviewServiceProtocol"), saved);
    UITest::TearDown();
  }
  std::shared_ptr<platform::UIWindow> window;
  std::optional<std::string> saved_;
};

TEST_F(QKEditableListPackagesOpenTest, OpensWithTheParentFolderAndShowsAFailure) {
  auto deep = file("ent", "/dir/a.zip");
  openPackage(deep);
  auto request = PreviewDouble::lastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->fileModel, deep);
  EXPECT_EQ(request->previewFunctions(), 189);
  ASSERT_NE(request->parentFileModel, nullptr);
  EXPECT_EQ(request->parentFileModel->neid, "3");
  EXPECT_EQ(request->parentFileModel->pathType, "ent");
  EXPECT_EQ(request->parentFileModel->prefix_neid, "p1");

  openPackage(file("share_in", "/a.zip"));
  EXPECT_EQ(PreviewDouble::lastRequest()->parentFileModel, nullptr);

  PreviewDouble::failure() = "The archive is damaged";
  openPackage(deep);
  EXPECT_NE(window->describeTree().find("The archive is damaged"), std::string::npos);
}

}  // namespace

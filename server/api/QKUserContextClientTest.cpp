#include "server/api/QKUserContextClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKUserContext.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "testing/facade/HandedUser.h"
#include "transport/QKSession.h"

namespace {

// What a screen or service the container makes reads.
class TSContextReader : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(TSContextReader)

 public:
  using QKUserContextClient::userFacade;
  using QKUserContextClient::userLoginRecord;
  using QKUserContextClient::userSession;
  using QKUserContextClient::userSettings;
};

QK_CLASS(TSContextReader, platform::Object);

using qktest::HandedUser;

}  // namespace

// A reader handed a context reads that user's facade, session, login record
// and preferences; one handed none (made outside the container) reads the
// process's through the doors.
TEST(QKUserContextClientTest, ReadsTheHandedUserElseTheProcesss) {
  HandedUser user;
  TSContextReader handed;
  handed.setUserContext(user.context);
  EXPECT_EQ(handed.userFacade(), user.facade);
  EXPECT_EQ(&handed.userSession(), user.session.get());
  EXPECT_EQ(&handed.userLoginRecord(), &QKLoginModel::of(*user.session));
  EXPECT_EQ(&handed.userSettings(), &HandedUser::settings());

  TSContextReader unhanded;
  EXPECT_EQ(unhanded.userFacade(), QKNetWork::shardstance());
  EXPECT_EQ(&unhanded.userSession(), &QKNetWork::shardstance()->session());
  EXPECT_EQ(&unhanded.userLoginRecord(), &QKLoginModel::shardStance());
  EXPECT_EQ(&unhanded.userSettings(), &QKSettingsStore::shared());
}

// The container hands the context to each object it makes, through the
// preparation the app's root adds; what was made before keeps what it has.
TEST(QKUserContextClientTest, TheContainerHandsTheContextToWhatItMakes) {
  const auto cls = platform::Runtime::classNamed("TSContextReader");
  ASSERT_TRUE(cls);
  auto& container = QKMServiceManager::sharedManager();
  const auto before = std::dynamic_pointer_cast<TSContextReader>(container.makeInstance(cls));
  ASSERT_TRUE(before);

  HandedUser user;
  QKMediator::sharedInstance().prepareEachNew<TSContextReader>(
      [context = user.context](QKUserContextClient& made) { made.setUserContext(context); });
  const auto made = std::dynamic_pointer_cast<TSContextReader>(container.makeInstance(cls));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->userContext(), user.context);
  EXPECT_EQ(made->userFacade(), user.facade);
  EXPECT_FALSE(before->userContext());
}

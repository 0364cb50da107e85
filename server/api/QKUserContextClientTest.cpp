#include "server/api/QKUserContextClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKUserContext.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "testing/ProgrammingErrors.h"
#include "testing/facade/HandedUser.h"
#include "transport/QKSession.h"

namespace {

// What a screen or service the container makes reads.
class TSContextReader : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(TSContextReader)

 public:
  using QKUserContextClient::QKUserContextClient;
  using QKUserContextClient::userFacade;
  using QKUserContextClient::userLoginRecord;
  using QKUserContextClient::userSession;
  using QKUserContextClient::userSettings;
};

QK_CLASS(TSContextReader, platform::Object);

// One that makes a reader of its own as it is made, and one for its user
// later.
class TSContextMaker : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(TSContextMaker)

 public:
  explicit TSContextMaker(MadeWith context)
      : QKUserContextClient(std::move(context)),
        contextWhenMade(userContext()),
        madeInItsMaking(makeWithUserContext<TSContextReader>()) {}

  using QKUserContextClient::userFacade;
  std::shared_ptr<TSContextReader> makeReader() const { return makeWithUserContext<TSContextReader>(); }

  // What the constructor found: the context comes with the making.
  const std::shared_ptr<const QKUserContext> contextWhenMade;
  const std::shared_ptr<TSContextReader> madeInItsMaking;
};

QK_CLASS(TSContextMaker, platform::Object);

using qktest::HandedUser;
using qktest::RootContext;

}  // namespace

// A reader handed a context reads that user's facade, session, login record
// and preferences; one handed none where no user's context was ever made (a
// test making one screen, a tool) reads the process's through the doors.
TEST(QKUserContextClientTest, ReadsTheHandedUserElseTheProcesss) {
  ASSERT_FALSE(QKMServiceManager::sharedManager().userContext());
  HandedUser user;
  TSContextReader handed(user.context);
  EXPECT_EQ(handed.userFacade(), user.facade);
  EXPECT_EQ(&handed.userSession(), user.session.get());
  EXPECT_EQ(&handed.userLoginRecord(), &QKLoginModel::of(*user.session));
  EXPECT_EQ(&handed.userSettings(), &HandedUser::settings());

  TSContextReader unhanded(nullptr);
  EXPECT_EQ(unhanded.userFacade(), QKNetWork::shardstance());
  EXPECT_EQ(&unhanded.userSession(), &QKNetWork::shardstance()->session());
  EXPECT_EQ(&unhanded.userLoginRecord(), &QKLoginModel::shardStance());
  EXPECT_EQ(&unhanded.userSettings(), &QKSettingsStore::shared());
}

// The container hands the root's context to the constructor of each object
// it makes by name, and so has what the object makes in its own making or
// for its user; what was made before keeps what it has. A class that takes
// the context, made by name without one, is a programming error.
TEST(QKUserContextClientTest, TheContextComesWithTheMaking) {
  const auto cls = platform::Runtime::classNamed("TSContextMaker");
  ASSERT_TRUE(cls);
  auto& container = QKMServiceManager::sharedManager();
  const auto before = std::dynamic_pointer_cast<TSContextMaker>(container.makeInstance(cls));
  ASSERT_TRUE(before);

  HandedUser user;
  const RootContext root(user.context);
  const auto made = std::dynamic_pointer_cast<TSContextMaker>(container.makeInstance(cls));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->contextWhenMade, user.context);
  EXPECT_EQ(made->userFacade(), user.facade);
  EXPECT_EQ(made->madeInItsMaking->userContext(), user.context);
  EXPECT_EQ(made->makeReader()->userFacade(), user.facade);
  EXPECT_FALSE(before->userContext());
  QK_EXPECT_PROGRAMMING_ERROR(
      (void)cls->instantiate(),
      "TSContextMaker was made by name without the argument its constructor takes");
}

// Once the user's context is made, an object that was to be handed it and
// was not is a mistake the tests and a debug build stop at, whichever of
// the user's things it reads.
TEST(QKUserContextClientTest, AReadWithoutTheHandedContextIsAProgrammingError) {
  HandedUser user;
  const RootContext root(user.context);
  TSContextReader unhanded(nullptr);
  QK_EXPECT_PROGRAMMING_ERROR((void)unhanded.userFacade(), "TSContextReader read the user's facade without");
  QK_EXPECT_PROGRAMMING_ERROR((void)unhanded.userSession(), "read the user's session without");
  QK_EXPECT_PROGRAMMING_ERROR((void)unhanded.userSettings(), "read the user's preferences without");
  QK_EXPECT_PROGRAMMING_ERROR((void)unhanded.userLoginRecord(), "read the user's session without");
}

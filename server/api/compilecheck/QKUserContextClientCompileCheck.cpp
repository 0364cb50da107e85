// Compiled alone by a test, once per case: a client made without the user's
// context must not compile. The control makes the same classes with one.
#include <memory>

#include "server/api/QKUserContextClient.h"

namespace {

struct Reader : virtual QKUserContextClient {
  using QKUserContextClient::QKUserContextClient;
};

// A screen with a constructor of its own, as most are.
struct Screen : virtual QKUserContextClient {
#if defined(QK_CASE_CONSTRUCTOR_WITHOUT_CONTEXT)
  explicit Screen(int rows) : rows(rows) {}
#else
  Screen(std::shared_ptr<const QKUserContext> context, int rows)
      : QKUserContextClient(std::move(context)), rows(rows) {}
#endif
  int rows;
};

// A subclass that hands its base the context but not the shared client.
struct Subscreen : Screen {
#if defined(QK_CASE_SUBCLASS_WITHOUT_CONTEXT)
  explicit Subscreen(std::shared_ptr<const QKUserContext> context) : Screen(context, 1) {}
#else
  explicit Subscreen(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), Screen(context, 1) {}
#endif
};

}  // namespace

void make(const std::shared_ptr<const QKUserContext>& context) {
#if defined(QK_CASE_BARE_OBJECT)
  Reader reader;
#elif defined(QK_CASE_MAKE_SHARED)
  auto reader = std::make_shared<Reader>();
#elif defined(QK_CASE_CONSTRUCTOR_WITHOUT_CONTEXT)
  Screen screen(1);
#else
  auto reader = std::make_shared<Reader>(context);
  Screen screen(context, 1);
#endif
  Subscreen subscreen(context);
  (void)reader;
  (void)subscreen;
}

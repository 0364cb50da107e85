/*
 * Routes calls on the container's preview service to the double the running test holds, which
 * records them and gives the answers the test set up. TestPreviewService keeps no state: each call
 * looks up the current double, then goes to heard for a preview or to asked for a type question. A
 * call with no double alive, or one the double was not told to expect, fails the test; the
 * preview's completion is then not called, and the question is answered false.
 */
#include "testing/previews/PreviewServiceDouble.h"

#include <gtest/gtest.h>

#include <string_view>

#include "app/framework/QKMediatorObject.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/ErrorInfo.h"

// What the service container makes: every call goes to the test's double.
class TestPreviewService : public QKMediatorObject, public virtual QKPreviewServiceProtocol {
  QK_OBJECT(TestPreviewService)

 public:
  std::string currentVersion() const override { return "Default"; }
  void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>& request,
                              Completion completion) override {
    if (auto* double_ = qktest::PreviewServiceDouble::current()) {
      double_->heard(request, completion);
    } else {
      ADD_FAILURE() << "the preview service was asked to preview with no test double alive";
    }
  }
// One override for each name in the header's list, which also feeds the enum and nameOf, so a name
// added there reaches all three. ADD_FAILURE does not leave the function, hence the return after
// it.
#define QK_TEST_PREVIEW_OVERRIDE(name)                                                    \
  bool name(const File& file) override {                                                  \
    if (auto* double_ = qktest::PreviewServiceDouble::current()) {                        \
      return double_->asked(qktest::PreviewPredicate::name, file);                        \
    }                                                                                     \
    ADD_FAILURE() << "the preview service was asked " #name " with no test double alive"; \
    return false;                                                                         \
  }
  QK_TEST_PREVIEW_PREDICATES(QK_TEST_PREVIEW_OVERRIDE)
#undef QK_TEST_PREVIEW_OVERRIDE
};

// The double binds this class by its name as text, so renaming one without the other stops the
// build here.
static_assert(std::string_view(TestPreviewService::kClassName) ==
              qktest::PreviewServiceDouble::kBoundClassName);
QK_CLASS(TestPreviewService, QKMediatorObject, QKPreviewServiceProtocol);

namespace qktest {

const char* nameOf(PreviewPredicate predicate) {
  switch (predicate) {
#define QK_TEST_PREVIEW_NAME(name) \
  case PreviewPredicate::name:     \
    return #name;
    QK_TEST_PREVIEW_PREDICATES(QK_TEST_PREVIEW_NAME)
#undef QK_TEST_PREVIEW_NAME
  }
  // Reached just for a value outside the enum, as each listed name has its case.
  return "?";
}

PreviewServiceDouble::PreviewServiceDouble()
    : BoundDouble(QKPreviewServiceProtocol::kProtocolName, kBoundClassName) {}

// An empty answer withdraws the expectation, since heard takes an empty preview_ as not expected.
PreviewServiceDouble& PreviewServiceDouble::expectPreview(Answer answer) {
  preview_ = std::move(answer);
  return *this;
}

// A second call for the same predicate replaces the first answer. An empty function still counts
// as expected, and asked then answers false.
PreviewServiceDouble& PreviewServiceDouble::expect(PreviewPredicate predicate, Predicate answer) {
  predicates_[predicate] = std::move(answer);
  return *this;
}

PreviewServiceDouble::Answer PreviewServiceDouble::succeeds() {
  // The response is made when a request is answered, so no two requests share one.
  return respondsWith([] {
    auto response = std::make_shared<QKPreviewResponse>();
    response->isSucceed = true;
    return response;
  });
}

PreviewServiceDouble::Answer PreviewServiceDouble::refuses(const std::string& message) {
  return respondsWith([message] {
    auto response = std::make_shared<QKPreviewResponse>();
    response->error =
        ErrorInfo::errorInfoWithType(std::string("error"), std::string("preview"), message);
    return response;
  });
}

PreviewServiceDouble::Answer PreviewServiceDouble::respondsWith(
    std::function<std::shared_ptr<QKPreviewResponse>()> response) {
  return [response = std::move(response)](const Request&, const Completion& completion) {
    // With no completion the response is not even made; with an empty response function the
    // completion gets null.
    if (completion) completion(response ? response() : nullptr);
  };
}

void PreviewServiceDouble::heard(const Request& request, const Completion& completion) {
  if (!preview_) {
    ADD_FAILURE() << "the preview service was asked to preview though the test did not expect it";
    return;
  }
  // A copy: the answer may expect again.
  auto answer = preview_;
  // Recorded before the answer runs, so a completion that reads lastRequest() finds this request.
  requests_.push_back(request);
  answer(request, completion);
}

bool PreviewServiceDouble::asked(PreviewPredicate predicate, const File& file) {
  auto expected = predicates_.find(predicate);
  if (expected == predicates_.end()) {
    ADD_FAILURE() << "the preview service was asked " << nameOf(predicate)
                  << " though the test did not expect it";
    return false;
  }
  questions_.emplace_back(predicate, file);
  return expected->second ? expected->second(file) : false;
}

}  // namespace qktest

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/framework/QKMediatorObject.h"
#include "approvals/model/QKApprovalServiceProtocol.h"

namespace qktest {

// The approval gate of a test, written against its interface: a test's
// double extends it and answers the checks its code asks. A check it does
// not answer fails the test, so that a call is never lost to an empty
// default.
class ApprovalServiceDouble : public QKMediatorObject, public virtual QKApprovalServiceProtocol {
 public:
  std::string currentVersion() const override { return "Default"; }
  void commitDownloadApprovalWithFileModels(FileModels, Completion) override {
    unexpected("commitDownloadApprovalWithFileModels");
  }
  void requestDownloadApprovalWithFileModels(FileModels, Completion) override {
    unexpected("requestDownloadApprovalWithFileModels");
  }
  void requestUploadApprovalWithTargetFileModel(FileModel, Completion) override {
    unexpected("requestUploadApprovalWithTargetFileModel");
  }
  void uploadApprovalWithFileModels(FileModels, FileModel, Completion) override {
    unexpected("uploadApprovalWithFileModels");
  }
  void commitDeleteApprovalWithFileModels(FileModels, Completion) override {
    unexpected("commitDeleteApprovalWithFileModels");
  }
  void commitApproval(ApprovalRef, CommitCompletion) override { unexpected("commitApproval"); }
  void uploadApprovalDetailWithApproval(ApprovalRef, FileModel, DetailCompletion) override {
    unexpected("uploadApprovalDetailWithApproval");
  }

 private:
  static void unexpected(const char* check) {
    ADD_FAILURE() << "the approval gate was asked " << check << ", which the test does not answer";
  }
};

}  // namespace qktest

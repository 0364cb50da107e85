/*
 * Declares what a caller may do with a gesture flow without knowing its class: show it, end it,
 * and receive the outcome through blocks. The four named protocols are the lookup keys; three add
 * nothing to the shared interface, and the validate one adds account switching and a user name. A
 * caller looks a flow up, sets its blocks, then presents or pushes it.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"

namespace platform {
// A forward declaration is enough, since the type appears here just as the target of a shared_ptr.
// Callers that pass a presenter still include its header.
class UIViewController;
}

// How callers drive a gesture flow, looked up through the mediator by the
// flow's protocol name. Every flow ends with exactly one report.
class QKGestureSettingViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKGestureSettingViewControllerProtocol)

 public:
  using NewPasswordBlock = std::function<void(const std::string& password)>;
  using ValidatedBlock = std::function<void(bool validated)>;
  using CanceledBlock = std::function<void()>;
  using Completion = std::function<void()>;
  using Presenter = std::shared_ptr<platform::UIViewController>;

  virtual void presentFromViewController(const Presenter& from) = 0;
  // This bool is canClose; in the next overload and in the two-argument push it is animated.
  virtual void presentFromViewController(const Presenter& from, bool canClose) = 0;
  virtual void presentFromViewController(const Presenter& from, bool animated, Completion completion) = 0;
  virtual void presentFromViewController(const Presenter& from, bool animated, bool canClose,
                                         Completion completion) = 0;
  virtual void pushFromViewController(const Presenter& from) = 0;
  virtual void pushFromViewController(const Presenter& from, bool animated) = 0;
  virtual void close() = 0;
  virtual void closeWithAnimated(bool animated, Completion completion) = 0;
  // Takes an optional, and text standing for no pattern ends the flow as a failed check instead.
  virtual void closeWithNewPassword(const std::optional<std::string>& password) = 0;
  virtual void validateWithSuccess(bool success) = 0;
  virtual void cancel() = 0;

  virtual const std::optional<std::string>& originPassword() const = 0;
  virtual void setOriginPassword(std::optional<std::string> password) = 0;
  virtual const NewPasswordBlock& didSetNewPasswordBlock() const = 0;
  virtual void setDidSetNewPasswordBlock(NewPasswordBlock block) = 0;
  virtual const ValidatedBlock& didValigatedBlock() const = 0;
  virtual void setDidValigatedBlock(ValidatedBlock block) = 0;
  virtual const CanceledBlock& didCanceledBlock() const = 0;
  virtual void setDidCanceledBlock(CanceledBlock block) = 0;
};

// Adds just a name. The virtual base leaves one shared interface in a class that inherits this and
// an implementation of the common protocol.
class QKInitializeGesturePasswordViewControllerProtocol
    : public virtual QKGestureSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKInitializeGesturePasswordViewControllerProtocol)
};

class QKSetupGesturePasswordViewControllerProtocol
    : public virtual QKGestureSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKSetupGesturePasswordViewControllerProtocol)
};

class QKModifyGesturePasswordViewControllerProtocol
    : public virtual QKGestureSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKModifyGesturePasswordViewControllerProtocol)
};

class QKValidateGesturePasswordViewControllerProtocol
    : public virtual QKGestureSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKValidateGesturePasswordViewControllerProtocol)

 public:
  virtual bool canSwitchAccount() const = 0;
  virtual void setCanSwitchAccount(bool can) = 0;
  virtual const std::optional<std::string>& currentUserName() const = 0;
  virtual void setCurrentUserName(std::optional<std::string> name) = 0;
  // Separate from didCanceledBlock, so the caller can tell a request for another account from a
  // cancellation.
  virtual const CanceledBlock& didSwitchAccountTapedBlock() const = 0;
  virtual void setDidSwitchAccountTapedBlock(CanceledBlock block) = 0;
};

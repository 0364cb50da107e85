#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKGongGaoModel;

// The announcement detail, reached through the mediator by this name; made
// with the parameter "gonggaoModel" it shows that announcement.
class QKGongGaoDetailViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKGongGaoDetailViewControllerProtocol)

 public:
  virtual std::shared_ptr<QKGongGaoModel> gonggaoModel() const = 0;
  virtual void setGonggaoModel(std::shared_ptr<QKGongGaoModel> model) = 0;
};

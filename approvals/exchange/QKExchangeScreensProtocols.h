#pragma once

#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKExchangeFileList;
class QKFileExchange;
class QKFileExchangeTask;
class QKFileListModel;

// The exchange screens, reached by protocol name through the container.

// The space with the sent and received lists; pushed with nothing set.
class QKExchangeSpaceViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeSpaceViewControllerProtocol)
};

// One task's detail; the task is set before the push.
class QKExchangDetailViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangDetailViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKFileExchangeTask>& fileExchangeTask() const = 0;
  virtual void setFileExchangeTask(std::shared_ptr<QKFileExchangeTask> task) = 0;
};

// One folder of a task's content; the first page is set before the push.
class QKExchangeFileListViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeFileListViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKExchangeFileList>& exchangeFileList() const = 0;
  virtual void setExchangeFileList(std::shared_ptr<QKExchangeFileList> list) = 0;
};

// The search over one list; the list's type is set before it is presented.
class QKExchangeSearchViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeSearchViewControllerProtocol)

 public:
  virtual unsigned long currentExchangeSpaceType() const = 0;
  virtual void setCurrentExchangeSpaceType(unsigned long type) = 0;
};

// The receiving rules.
class QKExchangeRulesViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeRulesViewControllerProtocol)
};

// The screen that sends files through a channel, which the Files tab makes
// by its class name ("QKFileExchangeController") and fills before it is
// presented: the channels, the files, and the kind of sending (0 by hand,
// 1 on the channel's cycle).
class QKFileExchangeControllerProtocol {
 public:
  virtual ~QKFileExchangeControllerProtocol() = default;

  virtual void initWith(std::shared_ptr<QKFileExchange> exchange) = 0;
  virtual void setFileModels(std::vector<std::shared_ptr<QKFileListModel>> files) = 0;
  virtual void setFileExchangeType(long type) = 0;
};

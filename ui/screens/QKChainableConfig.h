#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Object.h"

// The base of widget configurations whose options are set in one chain:
// each setter answers a block that takes the value, stores it and answers
// the configuration, as in config->setBarHeight()(36)->setMarginLeft()(8).
// A block outliving its configuration stores nothing and answers none.
template <class Config>
class QKChainableConfig : public platform::Object {
 public:
  using Ptr = std::shared_ptr<Config>;
  template <class T>
  using Setter = std::function<Ptr(T)>;

 protected:
  template <class T>
  Setter<T> chain(T Config::*field) {
    std::weak_ptr<Config> weak = this->template sharedAs<Config>();
    return [weak, field](T value) -> Ptr {
      auto self = weak.lock();
      if (self) (*self).*field = std::move(value);
      return self;
    };
  }
};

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

// One option of a configuration: its getter, its chainable setter and the
// field with its default, as in
//   QK_CHAINABLE_OPTION(QKBreadcrumbConfig, double, separatorWidth, SeparatorWidth, 20)
// Leaves the class in its private section.
#define QK_CHAINABLE_OPTION(Config, Type, name, Name, value) \
 public:                                                     \
  const Type& name() const {                                 \
    return name##_;                                          \
  }                                                          \
  Setter<Type> set##Name() {                                 \
    return chain(&Config::name##_);                          \
  }                                                          \
                                                             \
 private:                                                    \
  Type name##_ = value;

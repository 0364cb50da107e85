#pragma once

#include <any>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/runtime/Runtime.h"

namespace platform {

namespace detail {

constexpr bool sameName(const char* a, const char* b) {
  return std::string_view(a) == std::string_view(b);
}

template <class T>
std::decay_t<T> unboxArgument(const Value& value, std::string_view selector, size_t index) {
  using D = std::decay_t<T>;
  if (auto v = value.get<D>()) return std::move(*v);
  programmingError("argument " + std::to_string(index) + " of " + std::string(selector) +
                   " has the wrong type: " + value.description());
  return D{};
}

template <class R, class... A, class F, size_t... I>
Value callUnboxed(std::string_view selector, Arguments args, F&& f, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    f(unboxArgument<A>(args[I], selector, I)...);
    return Value();
  } else {
    return Value(f(unboxArgument<A>(args[I], selector, I)...));
  }
}

template <class C>
C* targetOf(const Receiver& self, const std::string& selector) {
  C* target = dynamic_cast<C*>(self.object.get());
  if (!target) programmingError(self.description() + " cannot perform " + selector);
  return target;
}

template <class C, class R, class... A, class F>
Implementation memberImplementation(std::string selector, F fn) {
  return [fn, selector](const Receiver& self, Arguments args) -> Value {
    C* target = targetOf<C>(self, selector);
    if (!target) return Value();
    return callUnboxed<R, A...>(
        selector, args,
        [&](auto&&... a) -> R { return (target->*fn)(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<A...>{});
  };
}

template <class C, class R, class... A>
Implementation selfFunctionImplementation(std::string selector, R (*fn)(C&, A...)) {
  return [fn, selector](const Receiver& self, Arguments args) -> Value {
    C* target = targetOf<C>(self, selector);
    if (!target) return Value();
    return callUnboxed<R, A...>(
        selector, args,
        [&](auto&&... a) -> R { return fn(*target, std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<A...>{});
  };
}

template <class R, class... A>
Implementation functionImplementation(std::string selector, R (*fn)(A...)) {
  return [fn, selector](const Receiver&, Arguments args) -> Value {
    return callUnboxed<R, A...>(
        selector, args, [&](auto&&... a) -> R { return fn(std::forward<decltype(a)>(a)...); },
        std::index_sequence_for<A...>{});
  };
}

}  // namespace detail

// Describes one class for the registry: its superclass, the protocols it
// adopts and the methods it answers by name. The C++ class must really derive
// from the superclass and implement the protocols; the compiler checks both.
template <class Cls, class Super, class... Protocols>
class ClassBuilder {
  static_assert(std::is_base_of_v<Object, Cls>, "registered classes derive from platform::Object");
  static_assert(std::is_base_of_v<Super, Cls> && !std::is_same_v<Super, Cls>,
                "the superclass must be a base class");
  static_assert((std::is_base_of_v<Protocols, Cls> && ...),
                "a registered class implements every protocol it adopts");

 public:
  ClassBuilder()
      : info_(Cls::kClassName, Super::kClassName, {Protocols::kProtocolName...}, factory()) {}

  // An instance method; `fn` is a member function of the class or a base, or
  // a function taking the object first.
  template <class C, class R, class... A>
  ClassBuilder&& method(const char* selector, R (C::*fn)(A...)) && {
    static_assert(std::is_base_of_v<C, Cls>);
    add(selector, sizeof...(A), detail::memberImplementation<C, R, A...>(selector, fn));
    return std::move(*this);
  }
  template <class C, class R, class... A>
  ClassBuilder&& method(const char* selector, R (C::*fn)(A...) const) && {
    static_assert(std::is_base_of_v<C, Cls>);
    add(selector, sizeof...(A), detail::memberImplementation<C, R, A...>(selector, fn));
    return std::move(*this);
  }
  template <class C, class R, class... A>
  ClassBuilder&& method(const char* selector, R (*fn)(C&, A...)) && {
    static_assert(std::is_base_of_v<C, Cls>);
    add(selector, sizeof...(A), detail::selfFunctionImplementation<C, R, A...>(selector, fn));
    return std::move(*this);
  }

  // A class method: a static member function or a plain function.
  template <class R, class... A>
  ClassBuilder&& classMethod(const char* selector, R (*fn)(A...)) && {
    info_.addClassMethod({selector, sizeof...(A), detail::functionImplementation(selector, fn)});
    return std::move(*this);
  }

  ClassInfo take() && { return std::move(info_); }

 private:
  static constexpr bool takesArgument() {
    return requires {
      typename Cls::MadeWith;
    };
  }
  static constexpr bool madeWithArgument() {
    if constexpr (takesArgument()) {
      return std::is_constructible_v<Cls, const typename Cls::MadeWith&>;
    } else {
      return false;
    }
  }

  static ClassInfo::Factory factory() {
    if constexpr (std::is_abstract_v<Cls>) {
      return nullptr;
    } else if constexpr (madeWithArgument()) {
      return [](const std::any& madeWith) -> ObjectPtr {
        const auto* argument = std::any_cast<typename Cls::MadeWith>(&madeWith);
        if (!argument) {
          programmingError(std::string(Cls::kClassName) +
                           " was made by name without the argument its constructor takes");
          return nullptr;
        }
        return std::make_shared<Cls>(*argument);
      };
    } else if constexpr (!takesArgument() && std::is_default_constructible_v<Cls>) {
      return [](const std::any&) -> ObjectPtr { return std::make_shared<Cls>(); };
    } else {
      return nullptr;
    }
  }

  void add(const char* selector, size_t arity, Implementation imp) {
    info_.addInstanceMethod({selector, arity, std::move(imp)});
  }

  ClassInfo info_;
};

// Describes one protocol: its name and the protocols it extends.
template <class P, class... Parents>
struct ProtocolBuilder {
  static_assert((std::is_base_of_v<Parents, P> && ...), "a protocol derives from what it extends");
  ProtocolInfo take() const { return ProtocolInfo(P::kProtocolName, {Parents::kProtocolName...}); }
};

// Holders whose construction registers a description; made during static
// initialisation, ahead of every other static object (see QK_CLASS).
struct ClassRegistration {
  template <class Builder>
  ClassRegistration(Builder&& builder) {  // NOLINT: the macro's chain converts
    Runtime::registerClass(std::forward<Builder>(builder).take());
  }
};
struct ProtocolRegistration {
  template <class Builder>
  ProtocolRegistration(const Builder& builder) {  // NOLINT
    Runtime::registerProtocol(builder.take());
  }
};

}  // namespace platform

#define QK_CONCAT_INNER(a, b) a##b
#define QK_CONCAT(a, b) QK_CONCAT_INNER(a, b)

// Registers a class by name, at load, before any other static object is made:
//   QK_CLASS(QKFileModule, platform::Object, QKMModuleProtocol)
//       .method("moduleSetUp:", &QKFileModule::moduleSetUp);
#define QK_CLASS(Cls, Super, ...)                                      \
  static_assert(::platform::detail::sameName(Cls::kClassName, #Cls),   \
                "QK_OBJECT(" #Cls ") is missing from the class body"); \
  static ::platform::ClassRegistration QK_CONCAT(qk_class_, Cls)       \
      __attribute__((init_priority(101))) =                            \
          ::platform::ClassBuilder<Cls, Super __VA_OPT__(, ) __VA_ARGS__>()

// Gives a protocol (an abstract interface) its runtime name. Put it first in
// the interface's body.
#define QK_PROTOCOL_NAME(P) \
 public:                    \
  static constexpr const char* kProtocolName = #P;

// Registers a protocol and the protocols it extends.
#define QK_PROTOCOL(P, ...)                                                     \
  static_assert(::platform::detail::sameName(P::kProtocolName, #P),             \
                "QK_PROTOCOL_NAME(" #P ") is missing from the interface body"); \
  static ::platform::ProtocolRegistration QK_CONCAT(qk_protocol_, P)            \
      __attribute__((init_priority(101))) =                                     \
          ::platform::ProtocolBuilder<P __VA_OPT__(, ) __VA_ARGS__>()

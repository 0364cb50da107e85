#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

// Calls the configured edition's variant of `selector` on the receiver with
// the given arguments and answers its boxed result, for receivers known only
// by name; our own plain methods call their twins through qkm_callEdition
// (QKMEdition.h), which checks the pair when it compiles. Answers nil, calling
// nothing, when the receiver does not adopt the redirect marker or the
// selector already carries the suffix; a receiver without the plain method
// meets the unrecognised-selector handler.
platform::Value qkm_performVersionSelector(const platform::Receiver& receiver,
                                           std::string_view selector,
                                           platform::Arguments arguments);

template <class... A>
platform::Value qkm_performVersionSelector(const platform::Receiver& receiver,
                                           std::string_view selector,
                                           A&&... arguments) {
  const platform::Value boxed[sizeof...(A) + 1] = {platform::Value(std::forward<A>(arguments))...,
                                                   platform::Value()};
  return qkm_performVersionSelector(receiver, selector, platform::Arguments(boxed, sizeof...(A)));
}

// Calls `selector` with one argument and answers its boxed result; nil when
// the receiver has no such method (module events go this way).
platform::Value qkm_performSelector(const platform::Receiver& receiver,
                                    std::string_view selector,
                                    const platform::Value& object);

#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// The edition this program runs as, and calls between the twins of a plain
// method by function pointer rather than by selector text, so that a twin
// with another signature, a misspelt twin or wrong arguments do not compile.
// Selector texts stay where the runtime looks methods up by name (the
// registration tables, the redirect of marked receivers, perform by name).

enum class QKMEdition {
  None,  // no edition configured, or one this program has no twins for
  VersionPrivate,
  VersionPublic,
};

// The edition of the context's suffix ("VersionPrivate", "VersionPublic"),
// as read at start (or on first use, if that comes earlier) and kept for the
// rest of the run. Any thread.
QKMEdition qkm_edition();

// Reads the context's suffix and keeps its edition: at start, once the
// registration tables have set the suffix.
void qkm_readEdition();

// Drops the kept edition, so that the next call reads the context again:
// for tests that change the configured edition (qktest::EditionScope).
void qkm_resetEditionForTesting();

// Stands in for the twin an edition does not have.
struct QKMNoTwin {};
inline constexpr QKMNoTwin qkm_noTwin{};

namespace qkm_detail {

template <class R, class... P>
using Twin = R (*)(P...);

// What the call answers: the twin's result, none when no twin was called;
// for twins answering nothing, whether one was called.
template <class R>
using EditionResult = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

template <class R, class... P>
EditionResult<R> callEdition(std::type_identity_t<Twin<R, P...>> versionPrivate,
                             std::type_identity_t<Twin<R, P...>> versionPublic,
                             std::type_identity_t<P>... arguments) {
  static_assert(!std::is_reference_v<R>, "twins answer values");
  Twin<R, P...> twin = nullptr;
  switch (qkm_edition()) {
    case QKMEdition::VersionPrivate:
      twin = versionPrivate;
      break;
    case QKMEdition::VersionPublic:
      twin = versionPublic;
      break;
    case QKMEdition::None:
      break;
  }
  if constexpr (std::is_void_v<R>) {
    if (!twin) return false;
    twin(std::forward<P>(arguments)...);
    return true;
  } else {
    if (!twin) return std::nullopt;
    return twin(std::forward<P>(arguments)...);
  }
}

}  // namespace qkm_detail

// Calls the twin of the configured edition with the arguments:
//   return qkm_callEdition(&QKFoo::barVersionPrivate, &QKFoo::barVersionPublic, x).value_or("");
// Both twins must have one signature; the arguments convert to its
// parameters as in a direct call. Nothing is called without an edition, or
// for the edition given qkm_noTwin:
//   qkm_callEdition(&QKFoo::bazVersionPrivate, qkm_noTwin, level);
// Twins of different signatures are no pair, and do not compile:
//   qkm_callEdition(&QKFoo::barVersionPrivate, &QKFoo::bazVersionPublic);  // error
template <class R, class... P>
qkm_detail::EditionResult<R> qkm_callEdition(R (*versionPrivate)(P...),
                                             R (*versionPublic)(P...),
                                             std::type_identity_t<P>... arguments) {
  return qkm_detail::callEdition<R, P...>(versionPrivate, versionPublic,
                                          std::forward<P>(arguments)...);
}

template <class R, class... P>
qkm_detail::EditionResult<R> qkm_callEdition(R (*versionPrivate)(P...),
                                             QKMNoTwin,
                                             std::type_identity_t<P>... arguments) {
  return qkm_detail::callEdition<R, P...>(versionPrivate, nullptr, std::forward<P>(arguments)...);
}

template <class R, class... P>
qkm_detail::EditionResult<R> qkm_callEdition(QKMNoTwin,
                                             R (*versionPublic)(P...),
                                             std::type_identity_t<P>... arguments) {
  return qkm_detail::callEdition<R, P...>(nullptr, versionPublic, std::forward<P>(arguments)...);
}

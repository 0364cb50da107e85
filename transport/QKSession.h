#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The signed-in session's lifetime. Whatever is begun (a login, a request,
// a handed-out address) belongs to the generation current at its start;
// dispose, every logout and a forced offline end that generation, and a
// reply or login step of an ended generation changes nothing and reports
// nothing. Per-user state kept outside the session registers a clearer,
// which every end runs, so that nothing of one user reaches the next.
// Any thread.
class QKSession {
 public:
  using Generation = uint64_t;
  using Clearer = std::function<void()>;

  Generation generation() const { return generation_.load(); }
  bool isCurrent(Generation generation) const { return generation == generation_.load(); }
  // Ends the current generation and runs every clearer (outside the lock,
  // in the order added); what comes next belongs to a new one.
  void end();
  void addClearer(Clearer clearer);

 private:
  std::atomic<Generation> generation_{1};
  std::mutex mutex_;
  std::vector<Clearer> clearers_;
};

// qzrun's wall-clock watchdog (--timeout): the run loop sees it expire after
// any VM_Execute call; a call that never comes back is reported by the
// watchdog itself, which then ends the process. A build without threads
// (WebAssembly) reads the clock after the calls instead, and cannot stop a
// call that never comes back.
#ifndef QZ_QZRUN_WATCHDOG_H
#define QZ_QZRUN_WATCHDOG_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qz::qzrun {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWatchdogThread = false;
#else
constexpr bool kWatchdogThread = true;
#endif

class Watchdog {
 public:
  // seconds 0: never expires. stuck is called on the watchdog's thread when
  // a VM_Execute call is still running a while after the time ran out; it
  // must not return. From then on the run loop's thread stops for good when
  // the call comes back (at Left), so stuck may read what that thread keeps.
  Watchdog(int64_t seconds, std::function<void()> stuck);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  bool Expired() {
    if (kWatchdogThread) return expired_.load(std::memory_order_relaxed);
    return PollClock();
  }

  // Around every VM_Execute call. What the run loop wrote before Entering is
  // what stuck reads.
  void Entering() { calls_.fetch_add(1, std::memory_order_release); }
  void Left() {
    uint64_t inside = calls_.load(std::memory_order_relaxed);
    if (!calls_.compare_exchange_strong(inside, inside + 1, std::memory_order_relaxed)) Halt();
  }

 private:
  void Watch(std::chrono::steady_clock::time_point deadline);
  bool PollClock();
  [[noreturn]] static void Halt();

  std::function<void()> stuck_;
  std::atomic<bool> expired_{false};
  std::atomic<uint64_t> calls_{0};  // odd while inside VM_Execute; kClaimed once stuck runs
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
  std::chrono::steady_clock::time_point deadline_;  // without a thread: read after the calls
  uint32_t polls_ = 0;
};

}  // namespace qz::qzrun

#endif

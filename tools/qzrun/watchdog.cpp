// The watchdog's thread: sleeps to the deadline, marks the run expired, and
// reports a VM_Execute call that stays running for a second after that.
// Without threads, the run loop reads the clock instead (PollClock).
#include "tools/qzrun/watchdog.h"

namespace qz::qzrun {
namespace {

// Longer than any call of counted opcodes under the default budget takes.
constexpr std::chrono::milliseconds kGrace(1000);

// Without a thread, the clock is read after every so many calls: a game hands
// back tens of thousands of instructions a second, and a clock read costs a
// call into the engine there. A call of counted opcodes under the default
// budget takes about a millisecond, so the run stops well within a second.
constexpr uint32_t kCallsPerClockRead = 64;

// The call count once the watchdog has taken the run over: no count the run
// loop reaches.
constexpr uint64_t kClaimed = ~uint64_t{0};

}  // namespace

Watchdog::Watchdog(int64_t seconds, std::function<void()> stuck) : stuck_(std::move(stuck)) {
  if (seconds <= 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (kWatchdogThread) thread_ = std::thread(&Watchdog::Watch, this, deadline);
  else deadline_ = deadline;
}

bool Watchdog::PollClock() {
  if (expired_.load(std::memory_order_relaxed)) return true;
  if (deadline_ == std::chrono::steady_clock::time_point() || ++polls_ % kCallsPerClockRead != 0) return false;
  expired_.store(std::chrono::steady_clock::now() >= deadline_, std::memory_order_relaxed);
  return expired_.load(std::memory_order_relaxed);
}

Watchdog::~Watchdog() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void Watchdog::Watch(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_until(lock, deadline, [this] { return done_; })) return;
  uint64_t calls = calls_.load(std::memory_order_acquire);
  expired_.store(true, std::memory_order_relaxed);
  while (!wake_.wait_for(lock, kGrace, [this] { return done_; })) {
    // Still in the same call: the interpreter runs a loop that never hands back.
    // Taking the count over fails when the call has just come back.
    const uint64_t now = calls_.load(std::memory_order_acquire);
    if (now % 2 == 1 && now == calls && calls_.compare_exchange_strong(calls, kClaimed, std::memory_order_acquire))
      stuck_();
    calls = now;
  }
}

// The run loop's thread, back from the call the watchdog reports, waits for
// the report to end the process.
void Watchdog::Halt() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace qz::qzrun

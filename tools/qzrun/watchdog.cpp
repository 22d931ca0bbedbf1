// The watchdog's thread: sleeps to the deadline, marks the run expired, and
// reports a VM_Execute call that stays running for a second after that.
#include "tools/qzrun/watchdog.h"

namespace qz::qzrun {
namespace {

// Longer than any call of counted opcodes under the default budget takes.
constexpr std::chrono::milliseconds kGrace(1000);

}  // namespace

Watchdog::Watchdog(int64_t seconds, std::function<void()> stuck) : stuck_(std::move(stuck)) {
  if (seconds > 0)
    thread_ = std::thread(&Watchdog::Watch, this, std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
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
    const uint64_t now = calls_.load(std::memory_order_acquire);
    if (now % 2 == 1 && now == calls) stuck_();
    calls = now;
  }
}

}  // namespace qz::qzrun

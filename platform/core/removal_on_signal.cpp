// Removal on signal: fixed slots of names, and a handler that removes the armed ones before the
// signal ends the program. A handler may only use what is async-signal-safe, hence no strings or
// locks: each slot is claimed and armed through atomic flags.
#include "platform/core/removal_on_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kPathSize = 4096;

struct Slot {
  std::atomic<bool> claimed{false};
  std::atomic<bool> armed{false};
  char path[kPathSize];
};

Slot g_slots[kSlots];

// Removes every armed file, then lets the signal do what it would have done without us.
void RemoveArmedFilesAndReraise(int signal_number) {
  int saved_errno = errno;
  for (Slot& slot : g_slots) {
    if (slot.armed.load(std::memory_order_acquire)) unlink(slot.path);
  }
  std::signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as soon as this handler returns
  errno = saved_errno;
}

// Only where the signal still ends the program: a signal the program ignores or handles itself
// (SDL turns SIGINT into a quit event) keeps its meaning. Looked at anew for every hidden file, as
// the program may have changed its mind since the last one.
void InstallHandlers() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveArmedFilesAndReraise;
    sigemptyset(&cleanup.sa_mask);
    sigaction(signal_number, &cleanup, nullptr);
  }
}

}  // namespace

int ClaimRemovalOnSignal(const std::string& path) {
  if (path.size() >= kPathSize) return -1;
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (g_slots[i].claimed.compare_exchange_strong(expected, true)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      return i;
    }
  }
  return -1;
}

void ArmRemovalOnSignal(int slot) {
  if (slot >= 0) g_slots[slot].armed.store(true, std::memory_order_release);
}

void ReleaseRemovalOnSignal(int slot) {
  if (slot < 0) return;
  g_slots[slot].armed.store(false, std::memory_order_release);
  g_slots[slot].claimed.store(false, std::memory_order_release);
}


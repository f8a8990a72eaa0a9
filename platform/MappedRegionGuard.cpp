#include "platform/MappedRegionGuard.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uintptr_t kClaimed = 1; // a slot being filled in

struct Slot {
    std::atomic<uintptr_t> start{0}; // 0: free
    std::atomic<std::size_t> length{0};
    std::atomic<bool> writable{false};
    std::atomic<bool> faulted{false};
};

Slot gSlots[MappedRegionGuard::kSlots];
struct sigaction gPrevious; // written once, before the handler is installed
uintptr_t gPageSize = 4096;
std::once_flag gInstalled;

/** Passes a fault that is not ours to the handler that was there before. */
void forward(int signal, siginfo_t* info, void* context) {
    if (gPrevious.sa_flags & SA_SIGINFO) {
        if (gPrevious.sa_sigaction) {
            gPrevious.sa_sigaction(signal, info, context);
            return;
        }
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default action: returning runs a faulting access again, which now stops the
    // process; a signal that another process or raise() sent is sent again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (info->si_code <= 0) raise(signal);
}

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& slot : gSlots) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        const std::size_t length = slot.length.load(std::memory_order_acquire);
        if (start <= kClaimed || address < start || address >= start + length) continue;
        const uintptr_t page = address & ~(gPageSize - 1);
        const int protection = slot.writable.load() ? PROT_READ | PROT_WRITE : PROT_READ;
        void* zeros = mmap(reinterpret_cast<void*>(page), start + length - page, protection,
                           MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.faulted.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    forward(signal, info, context);
}

void install() {
    gPageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
}

} // namespace

int MappedRegionGuard::add(void* address, std::size_t length, bool writable) {
    std::call_once(gInstalled, install);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = gSlots[i];
        uintptr_t expected = 0;
        // Claim the slot with a marker first, so the handler never sees a start without its length.
        if (!slot.start.compare_exchange_strong(expected, kClaimed)) continue;
        slot.length.store(length);
        slot.writable.store(writable);
        slot.faulted.store(false);
        slot.start.store(reinterpret_cast<uintptr_t>(address), std::memory_order_release);
        return i;
    }
    return -1;
}

void MappedRegionGuard::remove(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    gSlots[slot].start.store(0, std::memory_order_release);
}

bool MappedRegionGuard::faulted(int slot) {
    return slot >= 0 && slot < kSlots && gSlots[slot].faulted.load(std::memory_order_acquire);
}

} // namespace platform

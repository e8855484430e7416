/*
 * Records SIGTERM or SIGINT in an atomic that the program polls through Received. The constructor
 * installs the handler and keeps each previous action, which the destructor puts back. This state
 * is shared by the whole process, so two overlapping instances would overwrite each other's saved
 * actions.
 */
#include "platform/StopSignals.h"

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <iterator>

namespace engine {

namespace {

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

constexpr int kSignals[] = {SIGTERM, SIGINT};
struct sigaction g_previous[std::size(kSignals)];
bool g_installed[std::size(kSignals)] = {};

extern "C" void OnStopSignal(int signal) { g_received.store(signal, std::memory_order_relaxed); }

}  // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal that arrives during the loop is kept.
    g_received.store(0, std::memory_order_relaxed);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        g_installed[i] = false;
        struct sigaction before = {};
        // Passing a null action only queries the current one.
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        // Restarted system calls keep a save in progress from failing half-way; the reset makes
        // a second signal of the kind deadly again.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        // Only a successful install is marked, so the destructor never restores an action that was
        // not saved.
        g_installed[i] = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0;
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

int StopSignals::Received() { return g_received.load(std::memory_order_relaxed); }

const char* StopSignals::Name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return "a stop signal";
    }
}

}  // namespace engine

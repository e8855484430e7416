#pragma once
// Turns the stop requests a process gets from outside — SIGTERM (a service manager, `kill`, a
// test harness) and SIGINT (Ctrl+C) — into a flag that the frame loop reads, so the game ends
// through its ordinary quit path, which saves. The handlers only set the flag: nothing more is
// safe inside a signal handler. A second signal of the same kind ends the process at once, as if
// no handler were there, for a game that no longer reaches its loop.

namespace engine {

class StopSignals {
public:
    /// Installs the handlers for as long as this object lives (one at a time) and clears the flag.
    /// A signal the process was started with ignored (a background job's SIGINT) stays ignored.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the process to stop, or 0.
    [[nodiscard]] static int Received();
    /// "SIGTERM" or "SIGINT" (any other: "a stop signal").
    [[nodiscard]] static const char* Name(int signal);
};

}  // namespace engine

#pragma once
// The engine's log: three levels (information, warning, error) written to the console and, once
// the data folder is known, to a log file there. Tests read entries through LogCapture.

#include <fmt/format.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

namespace Log {
void Write(LogLevel level, std::string_view message);

/// Text that came from a file or a server, cut for a log line: a broken save or answer can be
/// megabytes long, and the log should say what went wrong, not repeat it.
inline constexpr std::size_t kMaxQuotedChars = 300;
[[nodiscard]] std::string Clip(std::string_view text, std::size_t maxChars = kMaxQuotedChars);

template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}

/// Sets up console output (and a file when `logFile` is not empty). Safe to call again.
void Configure(const std::string& logFile, bool console = true);
/// Messages at or above `level` reach the console (the file and captures get everything).
void SetConsoleLevel(LogLevel level);
/// Number of error entries since start (autoplay exits non-zero if any were logged).
int ErrorCount();
void ResetErrorCount();
}  // namespace Log

/// Collects log entries while it lives (nesting is fine). Thread-safe.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogEntry> Entries() const;
    [[nodiscard]] std::vector<std::string> Messages(LogLevel level) const;
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] int Count(LogLevel level) const;
    void Clear();

private:
    friend void Log::Write(LogLevel, std::string_view);
    void Add(LogLevel level, std::string_view message);
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

}  // namespace engine

/*
 * Sends each log entry to as many as three kinds of places: a coloured stderr console, a private
 * file, and the LogCapture objects alive at the time. One shared state behind a single mutex holds
 * them, and Write walks it while Configure and SetConsoleLevel change it. Until Configure is
 * called there is no console or file, so entries reach only the captures and the error count. Each
 * capture guards its entries with a second mutex, taken after the state's one during a write; code
 * that holds a capture's mutex must therefore not log.
 */
#include "platform/Log.h"

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/storage/PrivateFiles.h"

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogCapture*> captures;
    std::atomic<int> errors{0};
    LogLevel consoleLevel = LogLevel::Info;
};
// Built on first use, so logging from another file's static initialiser finds a ready state.
LogState& State() {
    static LogState state;
    return state;
}
/// The log file, opened by us rather than by the library, so a link planted under its name is
/// refused and the file is the user's alone (see storage/PrivateFiles.h).
class PrivateFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Takes ownership of `fd`, which is closed when the last logger holding this sink goes.
    explicit PrivateFileSink(int fd) : _fd(fd) {}
    ~PrivateFileSink() override { ::close(_fd); }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t text;
        formatter_->format(msg, text);
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            // The system may accept only part of a line: if 60 of 100 bytes go out, the next pass
            // writes the remaining 40 from where it stopped. An interrupted call is simply
            // repeated.
            const ssize_t n = ::write(_fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the log has nowhere to report its own failure
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // Every line is handed to the system as it is written; nothing is held back to flush.
    void flush_() override {}

private:
    int _fd;
};

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

namespace Log {

void Configure(const std::string& logFile, bool console) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A console that already exists is kept on a repeated call, along with its level.
    if (console && !s.console) {
        s.console = std::make_shared<spdlog::logger>("rumblow", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("%^[%l]%$ %v");
        // Applies a level chosen by SetConsoleLevel before the console existed.
        s.console->set_level(ToSpd(s.consoleLevel));
    } else if (!console) {
        s.console.reset();
    }
    // Drops the old file logger in every case, so an empty `logFile` turns file logging off. A
    // named file is truncated on each call, even if it is the same one as before.
    s.file.reset();
    if (!logFile.empty()) {
        std::string error;
        const int fd = storage::OpenPrivateFile(logFile, O_WRONLY | O_CREAT | O_TRUNC, error);
        if (fd < 0) {
            // Goes straight to the console logger because Write would lock the mutex already held
            // here. Captures therefore do not see this warning.
            if (s.console) s.console->warn("Cannot open log file {}: {}", logFile, error);
        } else {
            // The logger keeps spdlog's default level, info, which is the lowest ToSpd returns, so
            // the file receives all three levels.
            s.file = std::make_shared<spdlog::logger>("rumblow-file", std::make_shared<PrivateFileSink>(fd));
            s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        }
    }
}

void SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
    if (s.console) s.console->set_level(ToSpd(level));
}

// `maxChars` counts bytes, and the added note comes on top of it. With a limit of 3, "abécd" (6
// bytes, é taking bytes 2 and 3) would be cut inside é, so the cut moves back to 2 and gives
// "ab... (6 bytes in all)".
std::string Clip(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) return std::string(text);
    std::size_t cut = maxChars;
    // Never split a UTF-8 sequence: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    // The counter is atomic, so ErrorCount and ResetErrorCount need no lock.
    if (level == LogLevel::Error) ++s.errors;
    std::lock_guard lock(s.mutex);
    // The message is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    if (s.console) s.console->log(ToSpd(level), "{}", message);
    if (s.file) s.file->log(ToSpd(level), "{}", message);
    for (LogCapture* c : s.captures) c->Add(level, message);
}

int ErrorCount() { return State().errors.load(); }
void ResetErrorCount() { State().errors = 0; }

}  // namespace Log

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Waits for the state's mutex, so a Write in progress finishes with this capture before its
    // entries are destroyed.
    std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view message) {
    std::lock_guard lock(_mutex);
    _entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    // Returns a copy, so the caller can walk it while other threads go on logging.
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace engine

#pragma once
// An append-only JSON Lines file fed through a bounded queue and written in batches by a writer
// thread of its own, so reporting never waits for the disk.
//
//  - Nothing touches the disk before the first line is queued: no folder, no file, no thread.
//  - A full queue refuses the line (Enqueue returns false); the caller decides what to log.
//  - The writer wakes when a batch is full or the flush interval has passed, and on Flush().
//  - Write failures are kept and handed to the owner (TakeWriteErrors), which logs them on its
//    own thread; the writer never logs.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::analytics {

struct JsonLinesOptions {
    std::string path;
    std::size_t capacity = 1024;
    std::size_t batchSize = 32;
    std::chrono::milliseconds flushInterval{2000};
};

class JsonLinesLog {
public:
    explicit JsonLinesLog(JsonLinesOptions options);
    ~JsonLinesLog();  // writes what is queued, then stops the writer
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    /// Thread-safe. False when the queue is full and the line was dropped.
    bool Enqueue(std::string line);
    /// Blocks until every line queued so far has been written (or failed).
    void Flush();
    std::vector<std::string> TakeWriteErrors();
    [[nodiscard]] const std::string& path() const { return _options.path; }

private:
    void Run();
    void WriteBatch(std::vector<std::string>& batch);

    JsonLinesOptions _options;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _written;
    std::deque<std::string> _queue;
    std::uint64_t _queued = 0;   // lines accepted so far
    std::uint64_t _handled = 0;  // lines written or failed
    bool _flushRequested = false;
    bool _stop = false;
    std::vector<std::string> _errors;
    std::thread _writer;
};

}  // namespace engine::analytics

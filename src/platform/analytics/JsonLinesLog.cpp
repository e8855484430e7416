/*
 * Moves lines from callers to an append-only file through a queue that one writer thread empties.
 * Enqueue and Flush only change shared state under _mutex and signal _wake; Run takes batches out,
 * writes them with the mutex released and signals _written. The counters _queued and _handled tell
 * Flush when its lines are done.
 */
#include "platform/analytics/JsonLinesLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/storage/PrivateFiles.h"

namespace engine::analytics {

JsonLinesLog::JsonLinesLog(JsonLinesOptions options) : _options(std::move(options)) {
    // A capacity of 0 would refuse every line, and a batch size of 0 would keep the writer
    // spinning on empty batches.
    if (_options.capacity == 0) _options.capacity = 1;
    if (_options.batchSize == 0) _options.batchSize = 1;
}

JsonLinesLog::~JsonLinesLog() {
    {
        // The lock must be released before the join, since the writer needs it to drain the queue
        // and leave.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_writer.joinable()) _writer.join();
}

bool JsonLinesLog::Enqueue(std::string line) {
    bool batchFull = false;
    {
        std::lock_guard lock(_mutex);
        if (_queue.size() >= _options.capacity) return false;
        _queue.push_back(std::move(line));
        ++_queued;
        batchFull = _queue.size() >= _options.batchSize;
        // Started under the lock with the line already queued, so a joinable writer means that
        // something has been accepted.
        if (!_writer.joinable()) _writer = std::thread([this] { Run(); });
    }
    if (batchFull) _wake.notify_all();
    return true;
}

void JsonLinesLog::Flush() {
    std::unique_lock lock(_mutex);
    if (!_writer.joinable()) return;
    // Lines queued after this point do not prolong the wait. Failed lines count as handled too, so
    // a disk error cannot block the caller forever.
    const std::uint64_t target = _queued;
    _flushRequested = true;
    _wake.notify_all();
    _written.wait(lock, [&] { return _handled >= target; });
}

std::vector<std::string> JsonLinesLog::TakeWriteErrors() {
    std::lock_guard lock(_mutex);
    return std::exchange(_errors, {});
}

void JsonLinesLog::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait_for(lock, _options.flushInterval, [this] {
            return _stop || _flushRequested || _queue.size() >= _options.batchSize;
        });
        // Reached on a timeout, a flush or a stop with nothing left; the thread ends only here,
        // once the queue is empty.
        if (_queue.empty()) {
            _flushRequested = false;
            _written.notify_all();
            if (_stop) return;
            continue;
        }
        std::vector<std::string> batch;
        // With 70 lines queued and a batch size of 32, two batches go out back to back and the
        // last 6 wait for the interval; a flush or stop takes all 70 at once.
        while (!_queue.empty() && (batch.size() < _options.batchSize || _stop || _flushRequested)) {
            batch.push_back(std::move(_queue.front()));
            _queue.pop_front();
        }
        // Enqueue can go on during the disk write, and WriteBatch locks the same mutex to store an
        // error.
        lock.unlock();
        WriteBatch(batch);
        lock.lock();
        _handled += batch.size();
        if (_queue.empty()) _flushRequested = false;
        _written.notify_all();
    }
}

void JsonLinesLog::WriteBatch(std::vector<std::string>& batch) {
    std::string text;
    for (const std::string& line : batch) {
        text += line;
        text += '\n';
    }
    std::string error;
    // The folder and the file are made private and never followed through a link: a link
    // planted in the data folder would otherwise have the events written somewhere else.
    const auto slash = _options.path.rfind('/');
    // A bare file name or a file directly under the root has no folder to prepare.
    if (slash != std::string::npos && slash > 0)
        storage::EnsurePrivateFolder(_options.path.substr(0, slash), error);
    const int fd =
        error.empty() ? storage::OpenPrivateFile(_options.path, O_WRONLY | O_CREAT | O_APPEND, error) : -1;
    if (fd >= 0) {
        const char* data = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno, so it is reported as an I/O error.
                error = n == 0 ? std::strerror(EIO) : std::strerror(errno);
                break;
            }
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
    }
    if (!error.empty()) {
        std::lock_guard lock(_mutex);
        _errors.push_back(std::to_string(batch.size()) + " lines not written to " + _options.path + ": " + error);
    }
}

}  // namespace engine::analytics

/*
 * Moves lines from callers to a file through a queue guarded by one mutex. Enqueue adds a line and
 * starts the writer thread on first use; Run takes batches out and appends them with the mutex
 * released. Two running totals, lines accepted and lines handled, let Flush know when its lines
 * are through.
 */
#include "platform/analytics/JsonLinesLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine::analytics {

JsonLinesLog::JsonLinesLog(JsonLinesOptions options) : _options(std::move(options)) {
    // Zero capacity would refuse every line, and a zero batch size would keep the writer awake
    // without taking anything.
    if (_options.capacity == 0) _options.capacity = 1;
    if (_options.batchSize == 0) _options.batchSize = 1;
}

JsonLinesLog::~JsonLinesLog() {
    {
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep.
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
        if (!_writer.joinable()) _writer = std::thread([this] { Run(); });
    }
    if (batchFull) _wake.notify_all();
    return true;
}

void JsonLinesLog::Flush() {
    std::unique_lock lock(_mutex);
    if (!_writer.joinable()) return;
    // Only lines accepted up to here are waited for. Failed lines count as handled too, so a full
    // disk cannot block this forever.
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
        // The result is ignored on purpose: a timeout also goes on, which is how a partly filled
        // batch gets written.
        _wake.wait_for(lock, _options.flushInterval, [this] {
            return _stop || _flushRequested || _queue.size() >= _options.batchSize;
        });
        if (_queue.empty()) {
            _flushRequested = false;
            _written.notify_all();
            if (_stop) return;
            continue;
        }
        std::vector<std::string> batch;
        // With a batch size of 32 and 40 lines queued, 32 are taken and 8 stay; on stop or flush
        // all 40 go at once.
        while (!_queue.empty() && (batch.size() < _options.batchSize || _stop || _flushRequested)) {
            batch.push_back(std::move(_queue.front()));
            _queue.pop_front();
        }
        // Lets Enqueue proceed during disk work, and WriteBatch locks this mutex itself to store
        // an error.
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
    const std::filesystem::path file(_options.path);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (std::FILE* f = std::fopen(_options.path.c_str(), "ab")) {
        if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) error = std::strerror(errno);
        // Buffered data may only reach the disk on closing, so this can fail after a good fwrite;
        // the first error is kept.
        if (std::fclose(f) != 0 && error.empty()) error = std::strerror(errno);
    } else {
        error = std::strerror(errno);
    }
    if (!error.empty()) {
        std::lock_guard lock(_mutex);
        _errors.push_back(std::to_string(batch.size()) + " lines not written to " + _options.path + ": " + error);
    }
}

}  // namespace engine::analytics

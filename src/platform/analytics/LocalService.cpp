/*
 * Passes an analytics service's events to a JsonLinesLog and logs what is lost. The first Write
 * creates the log and Close drops it, so a later Write makes a new one; with no log, Flush and
 * Close do nothing.
 */
#include "platform/analytics/LocalService.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "platform/Application.h"
#include "platform/Log.h"

namespace engine::analytics::detail {

std::string LocalService::Path() const { return Application::persistentDataPath() + "/analytics/" + _fileName; }

void LocalService::Write(const nlohmann::ordered_json& line, const std::string& what) {
    if (!_log) _log = std::make_unique<JsonLinesLog>(JsonLinesOptions{Path()});
    // Errors left by earlier writes are reported here and in Flush. ReportWriteErrors does not
    // test _log, so it must exist by this point.
    ReportWriteErrors();
    if (!_log->Enqueue(line.dump())) Drop(what, "the queue is full");
}

void LocalService::Drop(const std::string& what, const std::string& reason) const {
    Log::Warning("{}: dropped {}: {}", _serviceName, what, reason);
}

void LocalService::Flush() {
    if (!_log) return;
    _log->Flush();
    ReportWriteErrors();
}

void LocalService::Close() {
    Flush();
    _log.reset();
}

void LocalService::ReportWriteErrors() {
    for (const std::string& e : _log->TakeWriteErrors()) Log::Error("{}: {}", _serviceName, e);
}

std::string UtcNowText() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto secs = floor<seconds>(now);
    // Ticks of 100 ns past the whole second: 0.25 s gives 2500000, which fills the seven digits
    // below.
    const auto ticks = duration_cast<nanoseconds>(now - secs).count() / 100;
    const std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec, ticks);
}

}  // namespace engine::analytics::detail

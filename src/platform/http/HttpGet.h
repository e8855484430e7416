#pragma once
// One HTTP(S) GET against a server the game does not control.
//
//  - The whole exchange (connect, headers, body) is bounded by `timeoutSeconds`: a server that
//    dribbles its answer byte by byte is cut off at the deadline, not after it stops sending.
//  - Bodies larger than `maxBytes` are refused while they arrive; they are never held whole. So
//    are status lines and headers past `maxHeaderBytes` together, and any later line (a chunk
//    size, a trailer) longer than both caps together.
//  - A stop requested through `stop` (the game quitting) ends the exchange at once.
//  - Only http and https addresses; https peers are verified; redirects are not followed.
//  - GetAsync runs the request on one of the world's worker threads and hands the result to the
//    main thread; the callback never runs on the worker.

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

struct GetRequest {
    std::string url;
    double timeoutSeconds = 10;
    std::size_t maxBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 64 * 1024;
    std::vector<std::pair<std::string, std::string>> headers;
    std::stop_token stop;
};

struct GetResult {
    /// No usable answer: bad address, connection failure, time-out, oversized answer, stopped.
    bool networkError = false;
    /// The server answered with a status other than 200.
    bool httpError = false;
    int status = 0;
    std::string error;  ///< empty on success
    std::string body;   ///< only on success
    [[nodiscard]] bool ok() const { return !networkError && !httpError; }
};

/// What one exchange came to, before it is put into words. Kept apart from the network code so
/// the judgement can be checked on its own.
struct Exchange {
    bool tooLarge = false;
    bool headersTooLarge = false;
    bool lineTooLong = false;
    /// Ended by a stop request before it completed.
    bool stopped = false;
    /// The body was still arriving at the deadline.
    bool tooSlow = false;
    /// The call returned at or after the deadline. httplib's own time-outs equal the whole
    /// allowance but start later, so a failure past the deadline is the deadline's doing, whether
    /// the watchdog's stop or a read time-out got there first.
    bool pastDeadline = false;
    int status = 0;
    /// httplib reported success.
    bool completed = false;
    std::string failure;  ///< httplib's name for its error when not completed
    std::string body;
};

/// The result a caller sees for that exchange.
GetResult Judge(Exchange exchange, double timeoutSeconds, std::size_t maxBytes,
                std::size_t maxHeaderBytes = 64 * 1024);

/// Blocking; call it on a worker thread.
GetResult Get(const GetRequest& request);

/// Needs a current world; `onMainThread` runs at the start of a later frame. The request stops
/// when the world's workers are told to stop (the world going away).
void GetAsync(GetRequest request, std::function<void(GetResult)> onMainThread);

/// The address without its query or fragment, for logs (a query may carry a key).
std::string ForLog(const std::string& url);

}  // namespace engine::http

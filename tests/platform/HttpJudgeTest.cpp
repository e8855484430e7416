#include <gtest/gtest.h>

#include <ostream>

#include "platform/http/HttpGet.h"

namespace {

using engine::http::Exchange;
using engine::http::GetResult;
using engine::http::Judge;

struct JudgeCase {
    const char* name;
    Exchange exchange;
    bool networkError;
    bool httpError;
    const char* error;
    const char* body;
};
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

// Leaves tooLarge and tooSlow at their defaults; the two helpers below set them.
Exchange Made(bool completed, int status, bool pastDeadline, const char* failure = "", const char* body = "") {
    Exchange e;
    e.completed = completed;
    e.status = status;
    e.pastDeadline = pastDeadline;
    e.failure = failure;
    e.body = body;
    return e;
}

/// An unfinished exchange that httplib reports as a failed read, with one flag of ours set.
Exchange Flagged(bool Exchange::*flag, int status) {
    Exchange e = Made(false, status, false, "Read");
    e.*flag = true;
    return e;
}
Exchange Stopped(Exchange e) {
    e.stopped = true;
    return e;
}

class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, NamesWhatWentWrongOnce) {
    const JudgeCase& c = GetParam();
    // Both limits reappear in the expected error texts, so changing them here means changing the
    // rows too.
    const GetResult r = Judge(c.exchange, 1.5, 4096);
    EXPECT_EQ(r.networkError, c.networkError);
    EXPECT_EQ(r.httpError, c.httpError);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.ok(), !c.networkError && !c.httpError);
}

Exchange TooLarge() {
    // Also past the deadline and canceled, so three reasons compete and the size must be the one
    // named.
    Exchange e = Made(false, 200, true, "Canceled");
    e.tooLarge = true;
    return e;
}
Exchange StillArriving() {
    // pastDeadline stays false, so tooSlow alone has to yield the deadline message instead of
    // "Canceled".
    Exchange e = Made(false, 200, false, "Canceled");
    e.tooSlow = true;
    return e;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, JudgeTest,
    ::testing::Values(
        JudgeCase{"Answered", Made(true, 200, false, "", "{}"), false, false, "", "{}"},
        // A complete answer is kept even if the clock ran out while the last bytes were handed over.
        JudgeCase{"AnsweredJustAtTheDeadline", Made(true, 200, true, "", "{}"), false, false, "", "{}"},
        JudgeCase{"TooLargeWinsOverTheDeadline", TooLarge(), true, false, "the answer is larger than 4096 bytes", ""},
        JudgeCase{"BodyStillArrivingAtTheDeadline", StillArriving(), true, false, "no complete answer within 1.5 s",
                  ""},
        // httplib's own read time-out can end the call a moment before the watchdog wakes on a
        // busy machine; it is still the deadline that ended it.
        JudgeCase{"ReadTimedOutPastTheDeadline", Made(false, 200, true, "Read"), true, false,
                  "no complete answer within 1.5 s", ""},
        JudgeCase{"ConnectTimedOutPastTheDeadline", Made(false, 0, true, "Connection"), true, false,
                  "no complete answer within 1.5 s", ""},
        JudgeCase{"RefusedBeforeTheDeadline", Made(false, 0, false, "Connection"), true, false, "Connection", ""},
        JudgeCase{"ServerRefusedWithAStatus", Made(false, 429, false, "Canceled"), false, true, "HTTP/1.1 429", ""},
        // httplib reports a refused read as a read failure; the cap is what refused it.
        JudgeCase{"HeadersPastTheirCap", Flagged(&Exchange::headersTooLarge, 0), true, false,
                  "the answer's headers are larger than 65536 bytes", ""},
        JudgeCase{"LinePastItsCap", Flagged(&Exchange::lineTooLong, 200), true, false,
                  "the answer has a line longer than 69632 bytes", ""},
        // The game quitting is not the server's time running out.
        JudgeCase{"StoppedBeforeTheDeadline", Flagged(&Exchange::stopped, 0), true, false,
                  "stopped before the answer was complete", ""},
        JudgeCase{"CompletedAsTheStopCame", Stopped(Made(true, 200, false, "", "{}")), false, false, "", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

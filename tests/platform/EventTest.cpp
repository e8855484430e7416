/*
 * Pins down how an event treats its handler list, above all when handlers add or remove handlers
 * while it is being raised. Handlers record into locals captured by reference, so the tests see
 * who ran, in which order and how often.
 */
#include <gtest/gtest.h>

#include "platform/Event.h"

using namespace engine;

namespace {

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
}

TEST(EventTest, RaisingWithoutHandlersDoesNothing) {
    KilnIntEvent e;
    EXPECT_NO_THROW(e.Invoke(3));
    EXPECT_TRUE(e.Empty());
}

TEST(EventTest, HandlerRemovedDuringRaisingIsNotCalledAfterwards) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared before the first handler so that the lambda can capture it by reference; the real
    // token is stored below, before the first raise.
    EventToken second = 0;
    e.Add([&] {
        calls.push_back("first");
        e.Remove(second);
    });
    second = e.Add([&] { calls.push_back("second"); });
    e.Invoke();
    // This raise calls Remove with a token that is already gone, which must do no harm.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST(EventTest, HandlerRemovingItselfKeepsItsStateWhileRunning) {
    Event<> e;
    int calls = 0;
    EventToken self = 0;
    auto big = std::make_shared<std::vector<int>>(100, 7);
    self = e.Add([&, big] {
        e.Remove(self);
        calls += (*big)[99];  // the capture must still be alive after removing ourselves
    });
    e.Invoke();
    e.Invoke();
    // One run adds 7; a second run would have made it 14.
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(e.HandlerCount(), 0u);
}

TEST(EventTest, HandlerAddedDuringRaisingRunsFromTheNextRaise) {
    Event<> e;
    int late = 0;
    // Each raise adds one more handler. The second raise runs the one from the first and adds
    // another that has to wait, so late is 1, not 2.
    e.Add([&] { e.Add([&] { ++late; }); });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

struct Listener {
    int hits = 0;
    void OnValue(int v) { hits += v; }
    void Other(int) {}
};

TEST(EventTest, MemberBindingIsRemovedByTheSamePair) {
    KilnIntEvent e;
    Listener a, b;
    e.Add(&a, &Listener::OnValue);
    e.Add(&b, &Listener::OnValue);
    // The object alone is not enough for a match: a is subscribed, but with a different method.
    EXPECT_FALSE(e.Remove(&a, &Listener::Other));
    EXPECT_TRUE(e.Remove(&a, &Listener::OnValue));
    e.Invoke(5);
    EXPECT_EQ(a.hits, 0);
    EXPECT_EQ(b.hits, 5);
}

StaticEvent<int> g_staticEvent;

TEST(EventTest, ResetStaticStateClearsStaticEvents) {
    g_staticEvent.Add([](int) {});
    ASSERT_EQ(g_staticEvent.HandlerCount(), 1u);
    ResetStaticState();
    EXPECT_EQ(g_staticEvent.HandlerCount(), 0u);
}

}  // namespace

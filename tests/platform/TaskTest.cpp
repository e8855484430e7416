/*
 * Checks tasks as coroutines, as results handed over from worker threads, and as something a
 * behaviour's routine can await. Nothing resumes by itself: a test starts the work, steps frames
 * so that waiting coroutines and posted callbacks run, then reads the task's state. Copies of a
 * completion source share one task, so any copy can complete it.
 */
#include <thread>

#include "platform/Task.h"
#include "platform/Template.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

using TaskTest = testing_support::EngineWorldFixture;

Task<int> AddLater(int a, int b) {
    co_await NextFrame();
    co_return a + b;
}

// The first await gives 1 + 2 = 3 and the second 3 + 10 = 13, each after waiting for a frame.
Task<int> Chain() {
    const int x = co_await AddLater(1, 2);
    const int y = co_await AddLater(x, 10);
    co_return y;
}

TEST_F(TaskTest, CoroutineTaskCompletesWithItsValue) {
    Task<int> t = Chain();
    EXPECT_FALSE(t.IsCompleted());
    // The limit of ten frames makes a task that never completes fail the assertion below instead
    // of hanging the run.
    for (int i = 0; i < 10 && !t.IsCompleted(); ++i) Frames(1);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 13);
}

TEST_F(TaskTest, WorkerCompletionArrivesOnTheMainThreadThroughTheQueue) {
    TaskCompletionSource<int> source;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id completedOn;
    MainThreadQueue& queue = world->mainThread();
    world->workers().Spawn([&queue, source, &completedOn, mainThread] {
        (void)mainThread;
        // The worker only posts; SetResult runs when the main thread empties the queue during a
        // frame. The lambda is mutable because it calls SetResult on its own captured copy.
        queue.Post([source, &completedOn]() mutable {
            completedOn = std::this_thread::get_id();
            source.SetResult(42);
        });
    });
    // Joining first guarantees the post has been made, so the check below shows that posting alone
    // completes nothing.
    world->workers().JoinAll();
    EXPECT_FALSE(source.IsCompleted()) << "a worker must never complete a task directly";
    Frames(1);
    ASSERT_TRUE(source.task().IsCompleted());
    EXPECT_EQ(source.task().Result(), 42);
    EXPECT_EQ(completedOn, mainThread);
}

class Awaiter : public Behaviour {
public:
    int got = -1;
    Routine WaitFor(Task<int> t) { got = co_await t; }
};

TEST_F(TaskTest, RoutineAwaitingTaskResumesAfterCompletion) {
    TaskCompletionSource<int> source;
    auto* a = GameObject::Create("A")->AddComponent<Awaiter>();
    a->StartRoutine(a->WaitFor(source.task()));
    Frames(3);
    EXPECT_EQ(a->got, -1);
    source.SetResult(7);
    Frames(1);
    EXPECT_EQ(a->got, 7);
}

TEST_F(TaskTest, RoutineOwnerGoingAwayWhileAwaitingIsSafe) {
    TaskCompletionSource<int> source;
    auto* a = GameObject::Create("A")->AddComponent<Awaiter>();
    a->StartRoutine(a->WaitFor(source.task()));
    // The routine is still suspended when its owner is destroyed. The result set afterwards must
    // find no routine to resume, since that one would write into a component that is gone.
    Destroy(&a->gameObject());
    Frames(1);
    source.SetResult(1);
    Frames(2);
    EXPECT_EQ(world->routines().ActiveCount(), 0u);
}

TEST_F(TaskTest, CompletionSourceCompletesOnce) {
    TaskCompletionSource<int> s;
    EXPECT_TRUE(s.SetResult(1));
    EXPECT_FALSE(s.SetResult(2));
    EXPECT_FALSE(s.SetFailed("late"));
    EXPECT_EQ(s.task().Result(), 1);
}

Task<int> Failing() {
    co_await NextFrame();
    throw std::runtime_error("task failed");
}

TEST_F(TaskTest, ThrowingTaskIsFaultedAndLogged) {
    Task<int> t = Failing();
    Frames(2);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_TRUE(t.IsFaulted());
    // The exception does not escape into the frame loop: its text becomes the task's error and is
    // also logged.
    EXPECT_EQ(t.Error(), "task failed");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "task failed"));
}

TEST_F(TaskTest, InstantiateAsyncSpawnsInALaterFrame) {
    Template t("Crate", [](GameObject&) {});
    Task<Ref<GameObject>> spawn = InstantiateAsync(t);
    EXPECT_FALSE(spawn.IsCompleted());
    Frames(1);
    ASSERT_TRUE(spawn.IsCompleted());
    ASSERT_TRUE(spawn.Result());
    EXPECT_EQ(spawn.Result()->name(), "Crate(Clone)");
}

}  // namespace

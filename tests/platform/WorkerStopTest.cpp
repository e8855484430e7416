// A world going away does not wait out a worker that is waiting on the far side of a network:
// the worker is told to stop and gives up, and only then is it joined.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

#include "platform/World.h"

namespace {

/// What a network worker does with a server that never answers: wait, for as long as the
/// exchange is allowed, unless it is told to stop.
struct HungWorker {
    std::mutex mutex;
    std::condition_variable_any wake;
    bool toldToStop = false;

    void Run(std::stop_token stop) {
        std::unique_lock lock(mutex);
        toldToStop = wake.wait_for(lock, stop, std::chrono::seconds(30), [] { return false; }) || stop.stop_requested();
    }
};

TEST(WorkerStop, AWorldGoingAwayTellsItsNetworkWorkersToStopBeforeJoiningThem) {
    auto worker = std::make_shared<HungWorker>();
    {
        engine::World world;
        world.workers().Spawn([worker, stop = world.workers().stopToken()] { worker->Run(stop); },
                              engine::BackgroundWorkers::Kind::Network);
    }
    EXPECT_TRUE(worker->toldToStop) << "the world waited for the worker to give up by itself";
}

}  // namespace

// Work run between the world's frames: while it lasts nothing in the world moves, and the frame
// after it finds it finished, however many slices it took.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

/// Notes what each of its updates saw.
class Watcher : public Behaviour {
public:
    std::shared_ptr<int> slicesRun;
    std::vector<int> slicesSeen;
    std::vector<float> timesSeen;
    std::vector<std::uint64_t> framesSeen;

protected:
    void Update() override {
        slicesSeen.push_back(slicesRun ? *slicesRun : -1);
        timesSeen.push_back(Time::time());
        framesSeen.push_back(Time::frameCount());
    }
};

struct SliceCase {
    const char* name;
    int slices;
};
void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class BetweenFrames : public testing_support::EngineWorldFixture, public ::testing::WithParamInterface<SliceCase> {};

TEST_P(BetweenFrames, HoldTheWorldStillAndAreDoneByItsNextFrame) {
    const int slices = GetParam().slices;
    auto* w = GameObject::Create("W")->AddComponent<Watcher>();
    w->slicesRun = std::make_shared<int>(0);
    Frames(2);
    ASSERT_EQ(w->timesSeen.size(), 2u);
    const float timeBefore = Time::time();
    const std::uint64_t frameBefore = Time::frameCount();

    world->RunBetweenFrames(*w, [n = w->slicesRun, slices] { return ++*n == slices; });
    for (int i = 0; i < slices; ++i) {
        EXPECT_TRUE(world->HasWorkBetweenFrames());
        Frames(1);
        // A frame spent on a slice: no update, and the clocks stand.
        EXPECT_EQ(w->timesSeen.size(), 2u);
        EXPECT_EQ(Time::time(), timeBefore);
        EXPECT_EQ(Time::frameCount(), frameBefore);
        EXPECT_EQ(*w->slicesRun, i + 1);
    }
    EXPECT_FALSE(world->HasWorkBetweenFrames());
    Frames(1);
    ASSERT_EQ(w->timesSeen.size(), 3u);
    // The world's next frame comes as if no frame had passed in between, and sees the work done.
    EXPECT_EQ(w->slicesSeen.back(), slices);
    EXPECT_EQ(w->framesSeen.back(), frameBefore + 1);
    EXPECT_FLOAT_EQ(w->timesSeen.back(), timeBefore + 1.0f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, BetweenFrames,
                         ::testing::Values(SliceCase{"OneSlice", 1}, SliceCase{"ThreeSlices", 3},
                                           SliceCase{"TwelveSlices", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

using BetweenFramesOwner = testing_support::EngineWorldFixture;

TEST_F(BetweenFramesOwner, WorkWhoseOwnerGoesIsDroppedAndTheWorldMovesOn) {
    auto* w = GameObject::Create("W")->AddComponent<Watcher>();
    GameObject* owner = GameObject::Create("Stage");
    auto runs = std::make_shared<int>(0);
    world->RunBetweenFrames(*owner->AddComponent<Watcher>(), [runs] {
        ++*runs;
        return false;  // never finishes by itself
    });
    Frames(3);
    EXPECT_EQ(*runs, 3);
    EXPECT_TRUE(w->timesSeen.empty());
    world->DestroyImmediate(*owner);
    EXPECT_TRUE(world->HasWorkBetweenFrames());  // found gone at the next frame
    Frames(1);
    EXPECT_EQ(*runs, 3);
    EXPECT_FALSE(world->HasWorkBetweenFrames());
    EXPECT_EQ(w->timesSeen.size(), 1u);
}

TEST_F(BetweenFramesOwner, WorkQueuedByASliceRunsAfterItAndBeforeTheWorld) {
    auto* w = GameObject::Create("W")->AddComponent<Watcher>();
    auto order = std::make_shared<std::string>();
    world->RunBetweenFrames(*w, [this, w, order] {
        *order += "a";
        world->RunBetweenFrames(*w, [order] {
            *order += "c";
            return true;
        });
        return true;
    });
    world->RunBetweenFrames(*w, [order] {
        *order += "b";
        return true;
    });
    Frames(3);
    EXPECT_EQ(*order, "abc");
    EXPECT_TRUE(w->timesSeen.empty());
    Frames(1);
    EXPECT_EQ(w->timesSeen.size(), 1u);
}

}  // namespace

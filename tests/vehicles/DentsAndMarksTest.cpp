// What a car shows of its knocks and slides: dents where its body is hit, as deep as the knock
// is hard and no deeper than the limit, gone when a pooled car comes back; skid marks only past
// the slide threshold, in a ring that never grows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/models/Models.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"
#include "vehicles/SkidMarks.h"

using namespace OrvaneRumblow;

namespace {

// ---- dents

class Dents : public testing_support::WorldFixture {
protected:
    CarController* Car() {
        world->BeginBuild();
        auto* obj = engine::Instantiate(Content::EnemyCarNullTemplate());
        world->EndBuild();
        Frames(1);
        return obj->GetComponent<CarController>();
    }
    /// A knock of `impulse` N·s at `local` in the car's frame, through the car's own contact hook.
    static void Knock(CarController& car, const engine::Vector3& local, float impulse) {
        const engine::ContactPoint contact{car.transform().TransformPoint(local), {0, 1, 0}, 0, nullptr, nullptr};
        engine::Collision hit;
        hit.contacts = std::span<const engine::ContactPoint>(&contact, 1);
        hit.impulse = {0, 0, impulse};
        car.OnCollisionEnter(hit);
    }
    /// How far the drawn body has moved in near `local`, and the most any vertex far from it moved.
    static std::pair<float, float> Bent(CarController& car, const engine::Vector3& local) {
        auto* r = car._damageableModel->GetComponent<engine::SkinnedMeshRenderer>();
        const engine::Mesh* drawn = r->drawnMesh();
        const engine::Mesh& rest = *r->sharedMesh();
        float near = 0, far = 0;
        for (std::size_t i = 0; i < rest.vertices().size(); ++i) {
            const float moved = glm::distance(drawn->vertices()[i], rest.vertices()[i]);
            const float d = glm::distance(rest.vertices()[i], local);
            if (d < 0.3f) near = std::max(near, moved);
            if (d > Content::Models::c_dentRadius + 0.05f) far = std::max(far, moved);
        }
        return {near, far};
    }
};

struct DentCase {
    const char* name;
    engine::Vector3 at;       ///< car frame
    std::vector<float> hits;  ///< impulses, N·s
    int target;               ///< dent target expected to bend, −1 for none
    float status;             ///< its status after the hits, 0..100
};
void PrintTo(const DentCase& c, std::ostream* os) { *os << c.name; }
class DentTable : public Dents, public ::testing::WithParamInterface<DentCase> {};

TEST_P(DentTable, BendTheBodyWhereItIsHitAsHardAsTheKnockUpToTheLimit) {
    const DentCase& c = GetParam();
    CarController* car = Car();
    ASSERT_NE(car->_damageableModel.Get(), nullptr);
    ASSERT_TRUE(car->_damageableModel->modelEnabled()) << "a dent shape for every dent point";
    for (float impulse : c.hits) Knock(*car, c.at, impulse);
    const std::vector<float>& statuses = car->_damageableModel->statuses();
    for (std::size_t j = 0; j < statuses.size(); ++j)
        EXPECT_NEAR(statuses[j], static_cast<int>(j) == c.target ? c.status : 0.0f, 1e-3f) << "target " << j;
    auto [near, far] = Bent(*car, c.target >= 0 ? Content::Models::CarDentTargets()[static_cast<std::size_t>(c.target)].at : c.at);
    EXPECT_NEAR(near, Content::Models::c_dentDepth * c.status / 100.0f, 0.02f);
    EXPECT_FLOAT_EQ(far, 0.0f) << "nothing bends away from the knock";
}

// Targets: 0 the front, 1 and 2 the front corners, 9 the back (Models::CarDentTargets).
INSTANTIATE_TEST_SUITE_P(
    Table, DentTable,
    ::testing::Values(DentCase{"ALightKnockOnTheFront", {0, 0.72f, 1.95f}, {2000}, 0, 10},
                      DentCase{"AHardKnockOnTheFront", {0, 0.72f, 1.95f}, {12000}, 0, 60},
                      DentCase{"KnocksAddUp", {0, 0.72f, -1.95f}, {4000, 4000, 4000}, 9, 60},
                      DentCase{"NoDeeperThanTheLimit", {0.8f, 0.72f, 1.8f}, {15000, 15000, 15000}, 1, 100},
                      DentCase{"TheWheelsOnTheRoadDentNothing", {0.95f, 0, 1.25f}, {30000}, -1, 0},
                      DentCase{"NorDoesTheRoof", {0, 1.4f, -0.35f}, {30000}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dents, AKnockBetweenTwoTargetsSharesItsDent) {
    CarController* car = Car();
    Knock(*car, {0.9f, 0.72f, 0}, 8000);  // the middle of a side, between its two door targets
    const std::vector<float>& s = car->_damageableModel->statuses();
    EXPECT_NEAR(s[3], 20, 1e-3f);
    EXPECT_NEAR(s[5], 20, 1e-3f);
}

TEST_F(Dents, APooledCarComesBackUnbentAndTheSharedBodyIsNeverTouched) {
    CarController* car = Car();
    Knock(*car, {0, 0.72f, 1.95f}, 20000);
    ASSERT_GT(Bent(*car, Content::Models::CarDentTargets()[0].at).first, 0.1f);
    auto* r = car->_damageableModel->GetComponent<engine::SkinnedMeshRenderer>();
    EXPECT_NE(r->drawnMesh(), r->sharedMesh().get()) << "dented in the car's own copy";
    car->gameObject().SetActive(false);
    car->gameObject().SetActive(true);
    Frames(1);
    for (float s : car->_damageableModel->statuses()) EXPECT_FLOAT_EQ(s, 0);
    EXPECT_EQ(r->drawnMesh(), r->sharedMesh().get());
    Knock(*car, {0, 0.72f, 1.95f}, 2000);
    EXPECT_NEAR(car->_damageableModel->statuses()[0], 10, 1e-3f) << "and dents like a new one";
}

// ---- skid marks

TEST(SkidMarkRing, StaysTheSameSizeHoweverLongTheRace) {
    engine::ResetStaticState();
    engine::World world;
    auto* obj = engine::GameObject::Create("SkidMarks");
    obj->AddComponent<engine::MeshRenderer>();
    auto* marks = obj->AddComponent<SkidMarks>();
    const int capacity = marks->capacity();
    const int vertices = marks->mesh()->vertexCount();
    SkidMarks::Pen pen;
    for (int i = 0; i < capacity * 5 + 3; ++i)
        pen = marks->Add({0, 0, 0.5f * static_cast<float>(i)}, {0, 1, 0}, {0, 0, 1}, 1, pen);
    EXPECT_EQ(marks->capacity(), capacity);
    EXPECT_EQ(marks->liveSegments(), capacity);
    EXPECT_EQ(marks->mesh()->vertexCount(), vertices);
    // The newest strip joins the one before it; a new pen starts a strip of its own.
    const auto& v = marks->mesh()->vertices();
    const auto last = static_cast<std::size_t>(pen.segment) * 4;
    EXPECT_NEAR(v[last].z, 0.5f * static_cast<float>(capacity * 5 + 1), 1e-3f);
    const SkidMarks::Pen fresh = marks->Add({50, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, {});
    const auto f = static_cast<std::size_t>(fresh.segment) * 4;
    EXPECT_FLOAT_EQ(glm::distance(v[f], v[f + 3]), 0) << "a strip's first segment has no length";
    // A pen whose segment has been written over since starts afresh instead of joining a stranger.
    for (int i = 0; i < capacity; ++i) marks->Add({-50, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, {});
    const SkidMarks::Pen stale = marks->Add({50, 0, 1}, {0, 1, 0}, {0, 0, 1}, 1, fresh);
    const auto s = static_cast<std::size_t>(stale.segment) * 4;
    EXPECT_FLOAT_EQ(glm::distance(v[s], v[s + 3]), 0);
    engine::ResetStaticState();
}

struct SlideCase {
    const char* name;
    float slipDegrees;  ///< between the travel and the heading
    float speed;        ///< m/s
    bool grounded;
    bool marks;
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }
class SkidMarksOnTheRoad : public testing_support::WorldFixture, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SkidMarksOnTheRoad, ComeOnlyPastTheSlideThreshold) {
    const SlideCase& c = GetParam();
    world->BeginBuild();
    auto* ground = engine::GameObject::Create("Road");
    ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(engine::Vector3(2000, 1, 2000));
    auto* obj = engine::Instantiate(Content::EnemyCarNullTemplate(), {0, c.grounded ? 0.0f : 4.0f, 0},
                                    engine::kIdentityRotation);
    world->EndBuild();
    auto* car = obj->GetComponent<CarController>();
    car->SetAllowControls(true);
    auto* rb = obj->GetComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    int drawing = 0;
    for (int step = 0; step < 20; ++step) {
        // Travel along +z with the car turned by the slip: the heading leads the travel.
        obj->transform().SetRotation(engine::Quat::Euler(0, c.slipDegrees, 0));
        rb->SetVelocity(engine::Vector3(0, 0, c.speed));
        rb->SetAngularVelocity({0, 0, 0});
        world->Frame(engine::Time::fixedDeltaTime());
        for (auto& t : car->_tyreTrails)
            if (t && t->drawing()) ++drawing;
    }
    auto* marks = engine::FindObjectOfType<SkidMarks>();
    const int written = marks ? marks->liveSegments() : 0;
    if (c.marks) {
        EXPECT_GT(drawing, 0);
        EXPECT_GE(written, 10);
    } else {
        EXPECT_EQ(drawing, 0);
        EXPECT_EQ(written, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SkidMarksOnTheRoad,
                         ::testing::Values(SlideCase{"StraightOn", 0, 20, true, false},
                                           SlideCase{"JustUnderTheThreshold", 11, 20, true, false},
                                           SlideCase{"PastTheThreshold", 16, 20, true, true},
                                           SlideCase{"ASpinOut", 60, 20, true, true},
                                           SlideCase{"TooSlowToSkid", 40, 1.5f, true, false},
                                           SlideCase{"InTheAir", 40, 20, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

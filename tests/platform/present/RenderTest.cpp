/*
 * Checks draw batching, culling, the camera's projections, mesh building and particle effects
 * without producing a pixel. The rendering tests spawn objects in the fixture's world, have the
 * renderer draw them into a recording device, then read back the calls, the final pass and the
 * returned statistics. Device and renderer live as long as one test, so repeated draws show how a
 * change alters the next frame. Mesh tests work on geometry directly and need no world, while
 * effect tests step frames and compare particle or point counts with the time passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Rendering.h"
#include "PresentFixture.h"
#include "TestProps.h"

namespace {

using namespace engine;
using present_testing::Barrel;
using present_testing::Crate;
using present_testing::Rock;
using present_testing::Tree;

// Counts what the renderer asks a device to draw.
class RecordingDevice final : public RenderDevice {
public:
    // Holds bare addresses without owning anything, so they mean something just while the drawn
    // mesh and material are still alive.
    struct Call {
        const Mesh* mesh;
        const Material* material;
        std::size_t count;
    };
    std::vector<Call> calls;
    // Overwritten by each EndScene, null included, so it shows what the latest finished frame
    // handed over.
    const Material* pass = nullptr;
    bool drawsPixels() const override { return false; }
    // Clearing here makes the list cover one frame; otherwise a second draw in the same test would
    // add to the first one's calls.
    void BeginScene(int, int, const Color&, const FrameUniforms&) override { calls.clear(); }
    // Keeps the instance count but drops the matrices, so tests on this device can't check where
    // something was drawn. The counter is inherited, and this override has to raise it itself.
    void DrawInstanced(const Mesh& m, const Material& mat, const Matrix4x4*, std::size_t count) override {
        calls.push_back({&m, &mat, count});
        ++_drawCalls;
    }
    void EndScene(const Material* p) override { pass = p; }
    void BeginOverlay() override {}
    void Present(int, int) override {}
    bool ReadFrame(std::vector<std::uint8_t>&, int&, int&) override { return false; }
};

class RenderTest : public present_testing::PresentFixture {
protected:
    // Places the camera 10 units behind the origin and 2 above it, looking along +z. The culling
    // and projection numbers below rest on this position.
    void SetUp() override {
        PresentFixture::SetUp();
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 2, -10});
    }
    RenderStats Draw() { return renderer.Render(device, 960, 540); }
    Camera* camera = nullptr;
    Renderer renderer;
    RecordingDevice device;
};

// The trees fill 15 rows of 20, x from -10 to 9 and z from 5 to 19. The rocks share 10 spots, five
// to a spot. All 350 must be in view, as a culled copy would lower the instance count.
TEST_F(RenderTest, CopiesOfOneMeshAndMaterialDrawAsOneInstancedCall) {
    for (int i = 0; i < 300; ++i)
        SpawnMesh(Tree(), "Tree")->transform().SetPosition({static_cast<float>(i % 20) - 10, 0, 5.0f + static_cast<float>(i / 20)});
    for (int i = 0; i < 50; ++i) SpawnMesh(Rock(), "Rock")->transform().SetPosition({static_cast<float>(i % 10) - 5, 0, 8});
    const RenderStats s = Draw();
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instances, 350);
    ASSERT_EQ(device.calls.size(), 2u);
    // Adds both counts because the test doesn't fix which of the two batches comes first.
    EXPECT_EQ(device.calls[0].count + device.calls[1].count, 350u);
}

TEST_F(RenderTest, OwnMaterialInstanceSplitsTheBatch) {
    auto* a = SpawnMesh(Crate(), "A")->GetComponent<MeshRenderer>();
    SpawnMesh(Crate(), "B")->transform().SetPosition({2, 0, 0});
    // Asking the renderer for its material gives it an instance of its own, so the keyword changes
    // A alone. B keeps the shared material, and the two crates no longer fit in one call.
    a->material().EnableKeyword("OVERRIDE_TEX_COLOR");
    EXPECT_EQ(Draw().drawCalls, 2);
    EXPECT_FALSE(Material::Default()->IsKeywordEnabled("OVERRIDE_TEX_COLOR"));  // the shared one is untouched
}

// Seen from z = -10, the first barrel is 20 units ahead, the second 20 units behind and the third
// 5010 ahead, beyond the far limit.
TEST_F(RenderTest, ObjectsBehindTheCameraAreCulled) {
    SpawnMesh(Barrel(), "Ahead")->transform().SetPosition({0, 0, 10});
    SpawnMesh(Barrel(), "Behind")->transform().SetPosition({0, 0, -30});
    SpawnMesh(Barrel(), "TooFar")->transform().SetPosition({0, 0, 5000});
    const RenderStats s = Draw();
    EXPECT_EQ(s.instances, 1);
    EXPECT_EQ(s.culled, 2);
}

TEST_F(RenderTest, DisabledAndInactiveRenderersAreNotDrawn) {
    auto* a = SpawnMesh(Barrel(), "A");
    auto* b = SpawnMesh(Barrel(), "B");
    SpawnMesh(Barrel(), "C");
    a->GetComponent<MeshRenderer>()->SetEnabled(false);
    b->SetActive(false);
    EXPECT_EQ(Draw().instances, 1);
    // Reactivating B brings the count to 2 and not 3, because A's renderer component is still
    // disabled.
    b->SetActive(true);
    EXPECT_EQ(Draw().instances, 2);
}

TEST_F(RenderTest, NoCameraDrawsNothing) {
    SpawnMesh(Barrel(), "A");
    camera->SetEnabled(false);
    EXPECT_EQ(Draw().drawCalls, 0);
}

TEST_F(RenderTest, FullScreenPassOnTheCameraIsHandedToTheDevice) {
    auto* pass = camera->gameObject().AddComponent<FullScreenPass>();
    Draw();
    // The pass component is present and enabled here, yet without a material the device must get
    // null rather than an empty pass.
    EXPECT_EQ(device.pass, nullptr);  // no material: shown unchanged
    pass->material = std::make_shared<Material>("Hurt", ShaderKind::FullScreen);
    Draw();
    EXPECT_EQ(device.pass, pass->material.get());
    pass->SetEnabled(false);
    Draw();
    // The previous draw left a material in this field, so null proves that the renderer passed
    // null this time.
    EXPECT_EQ(device.pass, nullptr);
}

TEST_F(RenderTest, ParticlesAndTrailsAreDrawnAfterOpaqueSurfaces) {
    auto* fx = GameObject::Create("Fx");
    fx->transform().SetPosition({0, 1, 5});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Particles exist as soon as Emit returns; no frame has to run before the draw. Each is a quad
    // of two triangles, so 10 particles give the 20 triangles expected below.
    ps->Emit(10);
    // Created after the effect on purpose: the crate must still be drawn first, so creation order
    // can't be what decides.
    SpawnMesh(Crate(), "Crate")->transform().SetPosition({0, 0, 6});
    const RenderStats s = Draw();
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_TRUE(device.calls[1].material->IsTransparent());
    EXPECT_EQ(device.calls[1].mesh->triangleCount(), 20);
    EXPECT_EQ(s.drawCalls, 2);
}

TEST_F(RenderTest, WorldToScreenPutsTheLookedAtPointInTheMiddle) {
    Screen::SetSize(960, 540);
    camera->transform().LookAt(Vector3(0, 2, 0));
    const Vector3 p = camera->WorldToScreenPoint({0, 2, 0});
    EXPECT_NEAR(p.x, 480, 1e-2f);
    EXPECT_NEAR(p.y, 270, 1e-2f);
    // The z of a screen point is the distance along the view in world units, here from z = -10 to
    // 0, and not a depth between 0 and 1.
    EXPECT_NEAR(p.z, 10, 1e-4f);
    // Right of the view is right on screen, up is up (y grows downwards).
    EXPECT_GT(camera->WorldToScreenPoint({1, 2, 0}).x, 480);
    EXPECT_LT(camera->WorldToScreenPoint({0, 3, 0}).y, 270);
    const auto [origin, dir] = camera->ScreenPointToRay({480, 270});
    EXPECT_NEAR(glm::dot(dir, Vector3(0, 0, 1)), 1.0f, 1e-4f);
}

// A portrait screen keeps the width of view a landscape one has, by opening the vertical view.
struct FieldOfViewCase {
    const char* name;
    // In degrees; 0 means there is no floor and the vertical view stays as set.
    float minHorizontal;
    // Width divided by height, so a value below 1 is a portrait screen.
    float aspect;
    float vertical;  // expected, degrees
};

class FieldOfView : public RenderTest, public testing::WithParamInterface<FieldOfViewCase> {};

// When the floor applies, the vertical view is 2 * atan(tan(floor / 2) / aspect). For 70 degrees
// at 0.5625 that is 0.7002 / 0.5625 = 1.245, whose arctangent is 51.2, giving 102.45. At 16:9 a
// vertical 60 already spans about 91 degrees across, so nothing changes. The sliver would need
// about 179 degrees and is held at 150.
TEST_P(FieldOfView, NeverNarrowerAcrossThanTheFloor) {
    camera->fieldOfView = 60;
    camera->minHorizontalFieldOfView = GetParam().minHorizontal;
    EXPECT_NEAR(camera->VerticalFieldOfView(GetParam().aspect), GetParam().vertical, 0.05f);

    // Drawn and picked with that view: a point at the edge of the view across lands on the screen's
    // edge, and the ray through the screen's edge passes through it.
    const int height = 1000;
    // Rounding shifts the real aspect a little: 0.5625 gives 562.5, which becomes 563 pixels. The
    // tolerance of one pixel below absorbs this.
    const int width = static_cast<int>(std::lround(GetParam().aspect * height));
    Screen::SetSize(width, height);
    camera->transform().SetPosition({0, 0, 0});
    camera->transform().LookAt(Vector3(0, 0, 10));
    // Tangents scale with the aspect, angles don't. In the portrait case 1.245 * 0.5625 gives
    // 0.7002 again, so half the view across is 35 degrees and the edge point lies at x = 7.0 for a
    // depth of 10.
    const float halfAcross = std::atan(std::tan(glm::radians(GetParam().vertical) * 0.5f) * GetParam().aspect);
    const Vector3 edge(10 * std::tan(halfAcross), 0, 10);
    EXPECT_NEAR(camera->WorldToScreenPoint(edge).x, static_cast<float>(width), 1.0f);
    const auto [origin, dir] = camera->ScreenPointToRay({static_cast<float>(width), height * 0.5f});
    EXPECT_NEAR(glm::dot(dir, glm::normalize(edge)), 1.0f, 1e-4f);
    // The size is set through a static call and isn't held by this fixture, so the test puts it
    // back.
    Screen::SetSize(960, 540);
}

INSTANTIATE_TEST_SUITE_P(Screens, FieldOfView,
                         testing::Values(FieldOfViewCase{"NoFloorKeepsTheVertical", 0, 0.5625f, 60},
                                         FieldOfViewCase{"LandscapeIsAlreadyWider", 70, 16.0f / 9, 60},
                                         FieldOfViewCase{"PortraitOpensUp", 70, 0.5625f, 102.45f},
                                         FieldOfViewCase{"SquareOpensALittle", 70, 1, 70},
                                         FieldOfViewCase{"ASliverIsCapped", 170, 0.1f, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- meshes

TEST(MeshTest, EditingBumpsTheVersionSoTheDeviceReuploads) {
    auto m = MeshBuilder().Plane({0, 0, 0}, 2, 2, 2, 2, Color::White()).Build("Road");
    const auto v0 = m->version();
    // The height is written straight through the returned reference and no further call follows,
    // so handing out write access must itself raise the version.
    m->EditVertices()[0].y += 5;
    EXPECT_GT(m->version(), v0);
}

TEST(MeshTest, RefusesTrianglesPastTheVertices) {
    engine::LogCapture log;
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}));
    // Three vertices allow indices 0 to 2. The refused list must also leave the earlier triangle
    // in place, which the count of 1 confirms.
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}));
    EXPECT_EQ(m.triangleCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

struct PrimitiveCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    int triangles;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every face must point away from the solid's inside: with back faces culled, a face wound the
// wrong way is a hole in the model.
TEST_P(PrimitiveTest, FacesPointOutwards) {
    MeshBuilder b;
    GetParam().build(b);
    auto m = b.Build(GetParam().name);
    EXPECT_EQ(m->triangleCount(), GetParam().triangles);
    // The mean of a convex solid's corners lies inside it.
    const auto& v = m->vertices();
    // Corners repeated for separate faces only weight the mean; it still falls inside a convex
    // solid.
    Vector3 centre(0);
    for (const auto& p : v) centre += p / static_cast<float>(v.size());
    const auto& t = m->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 a = v[t[i]], bb = v[t[i + 1]], c = v[t[i + 2]];
        // Left unnormalised since just its sign matters. A triangle with no area gives a zero
        // vector and fails both checks.
        const Vector3 n = glm::cross(bb - a, c - a);
        EXPECT_GT(glm::dot(n, (a + bb + c) / 3.0f - centre), 0) << "triangle " << i / 3;
        // Winding and stored normals are separate data: culling goes by the first, lighting by the
        // second, so they must agree.
        EXPECT_GT(glm::dot(n, m->normals()[t[i]]), 0) << "normal of triangle " << i / 3;
    }
}

// The counts follow from the shapes: a box has 6 faces of 2, a wedge 3 quads and 2 end triangles.
// An 8-sided cylinder has 16 on its side and 8 on each cap, a cone 8 and 8. One subdivision turns
// an icosahedron's 20 faces into 80.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Box", [](MeshBuilder& b) { b.Box({1, 2, 3}, {2, 1, 4}, Color::White()); }, 12},
                      PrimitiveCase{"Wedge", [](MeshBuilder& b) { b.Wedge({0, 0, 0}, {2, 1, 3}, Color::White()); }, 8},
                      PrimitiveCase{"Cylinder", [](MeshBuilder& b) { b.Cylinder({0, 0, 0}, 1, 2, 8, Color::White()); }, 32},
                      PrimitiveCase{"Cone", [](MeshBuilder& b) { b.Cone({0, -0.5f, 0}, 1, 1, 8, Color::White()); }, 16},
                      PrimitiveCase{"Icosphere", [](MeshBuilder& b) { b.Icosphere({0, 0, 0}, 1, 1, Color::White()); }, 80},
                      PrimitiveCase{"RotatedBox",
                                    [](MeshBuilder& b) {
                                        b.Pose({0, 0, 0}, glm::angleAxis(0.7f, glm::normalize(Vector3(1, 2, 3))), {1, 2, 1})
                                            .Box({0, 0, 0}, {1, 1, 1}, Color::White());
                                    },
                                    12}),
    [](const auto& info) { return std::string(info.param.name); });

// With 2 by 3 cells there are 3 * 4 = 12 vertices and 2 * 3 * 2 = 12 triangles; that the numbers
// match is chance.
TEST(MeshTest, PlaneFacesUp) {
    auto m = MeshBuilder().Plane({0, 0, 0}, 4, 4, 2, 3, Color::White()).Build("Plane");
    EXPECT_EQ(m->vertexCount(), 12);
    EXPECT_EQ(m->triangleCount(), 12);
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) EXPECT_GT(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0);
}

// A negative scale on one axis reverses the winding, so Combine has to swap it back for that part.
// The moved box reaches 5 + 0.5 along x.
TEST(MeshTest, CombineMovesPartsAndKeepsMirroredFacesOutward) {
    auto box = MeshBuilder().Box({0, 0, 0}, {1, 1, 1}, Color::Red()).Build("Box");
    auto merged = Mesh::Combine({{box, glm::translate(Matrix4x4(1), Vector3(5, 0, 0))},
                                 {box, glm::scale(Matrix4x4(1), Vector3(-1, 1, 1))}});
    EXPECT_EQ(merged->vertexCount(), 2 * box->vertexCount());
    EXPECT_NEAR(merged->bounds().max().x, 5.5f, 1e-5f);
    const auto& v = merged->vertices();
    const auto& t = merged->triangles();
    // Parts are appended in order. Each box has 36 indices, so the second one starts at 36 of 72.
    for (std::size_t i = t.size() / 2; i < t.size(); i += 3) {  // the mirrored copy, centred on 0
        const Vector3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        // The sum of the corners is three times the face's middle, which is enough for a sign test
        // about the origin.
        EXPECT_GT(glm::dot(n, v[t[i]] + v[t[i + 1]] + v[t[i + 2]]), 0);
    }
}

TEST_F(RenderTest, BlendShapeWeightsMoveTheDrawnVertices) {
    auto mesh = MeshBuilder().Box({0, 0, 0}, {2, 2, 2}, Color::White()).Build("Body");
    std::vector<Vector3> dent(static_cast<std::size_t>(mesh->vertexCount()), Vector3(0));
    dent[0] = {0, -1, 0};
    ASSERT_EQ(mesh->AddBlendShape("FrontDent", dent), 0);
    EXPECT_EQ(mesh->AddBlendShape("Short", {Vector3(0)}), -1);  // wrong length is refused
    const Vector3 rest = mesh->vertices()[0];
    auto* r = GameObject::Create("Car")->AddComponent<SkinnedMeshRenderer>(mesh);
    EXPECT_EQ(r->drawnMesh(), mesh.get());  // no weights: the mesh itself
    // Weights are percentages: 50 applies half of the dent of -1, so the vertex drops by 0.5.
    r->SetBlendShapeWeight(0, 50);
    const Mesh* blended = r->drawnMesh();
    ASSERT_NE(blended, mesh.get());
    EXPECT_FLOAT_EQ(blended->vertices()[0].y, mesh->vertices()[0].y - 0.5f);
    EXPECT_EQ(blended->vertices()[1], mesh->vertices()[1]);
    EXPECT_EQ(mesh->vertices()[0], rest);  // the shared mesh is untouched
    r->SetBlendShapeWeight(0, 100);
    EXPECT_FLOAT_EQ(r->drawnMesh()->vertices()[0].y, mesh->vertices()[0].y - 1.0f);
}

// ---- particles and trails

class EffectsTest : public present_testing::PresentFixture {};

TEST_F(EffectsTest, BurstEmitsPlaysAndDiesOut) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->main.burstCount = 30;
    ps->main.startLifetime = {0.5f, 0.5f};
    ps->main.duration = 0.2f;
    ps->Play();
    // The burst is made inside Play, before a frame has run.
    EXPECT_EQ(ps->particleCount(), 30);
    Frames(6);  // 0.1 s
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    // Brings the total to about 0.7 s, past both the 0.2 s duration and the 0.5 s lifetime.
    Seconds(0.6f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EffectsTest, EmitIsCappedAtMaxParticlesAndStopClearCanEmpty) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 50;
    ps->Emit(80);
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, EmissionRateEmitsPerSecondWhileLooping) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->main.looping = true;
    ps->main.emissionRate = 60;
    // Particles outlive the one-second run, so the number alive equals the number emitted.
    ps->main.startLifetime = {10, 10};
    ps->Play();
    Seconds(1.0f);
    EXPECT_NEAR(ps->particleCount(), 60, 2);
    EXPECT_TRUE(ps->isPlaying());
}

// With nothing drawn no particle is made, yet a system plays out on the same clock, so game
// code that waits for an effect to end sees it end when it would have.
TEST_F(EffectsTest, UndrawnSystemMakesNoParticlesButKeepsItsTiming) {
    struct Case {
        bool looping;
        float seconds;
        bool playing;
    };
    // The one-shot system is checked inside its 0.2 s duration and well after it; the looping one
    // must still run at the later time.
    for (const Case c : {Case{false, 0.1f, true}, Case{false, 0.6f, false}, Case{true, 0.6f, true}}) {
        auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
        ps->main.burstCount = 30;
        ps->main.emissionRate = 60;
        ps->main.looping = c.looping;
        ps->main.duration = 0.2f;
        // Off before Play, so that neither the burst, the rate nor the explicit Emit makes a
        // particle. The switch is static and is turned on again before the next case.
        Drawing::SetEnabled(false);
        ps->Play();
        ps->Emit(5);
        Seconds(c.seconds);
        Drawing::SetEnabled(true);
        EXPECT_EQ(ps->particleCount(), 0) << "looping " << c.looping << " after " << c.seconds << " s";
        EXPECT_EQ(ps->isPlaying(), c.playing) << "looping " << c.looping << " after " << c.seconds << " s";
        EXPECT_EQ(ps->IsAlive(), c.playing) << "looping " << c.looping << " after " << c.seconds << " s";
    }
}

TEST_F(EffectsTest, TrailKeepsRecentPointsOnly) {
    auto* obj = GameObject::Create("Bullet");
    auto* trail = obj->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 60; ++i) {
        // One unit per frame is far above the minimum distance of 0.1, so every step adds a point.
        obj->transform().SetPosition({0, 0, static_cast<float>(i)});
        Frames(1);
    }
    // 0.25 s at 60 frames per second, one point per frame.
    EXPECT_GE(trail->positionCount(), 14);
    EXPECT_LE(trail->positionCount(), 16);
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vector3(0, 0, 59));
    // New points stop, but old ones still have to age out, which takes 0.25 s of the half second
    // run here.
    trail->emitting = false;
    Seconds(0.5f);
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace

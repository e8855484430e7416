/*
 * Sets up small physics scenes and advances them by a known number of fixed steps. The fixture
 * installs the test layers and then the world; the builders place an object first and add its
 * collider, then a Rigidbody if it is to move. A log component added to such an object turns its
 * callbacks into entries that a test can count by name after stepping.
 */
#pragma once
// Helpers for physics tests: a fixture that steps exact physics steps, builders for simple
// bodies and static geometry, and a component that records the contact callbacks it receives.

#include <string>
#include <vector>

#include "TestLayers.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "support/EngineWorldFixture.h"

namespace physics_test {

using namespace engine;

class PhysicsFixture : public testing_support::EngineWorldFixture {
protected:
    // The layer table is installed before the base setup, so the world is set up with the test
    // layers already in place.
    void SetUp() override {
        UseTestLayers();
        EngineWorldFixture::SetUp();
    }
    /// Runs n frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Frame(Time::fixedDeltaTime());
    }
    // Rounds to the nearest step, since a quotient that falls just short of a whole number would
    // lose a step if truncated; with a 0.02 s step, 0.5 s gives 25.
    static int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / Time::fixedDeltaTime())); }
};

// Position and layer are set before the caller adds components, so a collider added afterwards
// starts out in the right place and layer.
inline GameObject* Make(const std::string& name, const Vector3& position, int layer = 0) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(position);
    o->SetLayer(layer);
    return o;
}

// Having no Rigidbody is what makes it static. The position is the box's middle: a floor of height
// 1 centred at y = -0.5 has its top at 0.
inline GameObject* StaticBox(const std::string& name, const Vector3& center, const Vector3& size, int layer = 0) {
    GameObject* o = Make(name, center, layer);
    o->AddComponent<BoxCollider>(size);
    return o;
}

inline Rigidbody* DynamicSphere(const std::string& name, const Vector3& position, float radius, float mass = 1.0f,
                                int layer = 0) {
    GameObject* o = Make(name, position, layer);
    o->AddComponent<SphereCollider>(radius);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

inline Rigidbody* DynamicBox(const std::string& name, const Vector3& position, const Vector3& size, float mass = 1.0f,
                             int layer = 0) {
    GameObject* o = Make(name, position, layer);
    o->AddComponent<BoxCollider>(size);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

/// Records every contact callback its object receives, with the step it came in.
class ContactLog : public Behaviour {
public:
    struct Entry {
        std::string what;   // "TriggerEnter", "CollisionStay", ...
        std::string other;  // the other collider's object
        std::uint64_t frame;
    };
    std::vector<Entry> entries;
    std::vector<ContactPoint> lastContacts;
    Vector3 lastImpulse{0};
    // Optional; runs inside the callback, after the entry has been appended, so a handler finds
    // its own event last in the list.
    std::function<void(const std::string& what, Collider& other)> onEvent;

    [[nodiscard]] int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.what == what;
        return n;
    }
    // The pointer leads into the entries vector, so a later callback that makes the vector grow
    // leaves it dangling.
    [[nodiscard]] const Entry* First(const std::string& what) const {
        for (const auto& e : entries)
            if (e.what == what) return &e;
        return nullptr;
    }

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { NoteCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

private:
    // Contacts and impulse are copied before the event is noted, so a handler already sees this
    // collision's values. Each collision callback overwrites them, exits included; trigger
    // callbacks leave them alone.
    void NoteCollision(const std::string& what, const Collision& c) {
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        lastImpulse = c.impulse;
        Note(what, *c.collider);
    }
    void Note(const std::string& what, Collider& other) {
        entries.push_back({what, other.gameObject().name(), Time::frameCount()});
        if (onEvent) onEvent(what, other);
    }
};

}  // namespace physics_test

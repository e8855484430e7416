// Contact bookkeeping: which collider pairs touch, and the callbacks when that changes.
//
// A pair is touching while Bullet keeps at least one contact point for it (within Bullet's
// contact threshold, 2 cm). Each step: a new pair gets Enter, a pair still touching gets Stay,
// a pair no longer touching gets Exit. A collider that leaves the world (disabled, deactivated,
// destroyed) ends its pairs at once: the other side gets its Exit right then, while the leaving
// collider can still be handed over. Each side that had an Enter gets exactly one Exit.
//
// Callbacks go to every component of the collider's object and, when the collider rides on a
// body of another object, of that body's object too — enabled or not, so a component can react
// to a contact by enabling itself. Objects that are inactive or being destroyed get nothing.

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

ContactTracker::Pair& ContactTracker::Touching(Collider& a, Collider& b) {
    const std::uint64_t ia = a.GetInstanceID();
    const std::uint64_t ib = b.GetInstanceID();
    const Key key{std::min(ia, ib), std::max(ia, ib)};
    auto [it, inserted] = _index.try_emplace(key, _pairs.size());
    if (inserted) {
        auto p = std::make_unique<Pair>();
        p->a = &a;
        p->b = &b;
        p->idA = ia;
        p->idB = ib;
        p->trigger = a.isTrigger() || b.isTrigger();
        _pairs.push_back(std::move(p));
    }
    Pair& p = *_pairs[it->second];
    if (p.seenStep != _step) {
        p.seenStep = _step;
        p.points.clear();
        p.impulse = Vector3(0);
    }
    return p;
}

void ContactTracker::Remove(std::size_t index) {
    Pair& p = *_pairs[index];
    _index.erase(Key{std::min(p.idA, p.idB), std::max(p.idA, p.idB)});
    _retired.push_back(std::move(_pairs[index]));  // events may still point at it
    if (index + 1 != _pairs.size()) {
        _pairs[index] = std::move(_pairs.back());
        const Pair& moved = *_pairs[index];
        _index[Key{std::min(moved.idA, moved.idB), std::max(moved.idA, moved.idB)}] = index;
    }
    _pairs.pop_back();
}

void ContactTracker::AfterStep(btDispatcher& dispatcher) {
    ++_step;
    _retired.clear();

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        Pair* pair = nullptr;
        bool firstIsA = true;
        int last0 = -2, last1 = -2;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (!pair || pt.m_index0 != last0 || pt.m_index1 != last1) {
                last0 = pt.m_index0;
                last1 = pt.m_index1;
                Collider* c0 = ColliderOf(o0, pt.m_index0);
                Collider* c1 = ColliderOf(o1, pt.m_index1);
                pair = (c0 && c1 && c0 != c1) ? &Touching(*c0, *c1) : nullptr;
                if (!pair) continue;
                firstIsA = pair->a.Get() == c0;
            }
            if (pair->trigger) continue;
            const Vector3 normal = ToGlm(pt.m_normalWorldOnB) * (firstIsA ? 1.0f : -1.0f);
            Collider* a = pair->a.Get();
            Collider* b = pair->b.Get();
            pair->points.push_back({ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal,
                                    pt.getDistance(), a, b});
            pair->impulse += normal * pt.getAppliedImpulse();
        }
    }

    _events.clear();
    for (std::size_t k = 0; k < _pairs.size();) {
        Pair& p = *_pairs[k];
        if (p.seenStep != _step) {
            if (p.enteredA || p.enteredB) _events.push_back({&p, Phase::Exit});
            p.ended = true;
            Remove(k);
            continue;
        }
        _events.push_back({&p, (p.enteredA || p.enteredB) ? Phase::Stay : Phase::Enter});
        ++k;
    }
    for (const Event& e : _events) Deliver(*e.pair, e.phase);
}

void ContactTracker::EndPairsOf(const Collider& c) {
    const std::uint64_t id = c.GetInstanceID();
    std::vector<Pair*> ended;
    for (std::size_t k = 0; k < _pairs.size();) {
        Pair& p = *_pairs[k];
        if (p.idA != id && p.idB != id) {
            ++k;
            continue;
        }
        p.ended = true;
        ended.push_back(&p);
        Remove(k);  // kept alive in _retired until the next step
    }
    for (Pair* p : ended) Deliver(*p, Phase::Exit);
}

void ContactTracker::Clear() {
    _pairs.clear();
    _index.clear();
    _retired.clear();
    _events.clear();
}

void ContactTracker::Deliver(Pair& p, Phase phase) {
    if (phase == Phase::Exit) {
        if (p.enteredA) DeliverSide(p, phase, true);
        if (p.enteredB) DeliverSide(p, phase, false);
        return;
    }
    // A pair that ended earlier in this delivery (a handler switched a collider off) is over.
    if (p.ended) return;
    DeliverSide(p, phase, true);
    if (!p.ended) DeliverSide(p, phase, false);
}

void ContactTracker::DeliverSide(Pair& p, Phase phase, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? p.a : p.b;
    const Ref<Collider>& otherRef = sideA ? p.b : p.a;
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    if (!self || !other) return;
    if (phase == Phase::Enter) (sideA ? p.enteredA : p.enteredB) = true;
    if (phase == Phase::Exit) (sideA ? p.enteredA : p.enteredB) = false;

    Collision collision;
    if (!p.trigger) {
        collision.collider = other;
        collision.rigidbody = other->attachedRigidbody();
        if (phase != Phase::Exit) {
            if (sideA) {
                collision.contacts = p.points;
                collision.impulse = p.impulse;
            } else {
                _flipped.clear();
                for (const ContactPoint& cp : p.points)
                    _flipped.push_back({cp.point, -cp.normal, cp.separation, cp.otherCollider, cp.thisCollider});
                collision.contacts = _flipped;
                collision.impulse = -p.impulse;
            }
        }
    }

    Ref<GameObject> targets[2] = {&self->gameObject(), nullptr};
    if (Rigidbody* body = self->attachedRigidbody(); body && &body->gameObject() != &self->gameObject())
        targets[1] = &body->gameObject();

    for (const Ref<GameObject>& target : targets) {
        for (std::size_t i = 0;; ++i) {
            // Handlers may deactivate or destroy anything, this object and the other collider included.
            GameObject* obj = target.Get();
            if (!obj || !obj->activeInHierarchy() || obj->IsDestroyPending()) break;
            if (i >= obj->components().size()) break;
            other = otherRef.Get();
            if (!other || !selfRef) return;
            Component& c = *obj->components()[i];
            if (p.trigger) {
                switch (phase) {
                    case Phase::Enter: c.OnTriggerEnter(*other); break;
                    case Phase::Stay: c.OnTriggerStay(*other); break;
                    case Phase::Exit: c.OnTriggerExit(*other); break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter: c.OnCollisionEnter(collision); break;
                    case Phase::Stay: c.OnCollisionStay(collision); break;
                    case Phase::Exit: c.OnCollisionExit(collision); break;
                }
            }
        }
    }
}

}  // namespace engine

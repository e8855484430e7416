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

std::pair<std::size_t*, bool> ContactTracker::PairIndex::TryEmplace(const Key& key, std::size_t value) {
    if ((_count + 1) * 2 > _slots.size()) Grow();
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
        Slot& s = _slots[i];
        if (!s.used) {
            s = Slot{key, value, true};
            ++_count;
            return {&s.value, true};
        }
        if (s.key == key) return {&s.value, false};
    }
}

std::size_t* ContactTracker::PairIndex::Find(const Key& key) {
    if (_slots.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
        Slot& s = _slots[i];
        if (!s.used) return nullptr;
        if (s.key == key) return &s.value;
    }
}

void ContactTracker::PairIndex::Erase(const Key& key) {
    if (_slots.empty()) return;
    std::size_t i = Home(key);
    for (;; i = (i + 1) & _mask) {
        if (!_slots[i].used) return;
        if (_slots[i].key == key) break;
    }
    // Pull later entries of the same probe run back over the hole, so lookups never stop early.
    for (std::size_t j = (i + 1) & _mask; _slots[j].used; j = (j + 1) & _mask) {
        const std::size_t home = Home(_slots[j].key);
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        _slots[i] = _slots[j];
        i = j;
    }
    _slots[i].used = false;
    --_count;
}

void ContactTracker::PairIndex::Clear() {
    for (Slot& s : _slots) s.used = false;
    _count = 0;
}

void ContactTracker::PairIndex::Grow() {
    std::vector<Slot> old = std::move(_slots);
    _slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    _mask = _slots.size() - 1;
    _count = 0;
    for (const Slot& s : old)
        if (s.used) TryEmplace(s.key, s.value);
}

std::unique_ptr<ContactTracker::Pair> ContactTracker::NewPair() {
    if (_spare.empty()) {
        auto p = std::make_unique<Pair>();
        p->points.reserve(8);  // a manifold holds at most four; room for two
        return p;
    }
    std::unique_ptr<Pair> p = std::move(_spare.back());
    _spare.pop_back();
    std::vector<ContactPoint> points = std::move(p->points);  // keeps its capacity
    points.clear();
    *p = Pair{};
    p->points = std::move(points);
    return p;
}

ContactTracker::Pair& ContactTracker::Touching(Collider& a, Collider& b) {
    const std::uint64_t ia = a.GetInstanceID();
    const std::uint64_t ib = b.GetInstanceID();
    const Key key{std::min(ia, ib), std::max(ia, ib)};
    auto [slot, inserted] = _index.TryEmplace(key, _pairs.size());
    if (inserted) {
        std::unique_ptr<Pair> p = NewPair();
        p->a = &a;
        p->b = &b;
        p->idA = ia;
        p->idB = ib;
        p->trigger = a.isTrigger() || b.isTrigger();
        _pairs.push_back(std::move(p));
    }
    Pair& p = *_pairs[*slot];
    if (p.seenStep != _step) {
        p.seenStep = _step;
        p.points.clear();
        p.impulse = Vector3(0);
    }
    return p;
}

void ContactTracker::Remove(std::size_t index) {
    Pair& p = *_pairs[index];
    _index.Erase(Key{std::min(p.idA, p.idB), std::max(p.idA, p.idB)});
    _retired.push_back(std::move(_pairs[index]));  // events may still point at it
    if (index + 1 != _pairs.size()) {
        _pairs[index] = std::move(_pairs.back());
        const Pair& moved = *_pairs[index];
        if (std::size_t* at = _index.Find(Key{std::min(moved.idA, moved.idB), std::max(moved.idA, moved.idB)})) *at = index;
    }
    _pairs.pop_back();
}

void ContactTracker::AfterStep(btDispatcher& dispatcher) {
    ++_step;
    // Pairs that ended last step are no longer pointed at by any event.
    for (std::unique_ptr<Pair>& p : _retired) _spare.push_back(std::move(p));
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
    // Exit handlers may switch off more colliders, which lands here again: one list per depth.
    if (static_cast<std::size_t>(_endDepth) >= _endedScratch.size()) _endedScratch.emplace_back();
    std::vector<Pair*>& ended = _endedScratch[static_cast<std::size_t>(_endDepth)];
    ended.clear();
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
    ++_endDepth;
    // By index: a nested call may grow _endedScratch and move this list.
    const std::size_t depth = static_cast<std::size_t>(_endDepth - 1);
    for (std::size_t i = 0; i < _endedScratch[depth].size(); ++i) Deliver(*_endedScratch[depth][i], Phase::Exit);
    --_endDepth;
}

void ContactTracker::Clear() {
    _pairs.clear();
    _index.Clear();
    _retired.clear();
    _spare.clear();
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

    using Hook = Component::ContactHook;
    static constexpr Hook kTriggerHooks[] = {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit};
    static constexpr Hook kCollisionHooks[] = {Component::kCollisionEnter, Component::kCollisionStay, Component::kCollisionExit};
    const Hook hook = (p.trigger ? kTriggerHooks : kCollisionHooks)[static_cast<int>(phase)];
    // Most sides have no handler at all (the road under every tyre): settle that before
    // building anything to hand over.
    Rigidbody* body = self->attachedRigidbody();
    GameObject* bodyObject = body && &body->gameObject() != &self->gameObject() ? &body->gameObject() : nullptr;
    if (!self->gameObject().HandlesContact(hook) && !(bodyObject && bodyObject->HandlesContact(hook))) return;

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

    const Ref<GameObject> targets[2] = {&self->gameObject(), bodyObject};
    for (const Ref<GameObject>& target : targets) {
        bool handlerRan = true;
        for (std::size_t i = 0;; ++i) {
            GameObject* obj = target.Get();
            if (!obj) break;
            // Handlers may deactivate or destroy anything, this object and the other collider included.
            if (handlerRan) {
                if (!obj->activeInHierarchy() || obj->IsDestroyPending()) break;
                other = otherRef.Get();
                if (!other || !selfRef) return;
                handlerRan = false;
            }
            if (i >= obj->components().size()) break;
            Component& c = *obj->components()[i];
            if (!c.HandlesContact(hook)) continue;
            handlerRan = true;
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

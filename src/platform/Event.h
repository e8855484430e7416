#pragma once
// Synchronous multicast event.
//
// Contract: handlers run in the order they were added. Raising with no handler does nothing.
// A handler may add or remove handlers while the event is being raised: a handler removed
// during raising is not called afterwards; one added during raising first runs on the next raise.
// Handlers are identified by the token Add returns, or, for member functions, by the same
// (object, member) pair.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/StaticState.h"

namespace engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Add(Handler handler) { return AddEntry(std::move(handler), {}); }

    /// Binds obj->member; remove it again with Remove(obj, member).
    template <class C>
    EventToken Add(C* obj, void (C::*member)(Args...)) {
        return AddEntry([obj, member](Args... args) { (obj->*member)(std::forward<Args>(args)...); },
                        BindingKey::Of(obj, member));
    }

    /// Removes the handler with this token; returns false when there was none.
    bool Remove(EventToken token) {
        for (auto& e : _entries)
            if (e->token == token && e->alive) return Kill(*e);
        return false;
    }

    /// Removes the first live handler bound to the same object and member.
    template <class C>
    bool Remove(C* obj, void (C::*member)(Args...)) {
        const BindingKey key = BindingKey::Of(obj, member);
        for (auto& e : _entries)
            if (e->alive && e->key.valid && e->key == key) return Kill(*e);
        return false;
    }

    void Invoke(Args... args) {
        ++_raising;
        const std::size_t count = _entries.size();  // handlers added while raising wait for the next raise
        for (std::size_t i = 0; i < count; ++i) {
            // Entries are heap-held and only erased once no raise is running, so the handler
            // stays alive even when it removes itself or adds others.
            Entry& e = *_entries[i];
            if (e.alive) e.handler(args...);
        }
        if (--_raising == 0 && _dead > 0) Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

    void Clear() {
        for (auto& e : _entries) e->alive = false;
        _dead = _entries.size();
        if (_raising == 0) Compact();
    }
    [[nodiscard]] std::size_t HandlerCount() const { return _entries.size() - _dead; }
    [[nodiscard]] bool Empty() const { return HandlerCount() == 0; }

private:
    struct BindingKey {
        bool valid = false;
        const void* obj = nullptr;
        unsigned char member[sizeof(void (BindingKey::*)())] = {};
        template <class C, class M>
        static BindingKey Of(C* o, M m) {
            static_assert(sizeof(M) <= sizeof(member));
            BindingKey k;
            k.valid = true;
            k.obj = o;
            std::memcpy(k.member, &m, sizeof(M));
            return k;
        }
        bool operator==(const BindingKey& other) const {
            return obj == other.obj && std::memcmp(member, other.member, sizeof(member)) == 0;
        }
    };
    struct Entry {
        EventToken token;
        Handler handler;
        BindingKey key;
        bool alive = true;
    };

    EventToken AddEntry(Handler h, BindingKey key) {
        const EventToken token = ++_nextToken;
        _entries.push_back(std::make_unique<Entry>(Entry{token, std::move(h), key, true}));
        return token;
    }
    bool Kill(Entry& e) {
        e.alive = false;
        ++_dead;
        if (_raising == 0) Compact();
        return true;
    }
    void Compact() {
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
        _dead = 0;
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    EventToken _nextToken = 0;
    std::size_t _dead = 0;
    int _raising = 0;
};

/// An Event declared as static state: ResetStaticState() removes all its handlers.
template <class... Args>
class StaticEvent : public Event<Args...> {
public:
    StaticEvent() : _reset([this] { this->Clear(); }) {}

private:
    StaticReset _reset;
};

/// The serialisable single-argument events that scene data and code attach handlers to.
using KilnIntEvent = Event<int>;
using KilnFloatEvent = Event<float>;
using KilnBoolEvent = Event<bool>;

}  // namespace engine

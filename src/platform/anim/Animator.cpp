/*
 * Runs one current state at a time: Step takes at most one triggered transition, advances the
 * time, applies the tracks and then deals with the state's end. Awake, Play, triggers and next all
 * change state through Enter, which resets the time and applies the pose before it tells the
 * listeners.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

AnimatorState& Animator::AddState(AnimatorState state) {
    _states.push_back(std::move(state));
    // The reference holds until the next AddState, which may move the vector's elements.
    return _states.back();
}

void Animator::AddTransition(AnimatorTransition t) { _transitions.push_back(std::move(t)); }

void Animator::SetTrigger(const std::string& trigger) { _triggers.insert(trigger); }
void Animator::ResetTrigger(const std::string& trigger) { _triggers.erase(trigger); }

AnimatorState* Animator::Find(const std::string& name) {
    for (auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& state) {
    if (!Find(state)) {
        Log::Warning("Animator on {}: no state {}", gameObject().name(), state);
        return;
    }
    Enter(state);
}

void Animator::Enter(const std::string& name) {
    _current = name;
    _time = 0;
    _finished = false;
    ApplyPose();
    onStateEntered.Invoke(_current);
}

float Animator::normalizedTime() const {
    for (const auto& s : _states)
        if (s.name == _current) return s.length > 0 ? _time / s.length : 1.0f;
    return 0;
}

void Animator::ApplyPose() {
    AnimatorState* s = Find(_current);
    if (!s) return;
    // A looping state wraps, so 2.5 s into a 2 s state samples 0.5; other states stop at length
    // and hold the last pose.
    const float t = s->loop && s->length > 0 ? std::fmod(_time, s->length) : std::min(_time, s->length);
    for (auto& track : s->tracks)
        if (track.apply) track.apply(track.curve.Evaluate(t));
}

void Animator::Awake() {
    if (_current.empty() && !_states.empty()) Enter(_states.front().name);
}

void Animator::Step(float dt) {
    if (_current.empty()) {
        if (_states.empty()) return;
        Enter(_states.front().name);
    }
    // A trigger moves to another state before time advances, so the new state starts from 0.
    for (const auto& tr : _transitions) {
        // Transitions are tried in the order they were added, and a trigger is used up only if the
        // target state exists.
        if ((tr.from.empty() || tr.from == "Any" || tr.from == _current) && _triggers.count(tr.trigger) && Find(tr.to)) {
            _triggers.erase(tr.trigger);
            Enter(tr.to);
            break;
        }
    }
    AnimatorState* s = Find(_current);
    if (!s) return;
    const float before = _time;
    _time += dt * speed;
    ApplyPose();
    if (s->length <= 0 || _time >= s->length) {
        if (s->loop && s->length > 0) {
            // Compares whole rounds: with a length of 2, going from 1.9 to 2.1 moves from round 0
            // to 1 and raises the event, while 2.1 to 2.5 does not.
            if (std::floor(_time / s->length) > std::floor(before / s->length)) onStateFinished.Invoke(_current);
        } else if (!_finished) {
            _finished = true;
            // A copy, because a listener may call Play and change _current; next is then not
            // entered.
            const std::string ended = _current;
            onStateFinished.Invoke(ended);
            if (!s->next.empty() && Find(s->next) && _current == ended) Enter(s->next);
        }
    }
}

void Animator::Update() { Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine

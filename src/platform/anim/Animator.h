#pragma once
// A small state machine of timed animations driven by triggers, for screen transitions and
// interface effects ("Start" slides a panel in, "End" slides it out).
//
// Each state plays for `length` seconds, calling its tracks with the curve values at the
// state's time; when it ends it holds its last pose, loops, or moves on to `next`. A trigger
// set with SetTrigger stays set until a transition from the current state consumes it (as
// animator triggers do), and is consumed at the next Update.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/math/AnimationCurve.h"

namespace engine {

struct AnimationTrack {
    AnimationCurve curve;                ///< value over the state's time in seconds
    std::function<void(float)> apply;    ///< writes the value (a scale, an alpha, a position)
};

struct AnimatorState {
    std::string name;
    float length = 0;    ///< seconds; 0 ends at once
    bool loop = false;
    std::string next;    ///< state entered when this one ends ("" holds the last pose)
    std::vector<AnimationTrack> tracks;
};

struct AnimatorTransition {
    std::string from;     ///< "" (or "Any") from every state
    std::string trigger;
    std::string to;
};

class Animator : public Component {
public:
    /// Animations of interface screens keep running while the game is paused.
    bool unscaledTime = true;
    float speed = 1;

    /// The first state added is the default state, entered when the animator wakes.
    AnimatorState& AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    [[nodiscard]] bool IsTriggerSet(const std::string& trigger) const { return _triggers.count(trigger) != 0; }
    /// Enters a state now, from its start.
    void Play(const std::string& state);

    [[nodiscard]] const std::string& currentState() const { return _current; }
    /// 0..1 through the current state (above 1 for a looping state's later rounds).
    [[nodiscard]] float normalizedTime() const;
    /// Advances by `dt` seconds (Update calls it).
    void Step(float dt);

    Event<const std::string&> onStateEntered;
    /// Raised once when a state reaches its end (each round for a looping state).
    Event<const std::string&> onStateFinished;

protected:
    void Awake() override;
    void Update() override;

private:
    AnimatorState* Find(const std::string& name);
    void Enter(const std::string& name);
    void ApplyPose();
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::set<std::string> _triggers;
    std::string _current;
    float _time = 0;
    bool _finished = false;
};

}  // namespace engine

/*
 * Shows the name and description of the choice reported by SlotRoller::abilityChosen, listening
 * only while enabled. The handler finds the texts for the id, fills both widgets, then starts four
 * routines: two grow the widget heights right away, two wait and then shrink them.
 */
#include "progression/AbilityListener.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

namespace {
// Covers a share of the remaining gap per frame: at speed 5 and a 0.02 s frame, 0 moves towards
// 100 by 10, then by 9. The clamp stops a long frame from overshooting.
float StepTowards(float current, float target, float speed) {
    const float t = std::clamp(engine::Time::deltaTime() * speed, 0.0f, 1.0f);
    return current + (target - current) * t;
}
}  // namespace

void AbilityListener::OnEnable() { SlotRoller::abilityChosen.Add(this, &AbilityListener::ShowAbilityInfoText); }

void AbilityListener::OnDisable() { SlotRoller::abilityChosen.Remove(this, &AbilityListener::ShowAbilityInfoText); }

void AbilityListener::ShowAbilityInfoText(int abilityId) {
    std::string name;
    std::string description;
    if (abilityId == c_healChoice) {
        name = c_healName;
        description = c_healDescription;
    } else {
        const SessionData& session = SessionData::Instance();
        if (!session.abilities) return;
        const auto& records = *session.abilities;
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const Ability& a) { return static_cast<int>(a.id) == abilityId; });
        // An unknown id leaves the old texts alone and starts no routine.
        if (it == records.end()) return;
        name = it->name;
        description = it->description;
    }
    engine::Text* nameText = _abilityName.Get();
    engine::Text* descriptionText = _abilityDescription.Get();
    if (nameText) {
        nameText->gameObject().SetActive(true);
        nameText->text = name;
    }
    if (descriptionText) {
        descriptionText->gameObject().SetActive(true);
        descriptionText->text = description;
    }
    StartRoutine(ScaleIn(_abilityName, c_nameHeight, c_scaleSpeed));
    StartRoutine(ScaleIn(_abilityDescription, c_descriptionHeight, c_scaleSpeed));
    // The wait runs from this moment, so the time spent growing counts as part of it.
    StartRoutine(ScaleOut(_abilityName, 0, c_scaleSpeed, c_showSeconds));
    StartRoutine(ScaleOut(_abilityDescription, 0, c_scaleSpeed, c_showSeconds));
}

engine::Routine AbilityListener::ScaleIn(engine::Ref<engine::Text> text, float targetHeight, float speed) {
    // Steps shrink with the gap, so growth ends within 2 units of the target, at 98 for a target
    // of 100. The reference is tested again after each frame.
    while (text && text->size.y < targetHeight - 2) {
        text->size.y = StepTowards(text->size.y, targetHeight, speed);
        co_await engine::NextFrame();
    }
}

engine::Routine AbilityListener::ScaleOut(engine::Ref<engine::Text> text, float targetHeight, float speed,
                                          float waitTime) {
    co_await engine::WaitSeconds(waitTime);
    while (text && text->size.y > targetHeight + 2) {
        text->size.y = StepTowards(text->size.y, targetHeight, speed);
        co_await engine::NextFrame();
    }
}

}  // namespace OrvaneRumblow

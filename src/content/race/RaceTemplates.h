#pragma once
// The two actors that frame every stage: the world shredder (a wide dark wall of grinding teeth
// with its killing trigger) and the finish celebration (bursts of confetti and fireworks in timed
// groups), and the global pools the race hands its enemies, effects and projectiles out of.

#include <vector>

#include "platform/Template.h"
#include "platform/World.h"
#include "session/PoolInfo.h"

namespace OrvaneRumblow::Content {

/// Width (m) of the shredder's wall and trigger: the road (16 m) and its shoulders.
inline constexpr float c_shredderWidth = 26;
/// Height (m) of the trigger, centred on the shredder: the shredder never changes height, the
/// road climbs and dips under it by up to this much.
inline constexpr float c_shredderTriggerHeight = 80;

const engine::Template& WorldShredderTemplate();
/// A FinishLineListener with three groups of bursts (0, 0.5 and 1 s apart); it moves to the
/// track's goal when the player finishes.
const engine::Template& FinishCelebrationTemplate();

/// Every global pool the race uses, one entry per PoolID, with its starting count.
std::vector<PoolInfo> RacePoolInfos();

/// Plays the object's particle systems each time it is switched on (a celebration group, an
/// effect handed out again).
class PlayParticlesOnEnable : public engine::Behaviour {
protected:
    void OnEnable() override;
};

}  // namespace OrvaneRumblow::Content

/*
 * Each call draws a new damage between the row's bounds.
 */
#include "records/WeaponData.h"

#include "platform/math/Random.h"

namespace OrvaneRumblow {

float WeaponData::GetRandomDamage() const { return engine::Random::Range(minDamage, maxDamage); }

}  // namespace OrvaneRumblow

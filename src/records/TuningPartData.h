#pragma once
// A tuning part's remote record: its stat bonus and, for the boosters, the boost a pickup gives.

#include "records/Ability.h"

namespace OrvaneRumblow {

struct TuningPartData : Bonus {
    int id = 0;          ///< a TuningPartId value
    float duration = 0;  ///< s, boosters only
    float baseValue = 0; ///< boosters only

    template <class V>
    void Reflect(V& v) {
        ReflectBonus(v);
        v("id", id);
        v("duration", duration);
        v("baseValue", baseValue);
    }
};

}  // namespace OrvaneRumblow

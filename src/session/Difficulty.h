/*
 * Starts a row at zeros and false and shows each field with its key to a visitor, which can then
 * read or fill it. The keys are separate strings, so a renamed field still matches its data while
 * a changed key does not.
 */
#pragma once
// One row of the remote difficulty table.

namespace OrvaneRumblow {

struct Difficulty {
    int trackNumber = 0;
    int enemyTeams = 0;
    int passiveSkillLevel = 0;
    int tuningPartAmount = 0;
    int tuningPartLevels = 0;
    int abilities = 0;
    float handicap = 0;
    bool preBoss = false;
    bool boss = false;
    bool mechanic = false;
    bool luckyWheel = false;

    template <class V>
    void Reflect(V& v) {
        v("trackNumber", trackNumber);
        v("enemyTeams", enemyTeams);
        v("passiveSkillLevel", passiveSkillLevel);
        v("tuningPartAmount", tuningPartAmount);
        v("tuningPartLevels", tuningPartLevels);
        v("abilities", abilities);
        v("handicap", handicap);
        v("preBoss", preBoss);
        v("boss", boss);
        v("mechanic", mechanic);
        v("luckyWheel", luckyWheel);
    }
};

}  // namespace OrvaneRumblow

#pragma once
// A row of stars: lighting star i lights every star up to it.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace OrvaneRumblow {

class StarRating : public engine::Behaviour {
public:
    /// Parallel lists: the lit and the unlit look of each star.
    std::vector<engine::Ref<engine::GameObject>> StarIcons;
    std::vector<engine::Ref<engine::GameObject>> InactiveIcons;
    int _starRating = -1;

    /// Lights stars 0..index; −1 lights none.
    void OnClickStar(int index);
    /// The index of the highest lit star, −1 for none.
    [[nodiscard]] int GetRating() const { return _starRating; }
};

}  // namespace OrvaneRumblow

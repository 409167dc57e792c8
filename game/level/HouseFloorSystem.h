#pragma once
/// Shows and hides the floors of a multi-storey house so that the floor being played is seen.
/// With ShowFloorsBellowCurrentFloor the first `currentFloor` floors are shown (the ones up to
/// the one played, seen from above); without it every floor but the one at index
/// `currentFloor` is shown.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class HouseFloorSystem : public eng::Component {
public:
    bool ShowFloorsBellowCurrentFloor = false;  ///< selects the visibility rule
    eng::Handle<eng::GameObject> Floor1;        ///< bottom floor (optional)
    eng::Handle<eng::GameObject> Floor2;
    eng::Handle<eng::GameObject> Floor3;
    eng::Handle<eng::GameObject> Floor4;        ///< top floor (optional)
    std::vector<eng::Handle<eng::GameObject>> floors;  ///< the floors that are set, bottom to top
    int32_t currentFloor = 1;                   ///< the floor being played

    /// Whether the floor at 0-based `index` is shown under the rule.
    static bool IsFloorShown(int index, int currentFloor, bool showFloorsBelow);

    /// Sets the floor being played and applies the rule; bound to scene events.
    void SetFloorActive(int floor);

    void Start() override;

private:
    void Apply();
};

}  // namespace game

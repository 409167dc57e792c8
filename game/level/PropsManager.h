#pragma once
/// The props counter: counts the props of the level (objects tagged "Prop" at start), counts
/// each delivered prop once, shows the count as "n/" beside the total, and raises
/// OnAllItemsDeposited once when every prop has arrived. Delivery zones and the throwing logic
/// report props through boxScoreAdded; reporting the same prop again changes nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {
class Text;
}

namespace game {

class PropsManager : public eng::Component {
public:
    /// Raised once, on the first frame on which every prop has been counted.
    static eng::Event OnAllItemsDeposited;
    /// Raised for every newly counted prop.
    static eng::Event OnItemDeposited;

    eng::Handle<eng::Text> propsDepositedText;       ///< shows the count delivered, "n/"
    eng::Handle<eng::Text> totalPropsToDepositText;  ///< shows the total (optional)
    int32_t totalItemsToDeposit = 0;                 ///< props of the level, fixed at start
    int32_t numberOfItemsDeposited = 0;              ///< props counted as delivered
    std::vector<eng::Handle<eng::GameObject>> itemsDeposited;  ///< each counted prop, once
    bool completed = false;                          ///< OnAllItemsDeposited has been raised

    static constexpr const char* kPropTag = "Prop";

    /// Counts `prop` as delivered unless it already is.
    void boxScoreAdded(eng::GameObject* prop);
    /// Uncounts `prop` if it is counted.
    void boxScoreRemoved(eng::GameObject* prop);

    void Start() override;
    void Update() override;

private:
    bool Holds(const eng::GameObject* prop) const;
};

}  // namespace game

#pragma once
/// A scene-preparation tool: gives every listed prop an ObjectThrowing with the shared box
/// template. Nothing calls it during play.
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Asset.h"

namespace eng {
class Prefab;
}

namespace game {

class ObjectThrowingManager : public eng::Component {
public:
    std::vector<eng::Handle<eng::Transform>> Throwables;  ///< the props to prepare
    eng::AssetPtr<eng::Prefab> boxTemplate;               ///< the box every prepared prop turns into

    /// Adds an ObjectThrowing (with boxTemplate) to each listed prop that has none; props that
    /// already have one are left alone.
    void AddThrowableClassToThrowables();
};

}  // namespace game

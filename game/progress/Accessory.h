#pragma once
/// Marks an authored accessory model with the id of its accessory record. Nothing reads it at
/// run time; it lets the data checks match models to the accessories catalogue.
#include <string>

#include "engine/core/Component.h"

namespace game {

class Accessory : public eng::Component {
public:
    std::string uniqueID;  ///< equals the uniqueID of the accessory's record
};

}  // namespace game

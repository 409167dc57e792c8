#pragma once
/// Data checks of `tumble validate`: every catalogue item has its resources.
///   a character: its icon ("Shop/Icons/" + id) and its shop model ("Shop/Characters/" + id)
///   an accessory: its icon, and its model made for every character of the characters
///                 catalogue ("Accessories/" + character + "/" + id)
/// Each missing one is a problem on the item's record ("$.accessories[3]: ...").
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/DataAsset.h"
#include "engine/data/DataProblem.h"

namespace game {

/// The checks of a characters and an accessories catalogue file (`doc`, shown as `file`).
void CheckCharacterResources(const nlohmann::ordered_json& doc, const std::string& file, eng::DataProblems& out,
                             const eng::DataCheckContext& context);
void CheckAccessoryResources(const nlohmann::ordered_json& doc, const std::string& file, eng::DataProblems& out,
                             const eng::DataCheckContext& context);
/// Registers both with the validator (once).
void RegisterShopResourceChecks();

}  // namespace game

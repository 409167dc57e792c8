#pragma once
/// The project's tag and layer table, `assets/layers.json`:
///     {"tags": ["Player", "Prop", ...], "layers": {"8": "Ground", "9": "Player_1", ...}}
/// Loading adds the tags to Tags and names the layers in Layers (the built-in names stay unless
/// the file renames their number).
#include <filesystem>
#include <string>

#include "engine/data/DataProblem.h"

namespace eng {

/// Applies the table in `file`; false if the file cannot be read or parsed (nothing applied).
/// A missing file is not a problem when `optional` is set.
bool LoadTagsAndLayers(const std::filesystem::path& file, DataProblems& problems, const std::string& displayName = {},
                       bool optional = true);

}  // namespace eng

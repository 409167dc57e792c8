#pragma once
/// `tumble validate`'s checks of the localisation tables, as a whole folder:
/// - every table under localisation/ parses, names its `language` as its file name and has a
///   two-letter `code`; English.json exists;
/// - every other language has each English term (a missing one is named with the language)
///   and no term English lacks; no text is empty;
/// - every code point of every text has a glyph in the labels' default font;
/// - every LocalizedText term of a scene or template is an English term.
#include <filesystem>

#include "engine/data/DataProblem.h"

namespace eng {

/// Runs the checks on the assets folder `assetsDir`, adding each fault to `out`.
void CheckLocalisation(const std::filesystem::path& assetsDir, DataProblems& out);

}  // namespace eng

#pragma once
/// `tumble validate [DIR]`: checks every authored data file under an assets folder and prints
/// each problem as `file: JSON path: message`.
///
/// What is checked, by place (paths relative to the folder):
///   build.json                 the build order: names with a scene file, no repeats
///   layers.json                the tag and layer table (applied before the rest is checked)
///   scenes/**.json             scenes: JSON syntax, known components and fields, value types,
///                              references that resolve, tags and layers that exist,
///                              templates and resource paths that exist, and the checks of a
///                              scene as a whole (AddValidatorSceneCheck)
///   resources/**.prefab.json   templates, as scenes
///   resources/**.asset.json    data assets (catalogues): a registered type and its fields,
///                              then the type's own checks (AddDataAssetCheck)
///   other resources/**.json    read by the loader registered for the extension (materials,
///                              meshes), exactly as the game reads them
///   any other *.json           JSON syntax, plus the checks registered for its folder
///                              (AddValidatorCheck)
///   the folder as a whole      the checks that compare files (AddValidatorFolderCheck, e.g.
///                              every language table against the English one)
/// Resource paths resolve under DIR/resources, then Application::generatedPath()/resources.
/// Components, records and loaders must be registered before the call.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/DataProblem.h"

namespace eng {

class GameObject;

/// Checks `assetsDir`, prints every problem to `out`, then one summary line. Returns 1 if
/// there was any problem, else 0.
int RunValidate(const std::filesystem::path& assetsDir, std::ostream& out);

/// The problems RunValidate would print, without printing them.
DataProblems ValidateAssets(const std::filesystem::path& assetsDir);

/// A check of every parsed JSON file under `folder` (relative to the assets folder, e.g.
/// "localisation"); `file` is the name to put in problems.
using ValidatorCheck = std::function<void(const std::string& file, const nlohmann::ordered_json& doc, DataProblems& out)>;
void AddValidatorCheck(std::string folder, ValidatorCheck check);

/// A fault that a check of built objects found: the component type it concerns (its entry is
/// named in the JSON path when the file has one) and what is wrong.
struct ObjectFault {
    std::string component;
    std::string message;
};
/// A check of every object of every scene and template, run on the objects as a load builds
/// them (fields set, references resolved, nothing woken): for the faults one value alone does
/// not show (a key door needing no key, an event call to an operation its target lacks).
using ValidatorObjectCheck = std::function<void(GameObject& object, std::vector<ObjectFault>& out)>;
void AddValidatorObjectCheck(ValidatorObjectCheck check);

/// A check of a scene as a whole (not of a template), run on its top-level objects as a load
/// builds them: for the faults no single object shows (a level that lacks a kind of object).
/// Its faults are put on the file as a whole.
using ValidatorSceneCheck = std::function<void(const std::vector<GameObject*>& roots, std::vector<ObjectFault>& out)>;
void AddValidatorSceneCheck(ValidatorSceneCheck check);

/// A check of the assets folder as a whole, run once after every file was checked: for faults
/// between files (a term one language table has and another lacks).
using ValidatorFolderCheck = std::function<void(const std::filesystem::path& assetsDir, DataProblems& out)>;
void AddValidatorFolderCheck(ValidatorFolderCheck check);

}  // namespace eng

#pragma once
/// Set-up of the data module: the template loader (".prefab.json") and the components this
/// module defines. Idempotent; Resources and SceneManager call it on first use, and programs
/// call it at start-up with the other modules' Register...Types().
namespace eng {

void RegisterDataTypes();

}  // namespace eng

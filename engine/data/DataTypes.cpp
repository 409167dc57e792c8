/*
 * Registers the prefab loader and the SmokeProbe component with its fields, once per process.
 */
#include "engine/data/DataTypes.h"

#include "engine/data/Prefab.h"
#include "engine/data/Reflect.h"
#include "engine/data/Resources.h"
#include "engine/data/SmokeProbe.h"

namespace eng {

void RegisterDataTypes() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a call that comes back in during registration returns at once
    // instead of recursing.
    done = true;
    Resources::RegisterLoader<Prefab>({".prefab.json"}, &LoadPrefabFile);
    // The quoted names are the keys that FieldReader matches in data files; after renaming one,
    // files with the old key get an unknown-field problem.
    RegisterComponent<SmokeProbe>("SmokeProbe")
        .Field("label", &SmokeProbe::label)
        .Field("partner", &SmokeProbe::partner)
        .Field("spawnTemplate", &SmokeProbe::spawnTemplate)
        .Field("spawnCount", &SmokeProbe::spawnCount)
        .Field("spacing", &SmokeProbe::spacing)
        .Field("spin", &SmokeProbe::spin)
        .Field("reportEveryFrames", &SmokeProbe::reportEveryFrames);
}

}  // namespace eng

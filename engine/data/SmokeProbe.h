#pragma once
/// A small component for the headless smoke scene: it proves that a scene loaded from a file
/// came up with its fields, references and templates, and that frames run. On Start it copies
/// `spawnTemplate` `spawnCount` times under itself and logs one line; it turns at `spin`.
#include <string>

#include "engine/core/Component.h"
#include "engine/data/Prefab.h"
#include "engine/math/Vector3.h"

namespace eng {

class SmokeProbe : public Component {
public:
    std::string label = "smoke";          ///< shown in the log lines
    Handle<GameObject> partner;            ///< another object of the scene, named in the start line
    AssetPtr<Prefab> spawnTemplate;        ///< copied on Start
    int spawnCount = 0;                    ///< copies made on Start
    Vector3 spacing = Vector3(1, 0, 0);    ///< metres between copies
    Vector3 spin = Vector3(0, 0, 0);       ///< degrees per second about the local axes
    int reportEveryFrames = 0;             ///< frames between "running" lines, 0 for none

    void Start() override;
    void Update() override;

private:
    int frames_ = 0;
};

}  // namespace eng

#include "engine/data/SmokeProbe.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

void SmokeProbe::Start() {
    int made = 0;
    if (spawnTemplate) {
        for (int i = 0; i < spawnCount; ++i) {
            GameObject* copy = InstantiatePrefab(*spawnTemplate, transform());
            if (!copy) break;
            copy->transform()->SetLocalPosition(spacing * static_cast<float>(i + 1));
            ++made;
        }
    }
    size_t objects = gameObject()->scene() ? gameObject()->scene()->ObjectCount() : 0;
    auto sceneName = [](const GameObject* g) { return g && g->scene() ? g->scene()->name() : std::string(); };
    // The partner's scene shows where a reference points: a template's own objects live in
    // a scene of their own, so a copy whose reference was not redirected would name it.
    Log::Infof("SMOKE {}: started in scene '{}' with {} objects, partner '{}' in scene '{}', {} copies of '{}'", label,
               sceneName(gameObject()), objects, partner ? partner->name() : std::string("none"), sceneName(partner.Get()),
               made, spawnTemplate ? spawnTemplate->path : std::string("none"));
}

void SmokeProbe::Update() {
    transform()->Rotate(spin * Time::DeltaTime(), Space::Self);
    ++frames_;
    if (reportEveryFrames > 0 && frames_ % reportEveryFrames == 0) Log::Infof("SMOKE {}: frame {}", label, frames_);
}

}  // namespace eng

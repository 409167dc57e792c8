/*
 * Polls the save state every frame and acts only when it differs from shown_, so logging and
 * canvas work happen once per change. The first failure builds the banner, and later changes
 * switch that same canvas on or off.
 */
#include "game/ui/SaveWarning.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/progress/PlayerData.h"

namespace game {

void SaveWarning::Update() {
    // Without a PlayerData instance nothing counts as failing, and the short circuit skips the
    // second call.
    const bool failing = PlayerData::Instance() && !PlayerData::IsSavedToDisk();
    if (failing == shown_) return;
    shown_ = failing;
    eng::Log::Info(failing ? "Progress cannot be saved: the warning is on screen"
                           : "Progress is saved again: the warning is gone");
    // Built only when the handle gives no object, so repeated failures reuse one canvas.
    if (failing && !canvas_.Get()) {
        eng::GameObject* canvas = eng::UiFactory::CreateCanvas("Save Warning Canvas", {720, 1280});
        canvas->GetComponent<eng::Canvas>()->sortingOrder = kSortingOrder;
        eng::DontDestroyOnLoad(canvas);
        eng::Image* band = eng::UiFactory::CreatePanel("Save Warning", canvas->transform(), {0.03f, 0.885f},
                                                       {0.97f, 0.955f}, eng::Color::FromBytes(178, 34, 34));
        band->raycastTarget = false;  // a warning, not a wall: taps go through to the game
        eng::Text* text = eng::UiFactory::CreateText("Save Warning Text", band->transform(), "", 30.0f,
                                                     eng::Color::White(), {600, 80});
        text->raycastTarget = false;
        auto* rt = text->gameObject()->GetComponent<eng::RectTransform>();
        eng::UiFactory::Place(rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0});
        text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(kTerm);
        canvas_ = eng::Handle<eng::GameObject>(canvas);
    }
    if (eng::GameObject* canvas = canvas_.Get()) canvas->SetActive(failing);
}

// The canvas is an object of its own that survives scene loads, so without this it would outlive
// the component.
void SaveWarning::OnDestroy() {
    if (eng::GameObject* canvas = canvas_.Get()) eng::Object::Destroy(canvas);
}

bool SaveWarning::IsShown() const {
    eng::GameObject* canvas = canvas_.Get();
    return shown_ && canvas && canvas->activeSelf();
}

}  // namespace game

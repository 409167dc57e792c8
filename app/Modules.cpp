#include "app/Modules.h"

#include "app/PhysicsOverlay.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/services/offline/OfflineServices.h"
#include "engine/services/offline/view/LocalAdView.h"
#include "engine/ui/FrameTimeReadout.h"
#include "engine/ui/gl/UiOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ServiceBridges.h"
#include "game/level/PropsManager.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelLoader.h"
#include "game/registry/GameTypes.h"
#include "game/ragdoll/APRController.h"
#include "game/shop/ShopManager.h"
#include "game/ui/UIManager.h"

namespace app {

void ConnectModules() {
    game::RegisterAllTypes();
    static bool bridged = false;
    if (!bridged) {
        bridged = true;
        game::InstallServiceBridges();
        // The level loader moves on when a level's last prop is delivered.
        game::LevelLoader::SetAllItemsDepositedEvent(&game::PropsManager::OnAllItemsDeposited);
    }
}

Systems::Systems(eng::Runtime& runtime, bool headless, std::string* error, bool unpaced) : runtime_(runtime) {
    if (!headless) {
        // The window polls input first in each frame, the renderer draws after LateUpdate.
        eng::WindowSettings settings;
        // A player's window keeps its size and full-screen state; a screenshot run takes the
        // display's own shape every time.
        settings.remember = !unpaced;
        if (unpaced) {
            settings.vsync = false;
            settings.maxFps = 0;
        }
        std::unique_ptr<eng::Window> window = eng::Window::Open(settings, error);
        if (!window) {
            ok_ = false;
            return;
        }
        runtime.AddSystem(window.get());
        // The colliders of the F3 overlay go in before the renderer draws the frame's lines.
        auto overlay = std::make_unique<PhysicsOverlay>();
        runtime.AddSystem(overlay.get());
        owned_.push_back(std::move(overlay));
        auto render = std::make_unique<eng::RenderSystem>(window.get());
        runtime.AddSystem(render.get());
        renderer_ = render.get();
        ui_ = eng::UiOverlay::Attach(*render);
        eng::FrameTimeReadout::Create();  // F2 shows it
        owned_.push_back(std::move(window));
        owned_.push_back(std::move(render));
    }
    owned_.push_back(std::make_unique<eng::PhysicsWorld>(runtime));
    // The offline ad network, analytics, attribution and app services; headless runs finish
    // their background work within the frame that started it.
    owned_.push_back(std::make_unique<eng::OfflineServices>(runtime));
    // The ad network's overlay and banner, above every screen (canvas elements when headless).
    eng::LocalAdView::Create();
    auto audio = std::make_unique<eng::AudioSystem>(headless ? eng::AudioBackendKind::Null : eng::AudioBackendKind::Sdl);
    runtime.AddSystem(audio.get());
    owned_.push_back(std::move(audio));
}

Systems::~Systems() {
    ui_.reset();  // before the renderer it draws with
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
        runtime_.RemoveSystem(it->get());
        it->reset();
    }
}

}  // namespace app

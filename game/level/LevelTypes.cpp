/*
 * Describes the level components to the engine in two passes: first each component type with the
 * fields that data can fill, then the methods that buttons can call by name. Each string is paired
 * with a member pointer, so renaming a C++ member leaves the registered name unchanged unless the
 * string is edited too.
 */
#include "game/level/LevelTypes.h"

#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "game/level/CharacterSpawner.h"
#include "game/level/DeathTrigger.h"
#include "game/level/Deposit.h"
#include "game/level/DepositPoint.h"
#include "game/level/FloorTrigger.h"
#include "game/level/HouseFloorSystem.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/level/Timer.h"
#include "game/level/TruckController1.h"

namespace game {

void RegisterLevelTypes() {
    // The flag is set before the registrations, so a second call, even one made while the first is
    // still running, registers nothing twice.
    static bool done = false;
    if (done) return;
    done = true;
    // currentTime needs no entry, because Start overwrites it with startingTime.
    eng::RegisterComponent<Timer>("Timer")
        .Field("startingTime", &Timer::startingTime)
        .Field("countdownText", &Timer::countdownText);
    eng::RegisterComponent<PropsManager>("PropsManager")
        .Field("propsDepositedText", &PropsManager::propsDepositedText)
        .Field("totalPropsToDepositText", &PropsManager::totalPropsToDepositText);
    // CurrentLevel, CoinsForCompletingLevel and PercentageGainedForNextItemToUnlock are not
    // listed: LevelManager::Start fills them from GameManager.
    eng::RegisterComponent<LevelManager>("LevelManager")
        .Field("truckController1", &LevelManager::truckController1)
        .Field("propsManager", &LevelManager::propsManager)
        .Field("UIManager", &LevelManager::UIManager)
        .Field("WinParticles", &LevelManager::WinParticles);
    eng::RegisterComponent<DepositPoint>("DepositPoint")
        .Field("propsManager", &DepositPoint::propsManager)
        .Field("fadeTimeMultiplier", &DepositPoint::fadeTimeMultiplier);
    eng::RegisterComponent<Deposit>("Deposit")
        .Field("TruckCargo", &Deposit::TruckCargo)
        .Field("targetScale", &Deposit::targetScale)
        .Field("timeToScale", &Deposit::timeToScale);
    eng::RegisterComponent<CharacterSpawner>("CharacterSpawner")
        .Field("deathPlaneMinHeight", &CharacterSpawner::deathPlaneMinHeight)
        .Field("deathPlaneMaxHeight", &CharacterSpawner::deathPlaneMaxHeight)
        .Field("fallbackCharacterId", &CharacterSpawner::fallbackCharacterId);
    eng::RegisterComponent<DeathTrigger>("DeathTrigger");
    // floors and currentFloor are not listed: Start rebuilds the list from these four slots and
    // resets the floor to 1.
    eng::RegisterComponent<HouseFloorSystem>("HouseFloorSystem")
        .Field("ShowFloorsBellowCurrentFloor", &HouseFloorSystem::ShowFloorsBellowCurrentFloor)
        .Field("Floor1", &HouseFloorSystem::Floor1)
        .Field("Floor2", &HouseFloorSystem::Floor2)
        .Field("Floor3", &HouseFloorSystem::Floor3)
        .Field("Floor4", &HouseFloorSystem::Floor4);
    // floorSystem may stay empty in the data, as Start then searches the scene for one.
    eng::RegisterComponent<FloorTrigger>("FloorTrigger")
        .Field("floorSystem", &FloorTrigger::floorSystem)
        .Field("floor", &FloorTrigger::floor);
    // The first two EntryWaypoints must be set, or the truck stays parked where it was placed.
    // With testExit set in the data, the truck starts its departure on its first update.
    eng::RegisterComponent<TruckController1>("TruckController1")
        .Field("Speed", &TruckController1::Speed)
        .Field("EntryWaypoints", &TruckController1::EntryWaypoints)
        .Field("ExitWaypoints", &TruckController1::ExitWaypoints)
        .Field("BackUpPoint", &TruckController1::BackUpPoint)
        .Field("cameraController", &TruckController1::cameraController)
        .Field("MainCamera_", &TruckController1::MainCamera_)
        .Field("testExit", &TruckController1::testExit);
    eng::RegisterComponent<TruckController>("TruckController")
        .Field("truckSmokeVFX", &TruckController::truckSmokeVFX);

    eng::UiEvents::RegisterOperation<LevelManager>("SkipLevel", &LevelManager::SkipLevel);
    // SetFloorActive takes the floor number, so its binding has to supply an int; SkipLevel and
    // ExitLevel take no argument.
    eng::UiEvents::RegisterOperation<HouseFloorSystem>("SetFloorActive", &HouseFloorSystem::SetFloorActive);
    eng::UiEvents::RegisterOperation<TruckController1>("ExitLevel", &TruckController1::ExitLevel);
    eng::UiEvents::RegisterOperation<TruckController>("ChangeCameras", &TruckController::ChangeCameras);
}

}  // namespace game

/*
 * Spawns the level's character and then watches heights. Awake gathers the spawn point and the
 * props, Start spawns and afterwards looks up the mover by tag, and Update compares both mover and
 * props with the height band. A mover outside it is brought back by a delayed call, a prop at
 * once.
 */
#include "game/level/CharacterSpawner.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/PropsManager.h"
#include "game/progress/GameManager.h"
#include "game/ragdoll/UIButtonThrown.h"

namespace game {

void CharacterSpawner::Awake() {
    if (eng::GameObject* spawn = eng::GameObject::FindWithTag("SpawnPoint")) SpawnPoint = spawn->transform();
    Boxes.clear();
    BoxesStartPositions.clear();
    BoxesPhysics.clear();
    // The three lists run in parallel: one index means the same prop in each, so a prop without a
    // rigid body still gets an entry. Props that appear later are not watched.
    for (eng::GameObject* prop : eng::GameObject::FindGameObjectsWithTag(PropsManager::kPropTag)) {
        Boxes.emplace_back(prop);
        BoxesStartPositions.push_back(prop->transform()->position());
        BoxesPhysics.emplace_back(prop->GetComponent<eng::Rigidbody>());
    }
    uIButtonThrown = eng::FindObjectOfType<UIButtonThrown>();
}

void CharacterSpawner::Start() {
    if (!SpawnPoint) {
        eng::Log::Error(kNoSpawnPoint);
        SpawnPoint = transform();
    }
    SpawnCharacter(SpawnPoint->position());
    if (eng::GameObject* player = eng::GameObject::FindWithTag("Player"))
        Player = player->transform();
    else
        eng::Log::Error("CharacterSpawner: no object tagged \"Player\" after spawning; falls cannot be caught");
}

void CharacterSpawner::SpawnCharacter(eng::Vector3 at) {
    GameManager* gm = GameManager::Instance();
    std::string id;
    // When a GameManager exists, its equipped character is the only choice. The character chosen
    // for the run and then fallbackCharacterId are tried only without one.
    if (gm && gm->CurrentCharacter) {
        id = gm->CurrentCharacter->uniqueID;
    } else if (gm) {
        eng::Log::Error("CharacterSpawner: no equipped character to spawn");
        return;
    } else if (!GameManager::CharacterForRun().empty()) {
        id = GameManager::CharacterForRun();
    } else if (!fallbackCharacterId.empty()) {
        id = fallbackCharacterId;
    } else {
        eng::Log::Error("CharacterSpawner: no GameManager; no character to spawn");
        return;
    }
    // The resource layer refuses an id that would leave the resource root.
    const std::string path = std::string(kCharacterFolder) + id;
    eng::AssetPtr<eng::Prefab> prefab = eng::Resources::Load<eng::Prefab>(path);
    if (!prefab) {
        eng::Log::Errorf("CharacterSpawner: no character template at \"{}\"", path);
        return;
    }
    eng::Log::Infof("CharacterSpawner: spawning {}", id);
    eng::InstantiatePrefab(*prefab, at, eng::Quaternion::Identity());
}

void CharacterSpawner::Update() {
    // The flag keeps one fall from scheduling a respawn in every frame of the delay. The limits
    // themselves count as inside: with the defaults, -10 is in the band and -10.5 is out.
    if (eng::Transform* player = Player.Get(); player && !respawning && OutOfBand(player->position().y)) {
        Invoke(&CharacterSpawner::reSpawn, kRespawnDelay);
        respawning = true;
    }
    for (size_t i = 0; i < Boxes.size(); ++i) {
        eng::GameObject* prop = Boxes[i].Get();
        if (prop && OutOfBand(prop->transform()->position().y)) returnBox(static_cast<int>(i));
    }
}

void CharacterSpawner::returnBox(int index) {
    if (index < 0 || static_cast<size_t>(index) >= Boxes.size()) return;
    eng::GameObject* prop = Boxes[static_cast<size_t>(index)].Get();
    if (!prop) return;
    // The throw comes before the move and the velocity reset, so speed from the throw or the fall
    // does not stay with the returned prop.
    if (UIButtonThrown* button = uIButtonThrown.Get()) button->ThrowObject();
    prop->transform()->SetPosition(BoxesStartPositions[static_cast<size_t>(index)]);
    if (eng::Rigidbody* body = BoxesPhysics[static_cast<size_t>(index)].Get()) body->SetVelocity(eng::Vector3::Zero());
}

void CharacterSpawner::reSpawn() {
    if (eng::Transform* player = Player.Get(); player && SpawnPoint)
        player->SetPosition(SpawnPoint->position());
    // Cleared even if the mover or the spawn point is gone; otherwise no later fall would schedule
    // a respawn.
    respawning = false;
}

}  // namespace game

/*
 * Runs a burst of coin particles that fly to the player and turn into money. Start sizes and plays
 * the burst; LateUpdate then waits out a delay before CheckCoins pulls in nearby coins, and
 * Collect pays out those that arrive. CheckCoins copies the live particles into particles_, edits
 * that buffer and writes it back, so changes made to the buffer show only after SetParticles.
 */
#include "game/shop/CoinParticleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/shop/LootManager.h"
#include "game/audio/SoundManager.h"

namespace game {

void CoinParticleController::Awake() { lootManager_ = eng::Handle<LootManager>(LootManager::Instance()); }

void CoinParticleController::Start() {
    // Set up here rather than at creation: whoever made the burst may still set the count
    // between making it and its first frame.
    if (eng::ParticleSystem* ps = coinParticles.Get()) {
        ps->main.startSize = CoinSize;
        ps->main.maxParticles = MaxParticleCount;
        ps->main.simulationSpace = eng::ParticleSystemSimulationSpace::Local;
        // The clamp matters because a negative count cast to size_t would become an enormous size;
        // -1 reserves 0 instead.
        particles_.reserve(static_cast<size_t>(std::max(0, MaxParticleCount)));
        PlayerDistance.assign(static_cast<size_t>(std::max(0, MaxParticleCount)), 0.0f);
        ps->Clear();
        ps->Play();
    }
    if (!Player) Player = eng::Handle<eng::GameObject>(eng::GameObject::FindWithTag(kPlayerTag));
}

void CoinParticleController::LateUpdate() {
    // Retried each frame while the handle is empty, so a player that appears after Start is still
    // found.
    if (!Player) Player = eng::Handle<eng::GameObject>(eng::GameObject::FindWithTag(kPlayerTag));
    eng::GameObject* player = Player.Get();
    // Counts before the player check, so time without a player also uses up the delay. Nothing
    // here resets it: once past CollectDelay, coins are checked every frame.
    currentCollectCount += eng::Time::DeltaTime();
    if (!player) return;
    const eng::Vector3 playerPosition = player->transform()->position();
    if (currentCollectCount > CollectDelay) CheckCoins(playerPosition);
    if (eng::ParticleSystem* fx = collectionEffect.Get())
        fx->transform()->SetPosition(playerPosition + CollectionEffectOffset);
}

void CoinParticleController::CheckCoins(eng::Vector3 playerPosition) {
    eng::ParticleSystem* ps = coinParticles.Get();
    if (!ps) return;
    ps->GetParticles(particles_);
    moved = false;
    const eng::Vector3 origin = ps->transform()->position();
    const float dt = eng::Time::DeltaTime();
    if (PlayerDistance.size() < particles_.size()) PlayerDistance.resize(particles_.size(), 0.0f);
    for (size_t i = 0; i < particles_.size();) {
        eng::Particle& p = particles_[i];
        // Particles are simulated in local space, so the system's position is added before
        // comparing with the player; a coin at x = 2 in a system at x = 10 is at x = 12.
        eng::Vector3 world = p.position + origin;
        float distance = eng::Vector3::Distance(world, playerPosition);
        PlayerDistance[i] = distance;
        if (distance < AttractionRange) {
            eng::Vector3 toPlayer = (playerPosition - world).Normalized();
            p.position = p.position + toPlayer * (dt * AttractionSpeed);
            moved = true;
            // Measured again after the step, so a coin can be collected in the same frame that
            // brings it within range.
            if (eng::Vector3::Distance(p.position + origin, playerPosition) < CollectRange) {
                Collect(particles_, i, playerPosition);
                continue;  // the buffer shrank: the next coin now sits at index i
            }
        }
        ++i;
    }
    ps->SetParticles(particles_);
}

void CoinParticleController::Collect(std::vector<eng::Particle>& buffer, size_t index, eng::Vector3 playerPosition) {
    if (eng::ParticleSystem* fx = collectionEffect.Get()) {
        fx->transform()->SetPosition(playerPosition + CollectionEffectOffset);
        fx->Play();
    }
    // Later coins shift down one place: erasing index 1 of A, B, C leaves C at 1, which is why the
    // caller must not advance.
    buffer.erase(buffer.begin() + static_cast<std::ptrdiff_t>(index));
    if (eng::ParticleSystem* ps = coinParticles.Get()) ps->SetParticles(buffer);
    if (!lootManager_) lootManager_ = eng::Handle<LootManager>(LootManager::Instance());
    LootManager* loot = lootManager_.Get();
    if (!loot) {
        eng::Log::Error("NO LOOT MANAGER FOUND");
        return;
    }
    ++collected_;
    loot->LootCollected(LootType::Money, 1);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySound(Sound::UICoin);
}

}  // namespace game

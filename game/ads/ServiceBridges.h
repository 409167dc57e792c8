#pragma once
/// Connects seams that other subsystems declared towards the outside SDKs: the coin economy's
/// resource events (game/shop's ResourceEventSink) go to the product analytics SDK installed
/// in eng::Services. The program calls InstallServiceBridges() once at start-up.
namespace game {

void InstallServiceBridges();

}  // namespace game

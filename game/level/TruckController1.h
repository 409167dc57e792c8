#pragma once
/// Drives the level's truck: at level start it drives in along the entry waypoints with the
/// camera following, backs into its parking place (its authored pose) while the camera glides
/// back to where it started and is handed to the camera's own controller, and on ExitLevel()
/// drives off along the exit waypoints with the camera following again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class TruckController1 : public eng::Component {
public:
    bool Enter = false;                     ///< arriving (true from start until the exit begins)
    bool DirectionForwardBackward = false;  ///< backing into the parking place
    bool testExit = false;                  ///< set by hand or a scene event to start the exit
    float Speed = 1.0f;                     ///< 0..2, multiplier of every movement and camera turn
    std::vector<eng::Handle<eng::Transform>> EntryWaypoints;  ///< arrival path, at least two
    std::vector<eng::Handle<eng::Transform>> ExitWaypoints;   ///< departure path; rotations are headings
    int32_t CurrentWaypoint = 0;
    eng::Handle<eng::Transform> BackUpPoint;  ///< back-up starts inside |localScale| of it
    eng::Vector3 endPos;
    eng::Quaternion endRotation;
    /// The camera's own controller (a CameraController or the follow camera), paused while
    /// the truck flies the camera and started again once the camera is back.
    eng::Handle<eng::Component> cameraController;
    eng::Handle<eng::Transform> MainCamera_;  ///< the camera that follows the truck (main camera if empty)
    eng::Vector3 cameraEntryPosition;
    eng::Quaternion cameratEntryRotatation;

    /// Starts the departure.
    void ExitLevel();
    /// True while the truck flies the camera: from level start until the camera is back with
    /// its own controller (at once when the player steers), and again from the departure on.
    /// The player cannot steer by sight meanwhile, so the countdown holds.
    bool HoldsCamera() const { return !cameraHandedBack_; }
    /// authored: drive off when the props counter says the last prop is delivered
    /// (PropsManager::OnAllItemsDeposited), before the win screen opens; off leaves the
    /// departure to ExitLevel()
    bool driveOffWhenLevelWon = true;

    void OnEnable() override;
    void OnDisable() override;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    float Step() const;
    void CameraFollow(float t);
    void ReturnCamera(float t);
    bool ControllerRunning() const;

    bool cameraHandedBack_ = false;
    bool steeredOff_ = false;  ///< the player's steering took the camera back during the arrival
};

/// Companion on a truck that announces that it is in place.
class TruckController : public eng::Component {
public:
    static eng::Event OnTruckReady;  ///< raised by ChangeCameras
    eng::Handle<eng::GameObject> truckSmokeVFX;
    /// Raises OnTruckReady (nothing happens without listeners).
    void ChangeCameras() { OnTruckReady.Raise(); }
    void TruckSmoke() {}
};

}  // namespace game

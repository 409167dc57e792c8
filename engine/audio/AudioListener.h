#pragma once
/// The ears of the scene: positional sources are attenuated and panned relative to the
/// listener on the main camera (the object tagged "MainCamera"), or else the first enabled one.
#include <vector>

#include "engine/audio/SpatialMix.h"
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;

    /// The listener in use: the one on the "MainCamera" object if enabled, else the first
    /// enabled listener, else nullptr.
    static AudioListener* Main();
    /// The pose of Main(); false when there is none.
    static bool MainPose(ListenerPose& pose);

private:
    static std::vector<AudioListener*>& Enabled();
};

}  // namespace eng

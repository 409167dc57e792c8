#pragma once
/// The seam between a throwable prop and the animated carrier that carries props with two
/// hands (LarkspinCharacterController): the prop tells the carrier when it is thrown or
/// dropped. The carrier component derives from this interface next to eng::Component; a prop
/// finds the scene's first one when it starts.
namespace eng {
class Component;
}

namespace game {

class PropCarrier {
public:
    virtual ~PropCarrier() = default;
    /// 0: play the throw animation; 1: release without it.
    virtual void Throw(int flag) = 0;

    /// The first live component of the loaded scenes implementing this interface, or nullptr.
    static eng::Component* FindInScene();
};

}  // namespace game

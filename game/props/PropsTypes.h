#pragma once
/// Registers the throwable props' components (ObjectThrowing, ObjectThrowingManager, the throw
/// button, movement dust and its follower) with the data layer and the throw button's
/// operations with the canvas events. Safe to call more than once.
namespace game {
void RegisterPropsTypes();
}

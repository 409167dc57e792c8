#pragma once
/// The one registration of every component type, record, enum and loader of the engine and the
/// game, so that any shipped scene or template can be read. The program, the tools, the tests
/// and the benches that load shipped data all call it; a new module adds its own Register
/// function to the list in GameTypes.cpp and nowhere else. Idempotent.

namespace game {

void RegisterAllTypes();

}  // namespace game

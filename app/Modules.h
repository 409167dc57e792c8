#pragma once
/// Everything the program plugs together: the authored types of every module and the engine
/// systems of a run.
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace app {

/// Registers the components, records, enums and loaders of every module (idempotent).
void RegisterAllTypes();

/// The engine systems of one run (physics, audio; rendering when windowed). They are removed
/// from the runtime and destroyed before it.
class Systems {
public:
    Systems(eng::Runtime& runtime, bool headless);
    ~Systems();
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

private:
    eng::Runtime& runtime_;
    std::vector<std::unique_ptr<eng::EngineSystem>> owned_;
};

}  // namespace app

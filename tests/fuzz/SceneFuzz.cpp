// The scene reader and builder, as a load runs them: any bytes are refused with problems, or
// built into objects under the staging holder (every problem saying where and what), then discarded.
#include <cstdint>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::Runtime* runtime = [] {
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        app::ConnectModules();
        return new eng::Runtime();  // kept for the whole run, as the program keeps its own
    }();
    (void)runtime;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::DataProblems problems;
    auto file = eng::SceneFile::Parse(text, eng::DataFileKind::Scene, "fuzz.json", problems);
    if (!file) {
        FUZZ_CHECK(!problems.empty(), "a refused scene says why");
        return 0;
    }
    eng::Scene scratch("[fuzz]");
    eng::StagedObjects staged = eng::SceneLoader::Build(*file, scratch, problems);
    for (const eng::DataProblem& p : problems.all())
        FUZZ_CHECK(!p.file.empty() && !p.where.empty() && !p.message.empty(), "every problem says where and what");
    if (staged.ok) staged.Discard();
    return 0;
}

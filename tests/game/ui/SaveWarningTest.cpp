// The banner that says progress cannot be saved: on screen while the last write failed, with
// the localised text, and gone once a save reaches the disk again.
#include "game/ui/SaveWarning.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace game {
namespace {

TEST(SaveWarning, ShowsWhileSavesFailAndGoesOnceOneIsWritten) {
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(1.0 / 60));
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues;
    eng::Log::Capture log;
    catalogues.Install();
    PlayerData::Create();
    auto* warning = eng::GameObject::Create("Game Manager")->AddComponent<SaveWarning>();
    runtime.Frame();
    EXPECT_FALSE(warning->IsShown());
    EXPECT_EQ(eng::GameObject::Find("Save Warning Canvas"), nullptr);  // made only when needed

    PlayerData::SetWriteFunction([](const std::filesystem::path&, const std::string&, std::string* error) {
        *error = "No space left on device";
        return false;
    });
    PlayerData::Instance()->Save();
    runtime.Frame();
    EXPECT_TRUE(warning->IsShown());
    eng::GameObject* text = eng::GameObject::Find("Save Warning Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<eng::LocalizedText>()->Term(), SaveWarning::kTerm);
    EXPECT_TRUE(log.Contains("Progress cannot be saved: the warning is on screen"));

    PlayerData::SetWriteFunction(nullptr);
    PlayerData::Instance()->Save();
    runtime.Frame();
    EXPECT_FALSE(warning->IsShown());
    EXPECT_TRUE(log.Contains("Progress is saved again: the warning is gone"));
}

}  // namespace
}  // namespace game

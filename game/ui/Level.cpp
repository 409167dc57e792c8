/*
 * Writes a level record into the button's image and texts, keeping a copy so that a language
 * change can run Setup again. LevelElement passes the list's records on to the Level beside it.
 */
#include "game/ui/Level.h"

#include <string>

#include "engine/ui/Localization.h"
#include "game/progress/LevelStars.h"

namespace game {

void Level::Setup(const LevelData& level) {
    Data = level;
    eng::Image* img = Button.Get();
    eng::Text* number = LevelNumber.Get();
    eng::Text* label = LevelText.Get();
    if (level.IsUnlocked) {
        if (img) img->sprite = UnlockedButton;
        if (number) number->text = std::to_string(level.LevelNumber);
        if (label) label->text = eng::Localization::Get(kCaptionTerm);
        if (eng::Text* stars = Stars.Get()) stars->text = LevelStars::Row(LevelStars::Best(level.LevelNumber));
    } else {
        if (img) img->sprite = LockedButton;
        // A pooled button may have shown an unlocked level before, so the old texts must go.
        if (number) number->text.clear();
        if (label) label->text.clear();
        if (eng::Text* stars = Stars.Get()) stars->text.clear();
    }
}

void Level::OnEnable() {
    // The handler captures this, so OnDisable has to remove it by the same owner.
    eng::Localization::OnLanguageChanged().Subscribe([this] { Setup(Data); }, this);
}

void Level::OnDisable() { eng::Localization::OnLanguageChanged().UnsubscribeOwner(this); }

LevelData LevelElement::Data() const {
    const Level* l = GetComponent<Level>();
    return l ? l->Data : LevelData{};
}

void LevelElement::SetData(const LevelData& record) {
    if (Level* l = GetComponent<Level>()) l->Setup(record);
}

}  // namespace game

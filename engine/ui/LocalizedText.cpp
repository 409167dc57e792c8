#include "engine/ui/LocalizedText.h"

#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"

namespace eng {

void LocalizedText::SetTerm(std::string newTerm) {
    term = std::move(newTerm);
    Refresh();
}

void LocalizedText::Refresh() {
    shown_ = term;
    hasShown_ = true;
    if (Text* t = GetComponent<Text>()) t->SetText(term.empty() ? std::string() : Localization::Get(term));
}

void LocalizedText::OnEnable() {
    languageToken_ = Localization::OnLanguageChanged().Subscribe([this] { Refresh(); }, this);
    Refresh();
}

void LocalizedText::OnDisable() {
    Localization::OnLanguageChanged().UnsubscribeOwner(this);
    languageToken_ = 0;
}

void LocalizedText::Update() {
    // A term written directly into the field (by a scene or a copy) shows from the next frame.
    if (!hasShown_ || shown_ != term) Refresh();
}

}  // namespace eng

#pragma once
/// Shows the text of a localisation term in the Text on the same object, and again whenever
/// the term or the language changes. An unknown term shows the term itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {

class LocalizedText : public Component {
public:
    std::string term;  ///< the term shown

    /// Changes the term and shows its text at once.
    void SetTerm(std::string newTerm);
    const std::string& Term() const { return term; }
    /// Writes the current term's text into the label now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string shown_;
    bool hasShown_ = false;
    Event::Token languageToken_ = 0;
};

}  // namespace eng

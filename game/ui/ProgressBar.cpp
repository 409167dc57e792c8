#include "game/ui/ProgressBar.h"

#include "engine/ui/Localization.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/NumberFormat.h"

namespace game {

namespace {
template <class T>
T* ChildComponent(eng::Transform* t, const char* name) {
    eng::Transform* c = t->Find(name);
    return c ? c->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void ProgressBar::Awake() {
    bar_ = ChildComponent<eng::Image>(transform(), "Bar");
    // The bar is a filled image by definition: one authored as a plain image would show full
    // whatever the value.
    if (eng::Image* b = bar_.Get(); b && b->type != eng::ImageType::Filled) b->type = eng::ImageType::Filled;
    background_ = ChildComponent<eng::Image>(transform(), "BarBackground");
    text_ = ChildComponent<eng::Text>(transform(), "Text");
    audio_ = GetComponent<eng::AudioSource>();
}

std::string ProgressBar::ShownTitle() const {
    // A title that is a localisation term shows its text; any other shows as written.
    return eng::Localization::Has(Title) ? eng::Localization::Get(Title) : Title;
}

void ProgressBar::Start() {
    if (eng::Text* t = text_.Get()) {
        t->text = ShownTitle();
        t->color = TitleColor;
        if (TitleFont) t->font = TitleFont;
        t->fontSize = static_cast<float>(TitleFontSize);
    }
    if (eng::Image* b = bar_.Get()) b->color = BarColor;
    if (eng::Image* bg = background_.Get()) {
        bg->color = BarBackGroundColor;
        if (BarBackGroundSprite) bg->sprite = BarBackGroundSprite;
    }
    Refresh(barValue);
}

void ProgressBar::SetBarValue(float value) {
    oldValue = barValue;
    barValue = eng::Mathf::Clamp(value, 0.0f, 100.0f);
    Refresh(barValue);
}

float ProgressBar::ShownProgressValue() const {
    const eng::Image* b = bar_.Get();
    return b ? b->fillAmount * 100.0f : 0.0f;
}

void ProgressBar::Refresh(float v) {
    eng::Image* b = bar_.Get();
    // A hidden bar keeps only the value; fill, caption and colour follow at the next refresh.
    if (!b || !b->gameObject()->activeInHierarchy() || !IsActiveAndEnabled()) return;
    const float target = v / 100.0f;
    // One fill at a time: a second one would fight the first over the image.
    if (!(filling_ && target == fillTarget_)) {
        if (filling_) StopCoroutine(fill_);
        fillTarget_ = target;
        filling_ = true;
        fill_ = StartCoroutine(FillAnimation(target));
    }
    if (eng::Text* t = text_.Get()) t->text = ShownTitle() + " " + GeneralNumber(v) + "%";
    b->color = v <= static_cast<float>(Alert) ? BarAlertColor : BarColor;
}

eng::Routine ProgressBar::FillAnimation(float end) {
    // Real time: the bar fills at full speed behind menus that slow the game a hundredfold.
    eng::Handle<eng::Image> bar = bar_;
    if (!bar) co_return;
    float start = bar->fillAmount;
    float t = 0.0f;
    const float seconds = FillSeconds;
    while (t < seconds) {
        if (eng::Image* b = bar.Get()) b->fillAmount = start + (end - start) * t / seconds;
        co_await eng::NextFrame{};
        t += eng::Time::UnscaledDeltaTime();
    }
    if (eng::Image* b = bar.Get()) b->fillAmount = end;
    filling_ = false;
}

void ProgressBar::Update() {
    if (barValue > static_cast<float>(Alert) || eng::Time::TimeSinceStart() <= nextPlay) return;
    nextPlay = eng::Time::TimeSinceStart() + RepeatRate;
    // The bar's own source, whatever the game's sound settings say.
    if (eng::AudioSource* a = audio_.Get(); a && sound) {
        a->clip = sound;
        a->Play();
    }
}

}  // namespace game

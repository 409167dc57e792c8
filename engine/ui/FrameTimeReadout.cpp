/*
 * Builds a hidden text strip on a persistent canvas and, while it is visible, averages frame cost
 * and wall time into one localised line. Creation builds the panel and label before the instance
 * is claimed, so later calls get the finished one. Each update handles the toggle key first, then
 * adds one frame to the running sums, and rewrites the label once enough wall time has gathered.
 */
#include "engine/ui/FrameTimeReadout.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/core/SingleInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace eng {

namespace {

// Searching resumes after the inserted text, so a replacement that contains `what` is not expanded
// again. `what` must not be empty, or the loop would never end.
void ReplaceAll(std::string& s, std::string_view what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

FrameTimeReadout* FrameTimeReadout::Create() {
    if (FrameTimeReadout* r = SingleInstance<FrameTimeReadout>::Get()) return r;
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    GameObject* root = GameObject::Create("Frame Time Readout", &rt->PersistentScene());
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->referenceResolution = {1080, 1920};
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    FrameTimeReadout* readout = root->AddComponent<FrameTimeReadout>();
    readout->Build();
    SingleInstance<FrameTimeReadout>::Claim(readout);
    return readout;
}

void FrameTimeReadout::Build() {
    // A dark strip under light text reads over any scene; neither takes touches.
    Image* panel = UiFactory::CreateImage("Frame Time Panel", transform(), nullptr, Color(0, 0, 0, 0.55f), {100, 100});
    panel->raycastTarget = false;
    // Top left, under the level's top bar (timer, props, coins).
    UiFactory::Place(panel->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {24, -176}, {470, 54});
    Text* label = UiFactory::CreateText("Frame Time Text", panel->transform(), "", 30, Color::White(), {100, 100});
    label->raycastTarget = false;
    label->alignment = TextAnchor::MiddleLeft;
    label->wrap = false;
    label->richText = false;
    label->rectTransform()->Stretch(14, 0, 8, 0);
    label_ = label;
    panel_ = panel->gameObject();
    // Only the child strip is switched off; this component's own object stays active, so Update
    // can still see the toggle key.
    panel_->SetActive(false);
}

bool FrameTimeReadout::IsShown() const { return panel_ && panel_->activeSelf(); }

void FrameTimeReadout::SetShown(bool shown) {
    if (!panel_ || shown == IsShown()) return;
    panel_->SetActive(shown);
    // Hidden frames are not summed, so a part-filled window from before the change must not mix
    // with new frames.
    costSum_ = wallSum_ = 0;
    frames_ = 0;
}

const std::string& FrameTimeReadout::shownText() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    return label_ ? label_->GetText() : none;
}

std::string FrameTimeReadout::Format(double frameMilliseconds, double framesPerSecond) {
    std::string line = Localization::Get(kTerm);
    ReplaceAll(line, "{ms}", fmt::format("{:.1f}", frameMilliseconds));
    ReplaceAll(line, "{fps}", fmt::format("{:.0f}", framesPerSecond));
    return line;
}

void FrameTimeReadout::Update() {
    if (Input::GetKeyDown(kToggleKey)) SetShown(!IsShown());
    if (!IsShown()) return;
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    // The frame before this one is the last one finished; this frame's own cost is not known yet.
    if (rt->frameTimes().count() > 0) {
        costSum_ += rt->frameTimes().last();
        wallSum_ += Time::UnscaledDeltaTime();
        ++frames_;
    }
    if (frames_ == 0 || wallSum_ < kRefreshSeconds) return;
    // Both sums are in seconds: 15 frames costing 0.06 in total over 0.25 of wall time give 4.0 ms
    // and 60 fps.
    label_->SetText(Format(1e3 * costSum_ / frames_, wallSum_ > 0 ? frames_ / wallSum_ : 0.0));
    costSum_ = wallSum_ = 0;
    frames_ = 0;
}

}  // namespace eng

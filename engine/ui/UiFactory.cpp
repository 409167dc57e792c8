/*
 * Assembles GameObject trees for canvas elements and hands back the component a caller is most
 * likely to go on configuring. The work is layered: CreateElement makes and parents the object,
 * CreateImage and CreateText put a graphic on it, and panels, buttons, toggles, scroll views and
 * joysticks are stacked from those. Objects hang under the parent passed in, so a canvas comes
 * first and its elements after. The sprite cache in SpriteAt is the only state this code itself
 * keeps between calls.
 */
#include "engine/ui/UiFactory.h"

#include <map>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {

AssetPtr<Sprite> UiFactory::SpriteAt(const std::string& path) {
    // Remembers misses too, so a missing sprite is reported once and not per element.
    static std::map<std::string, AssetPtr<Sprite>> cache;
    // Entries are never removed, so a path that failed once keeps giving its stored null even if
    // the file turns up later. The map has no lock; call from one thread.
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.emplace(path, Sprite::Load(path)).first;
    return it->second;
}

GameObject* UiFactory::CreateCanvas(std::string name, Vector2 reference) {
    GameObject* g = GameObject::Create(std::move(name));
    g->AddComponent<RectTransform>();
    Canvas* c = g->AddComponent<Canvas>();
    c->referenceResolution = reference;
    return g;
}

// Takes the scene from the parent so that both objects live in the same one; without a parent, a
// null scene is passed and the element stays a root. Anchors and pivot keep RectTransform's
// defaults, so callers that need others set them afterwards.
RectTransform* UiFactory::CreateElement(std::string name, Transform* parent, Vector2 size) {
    GameObject* g = GameObject::Create(std::move(name), parent ? parent->gameObject()->scene() : nullptr);
    if (parent) g->transform()->SetParent(parent, false);
    RectTransform* rt = g->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

void UiFactory::Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                      Vector2 sizeDelta) {
    // Anchors go in first because the two offsets are relative to them. With anchors apart, the
    // size delta adds to the span between them: anchors 0.1 to 0.9 in a parent 1080 wide with
    // delta 0 give 864.
    rt->SetAnchorsAndPivot(anchorMin, anchorMax, pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(anchoredPosition);
}

Image* UiFactory::CreateImage(std::string name, Transform* parent, AssetPtr<Sprite> sprite, Color color, Vector2 size) {
    RectTransform* rt = CreateElement(std::move(name), parent, size);
    Image* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    // Tests the member, since the parameter was moved from. A sprite with a border is drawn
    // nine-sliced; a missing or borderless one keeps the default image type.
    if (img->sprite && !img->sprite->border.IsZero()) img->type = ImageType::Sliced;
    return img;
}

Image* UiFactory::CreatePanel(std::string name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Color color) {
    Image* img = CreateImage(std::move(name), parent, SpriteAt(kRoundedPanel), color, {0, 0});
    // Replaces the zero size given above: with no delta the panel fills exactly its anchor box.
    Place(img->rectTransform(), anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    img->gameObject()->AddComponent<Shadow>();
    return img;
}

Text* UiFactory::CreateText(std::string name, Transform* parent, std::string text, float fontSize, Color color, Vector2 size) {
    RectTransform* rt = CreateElement(std::move(name), parent, size);
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    // Text lets touches through, so a button's label does not take them from the button beneath.
    t->raycastTarget = false;
    return t;
}

Button* UiFactory::CreateButton(std::string name, Transform* parent, std::string label, Vector2 size, Color color, Color labelColor) {
    Image* img = CreateImage(std::move(name), parent, SpriteAt(kRoundedButton), color, size);
    Shadow* sh = img->gameObject()->AddComponent<Shadow>();
    sh->effectDistance = {0, -8};
    sh->effectColor = Color(0, 0, 0, 0.3f);
    Button* b = img->gameObject()->AddComponent<Button>();
    if (!label.empty()) {
        // The font size follows the height: a 150 high button gets 63. An empty label creates no
        // "Text" child at all, so code looking for one must allow for that.
        Text* t = CreateText("Text", img->transform(), std::move(label), size.y * 0.42f, labelColor, size);
        t->rectTransform()->Stretch(12, 6, 12, 6);
        t->outlineWidth = 0.12f;
        t->outlineColor = Color(0, 0, 0, 0.35f);
    }
    return b;
}

Toggle* UiFactory::CreateToggle(std::string name, Transform* parent, Vector2 size, bool isOn) {
    Image* box = CreateImage(std::move(name), parent, SpriteAt(kRoundedButton), Color::FromBytes(235, 238, 245), size);
    Image* mark = CreateImage("Checkmark", box->transform(), SpriteAt(kCheck), Color::FromBytes(40, 190, 90),
                              {size.x * 0.7f, size.y * 0.7f});
    mark->raycastTarget = false;
    Toggle* t = box->gameObject()->AddComponent<Toggle>();
    t->graphic = mark;
    // Sets the starting state without raising onValueChanged; the mark's alpha is then set by hand
    // to match it.
    t->SetIsOnWithoutNotify(isOn);
    mark->SetFadeAlpha(isOn ? 1.0f : 0.0f);
    return t;
}

ScrollRect* UiFactory::CreateScrollView(std::string name, Transform* parent, Vector2 size, bool vertical) {
    Image* bg = CreateImage(std::move(name), parent, SpriteAt(kRoundedPanel), Color(1, 1, 1, 0.18f), size);
    ScrollRect* sr = bg->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = CreateElement("Viewport", bg->transform(), {0, 0});
    viewport->Stretch(12, 12, 12, 12);
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateElement("Content", viewport->transform(), {0, 0});
    if (vertical) {
        // Stretched across, pinned to the top: its height is the scrolled length.
        Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, size.y});
        auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        g->childForceExpandHeight = false;
        g->childControlWidth = true;
    } else {
        // The vertical case turned sideways: stretched in height and pinned to the left edge, so
        // its width is the scrolled length.
        Place(content, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {size.x, 0});
        auto* g = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
        g->childForceExpandWidth = false;
        g->childControlHeight = true;
    }
    sr->content = content;
    sr->viewport = viewport;
    sr->vertical = vertical;
    sr->horizontal = !vertical;
    return sr;
}

Joystick* UiFactory::CreateJoystick(Transform* parent, float zoneHeight) {
    RectTransform* zone = CreateElement("Joystick", parent, {0, 0});
    Place(zone, {0, 0}, {1, zoneHeight}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    zone->gameObject()->SetTag("Joystick");
    Image* hit = zone->gameObject()->AddComponent<Image>();
    hit->color = Color(1, 1, 1, 0);  // invisible, but it takes the touches of the zone
    Image* ring = CreateImage("Background", zone->transform(), SpriteAt(kRing), Color(1, 1, 1, 0.75f), {300, 300});
    ring->raycastTarget = false;
    // Both anchors sit at the zone's lower-left corner, so the ring's anchored position is
    // measured from there.
    ring->rectTransform()->SetAnchors({0, 0}, {0, 0});
    Image* knob = CreateImage("Handle", ring->transform(), SpriteAt(kCircle), Color(1, 1, 1, 0.9f), {130, 130});
    knob->raycastTarget = false;
    Shadow* sh = knob->gameObject()->AddComponent<Shadow>();
    sh->effectDistance = {0, -5};
    // Added last: on waking it finds "Background" and "Handle" and hides the stick until touched.
    return zone->gameObject()->AddComponent<Joystick>();
}

}  // namespace eng

/*
 * Assembles a whole 1080 by 1920 screen by parenting elements under one canvas, with small helpers
 * for the parts that recur: baked textures, labels, outlines, a level row and a switch.
 * BuildUiSample works from back to front, because siblings created later are drawn over earlier
 * ones. The level list and the progress bar are put together under an inactive root and switched
 * on only when their children and settings are in place, since their components wake at that
 * moment. The pointers handed back in UiSample refer to objects that live in the scene, so they
 * are good only as long as it is.
 */
#include "game/ui/UiSample.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "game/ui/ButtonInit.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/ProgressBar.h"

namespace game {

namespace {

using eng::Color;
using eng::UiFactory;
using eng::Vector2;

// Shared by several elements, so a change shows in more than one place: kInk colours the card's
// texts and, at low alpha, the list's background; kYellow the title, Play and the reward; kGreen
// the unlocked rows, the progress fill and Buy.
const Color kInk = Color::FromBytes(43, 45, 66);
const Color kYellow = Color::FromBytes(255, 196, 0);
const Color kGreen = Color::FromBytes(76, 217, 100);

// A vertical gradient as a 1x256 texture: stretched over the screen it is the backdrop.
std::shared_ptr<eng::Sprite> Gradient(Color top, Color bottom) {
    auto tex = std::make_shared<eng::UiTexture>(1, 256, 4);
    for (int y = 0; y < 256; ++y) {
        // Dividing by 255, not 256, makes row 0 exactly `top` and row 255 exactly `bottom`.
        Color c = Color::Lerp(top, bottom, static_cast<float>(y) / 255.0f);
        uint8_t* p = &tex->pixels[static_cast<size_t>(y) * 4];
        p[0] = static_cast<uint8_t>(c.r * 255);
        p[1] = static_cast<uint8_t>(c.g * 255);
        p[2] = static_cast<uint8_t>(c.b * 255);
        p[3] = 255;
    }
    // The rectangle starts half a texel in and is 255 high, so it runs from the centre of the
    // first row (0.5) to the centre of the last (255.5). When stretched, the screen's edges then
    // sample the pure end colours and nothing from beyond the texture.
    return eng::Sprite::FromTexture(tex, {0, 0.5f, 1, 255});
}

// A copy of a sprite with its colour baked in, for elements that swap sprites, not colours.
std::shared_ptr<eng::Sprite> Tinted(const std::shared_ptr<eng::Sprite>& s, Color c) {
    // A missing sprite or texture gives null, which LevelTemplate stores as it is. Otherwise the
    // source must hold four bytes a pixel, because the loop reads it at the same offsets as it
    // writes the copy.
    if (!s || !s->texture) return nullptr;
    auto tex = std::make_shared<eng::UiTexture>(s->texture->width, s->texture->height, 4);
    for (size_t i = 0; i < tex->pixels.size(); i += 4) {
        // Multiplying keeps the source's shading: under a green of 217/255 a texel of 255 comes
        // out near 217 and one of 128 near 108. Alpha is copied unchanged, so the soft rounded
        // edge survives.
        tex->pixels[i] = static_cast<uint8_t>(s->texture->pixels[i] * c.r);
        tex->pixels[i + 1] = static_cast<uint8_t>(s->texture->pixels[i + 1] * c.g);
        tex->pixels[i + 2] = static_cast<uint8_t>(s->texture->pixels[i + 2] * c.b);
        tex->pixels[i + 3] = s->texture->pixels[i + 3];
    }
    // Same rectangle and border as the source, so the copy is sliced alike and can replace it
    // without a change of shape.
    return eng::Sprite::FromTexture(tex, s->textureRect, s->border);
}

// Places an element below the parent's top edge: `top` from the top, centred across.
void Top(eng::RectTransform* rt, float top, Vector2 size, float x = 0) {
    // Anchors and pivot all sit at the middle of the parent's top edge and y grows upwards, hence
    // the minus: a `top` of 196 becomes y = -196.
    UiFactory::Place(rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

eng::Text* Label(eng::Transform* parent, const char* name, std::string text, float size, Color color, Vector2 box) {
    eng::Text* t = UiFactory::CreateText(name, parent, std::move(text), size, color, box);
    t->alignment = eng::TextAnchor::MiddleCenter;
    return t;
}

// Returns the text it was given, so it can wrap a Label call in one expression.
eng::Text* Outlined(eng::Text* t, float width = 0.14f) {
    t->outlineWidth = width;
    t->outlineColor = Color(0.10f, 0.08f, 0.25f, 0.85f);
    return t;
}

// Makes the row that serves as the list's Template. ButtonInit and Level both point at the same
// number text, so replacing that element means rewiring both.
LevelElement* LevelTemplate(eng::Transform* parent) {
    auto rounded = UiFactory::SpriteAt(UiFactory::kRoundedButton);
    eng::Image* img = UiFactory::CreateImage("Level Button", parent, rounded, Color::White(), {760, 120});
    eng::Text* label = Label(img->transform(), "Label", "", 40, Color::White(), {300, 100});
    UiFactory::Place(label->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {48, 4}, {300, 100});
    label->alignment = eng::TextAnchor::MiddleLeft;
    Outlined(label, 0.1f);
    eng::Text* number = Label(img->transform(), "Number", "", 64, Color::White(), {200, 110});
    UiFactory::Place(number->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-48, 4}, {200, 110});
    number->alignment = eng::TextAnchor::MiddleRight;
    Outlined(number, 0.12f);
    auto* b = img->gameObject()->AddComponent<eng::Button>();
    auto* init = img->gameObject()->AddComponent<ButtonInit>();
    init->levelNumber = number;
    // The click is stored as data, a target object and an operation name, not as a function. The
    // name has to match an operation known for the target, so renaming it there means changing
    // this string too.
    eng::UiEventCall click;
    click.target = img->gameObject();
    click.operation = "OnClick";
    b->onClick.calls.push_back(click);
    auto* level = img->gameObject()->AddComponent<Level>();
    level->Button = img;
    level->LevelNumber = number;
    level->LevelText = label;
    // The image's own tint is white, so these baked colours appear as they are; a coloured tint
    // would multiply with them a second time.
    level->UnlockedButton = Tinted(rounded, kGreen);
    level->LockedButton = Tinted(rounded, Color::FromBytes(176, 182, 196));
    auto* e = img->gameObject()->AddComponent<LevelElement>();
    // Switched off so that the template itself does not appear as a stray row on the card.
    img->gameObject()->SetActive(false);
    return e;
}

// `x` is the offset of the row's centre: rows 300 wide at -230 and 230 cover -380 to -80 and 80 to
// 380. Inside a row, the 180 wide label and the 96 wide box leave 24 between them.
eng::Toggle* Switch(eng::Transform* parent, const char* name, const char* label, float x, bool on) {
    eng::RectTransform* row = UiFactory::CreateElement(name, parent, {300, 110});
    UiFactory::Place(row, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -1700}, {300, 110});
    eng::Text* t = Label(row->transform(), "Label", label, 44, Color::White(), {180, 110});
    UiFactory::Place(t->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {180, 110});
    t->alignment = eng::TextAnchor::MiddleLeft;
    Outlined(t, 0.1f);
    eng::Toggle* tg = UiFactory::CreateToggle("Toggle", row->transform(), {96, 96}, on);
    UiFactory::Place(tg->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {96, 96});
    return tg;
}

}  // namespace

UiSample BuildUiSample(const std::vector<LevelData>& levels, float progressPercent) {
    UiSample out;
    eng::GameObject* canvas = UiFactory::CreateCanvas("UI Sample", {1080, 1920});
    out.canvas = canvas;
    eng::Transform* root = canvas->transform();

    eng::Image* bg = UiFactory::CreateImage("Backdrop", root, Gradient(Color::FromBytes(64, 156, 255), Color::FromBytes(132, 84, 230)),
                                            Color::White(), {0, 0});
    bg->rectTransform()->Stretch();
    // The backdrop covers the whole screen but is only decoration, so it is kept out of pointer
    // hits; the same goes for the bubbles.
    bg->raycastTarget = false;
    // Each triple is a position and a radius, so the image's side is twice the third number: 360
    // gives 720.
    for (auto [x, y, r] : {std::tuple{-380.f, 620.f, 360.f}, std::tuple{420.f, -80.f, 280.f}, std::tuple{-300.f, -760.f, 240.f}}) {
        eng::Image* dot = UiFactory::CreateImage("Bubble", root, UiFactory::SpriteAt(UiFactory::kCircle), Color(1, 1, 1, 0.07f), {r * 2, r * 2});
        dot->rectTransform()->SetAnchoredPosition({x, y});
        dot->raycastTarget = false;
    }

    // Top bar: level on the left, coins on the right.
    eng::Text* level = Outlined(Label(root, "Level", "LEVEL 12", 58, Color::White(), {400, 110}));
    UiFactory::Place(level->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {48, -40}, {400, 110});
    level->alignment = eng::TextAnchor::MiddleLeft;
    eng::Image* pill = UiFactory::CreateImage("Coins", root, UiFactory::SpriteAt(UiFactory::kRoundedPanel), Color(0.05f, 0.05f, 0.2f, 0.35f),
                                              {330, 104});
    UiFactory::Place(pill->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {-40, -44}, {330, 104});
    eng::Image* coin = UiFactory::CreateImage("Coin", pill->transform(), UiFactory::SpriteAt("UI/Coin"), Color::White(), {92, 92});
    UiFactory::Place(coin->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {92, 92});
    eng::Text* coins = Outlined(Label(pill->transform(), "Amount", "1,250", 54, Color::White(), {210, 100}), 0.1f);
    UiFactory::Place(coins->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 2}, {210, 100});
    coins->alignment = eng::TextAnchor::MiddleRight;

    eng::Text* title = Outlined(Label(root, "Title", "TUMBLE MOVERS", 120, kYellow, {1000, 150}), 0.2f);
    // With wrapping off, a title too long for the 1000 wide box shrinks towards size 60 instead of
    // breaking into a second line.
    title->wrap = false;
    title->enableAutoSizing = true;
    title->fontSizeMin = 60;
    title->fontSizeMax = 120;
    Top(title->rectTransform(), 196, {1000, 150});
    title->gameObject()->AddComponent<eng::Shadow>()->effectDistance = {0, -10};
    out.title = title->gameObject();

    // The card: header, level list, unlock progress, prices.
    eng::Image* card = UiFactory::CreatePanel("Card", root, {0.07f, 0}, {0.93f, 1});
    UiFactory::Place(card->rectTransform(), {0.07f, 1}, {0.93f, 1}, {0.5f, 1}, {0, -370}, {0, 960});
    out.card = card->gameObject();
    // Offsets in the card count from its own top edge: header 34 to 124, list 140 to 700, progress
    // bar 790 to 844, price 862 to 942, all within the height of 960.
    eng::Text* header = Label(card->transform(), "Header", "SELECT LEVEL", 58, kInk, {800, 90});
    Top(header->rectTransform(), 34, {800, 90});

    eng::RectTransform* view = UiFactory::CreateElement("Level List", card->transform(), {820, 560});
    Top(view, 140, {820, 560});
    view->gameObject()->SetActive(false);  // wired before it wakes, as a scene file is
    eng::Image* well = view->gameObject()->AddComponent<eng::Image>();
    well->sprite = UiFactory::SpriteAt(UiFactory::kRoundedPanel);
    well->type = eng::ImageType::Sliced;
    well->pixelsPerUnitMultiplier = 1.4f;
    well->color = Color(kInk.r, kInk.g, kInk.b, 0.07f);
    view->gameObject()->AddComponent<eng::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
    scroll->horizontal = false;
    eng::RectTransform* content = UiFactory::CreateElement("Content", view->transform(), {0, 0});
    // Hung from the view's top edge with a top pivot, so added height extends downwards and the
    // first row stays at the top; the mask clips what passes the view.
    UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 560});
    auto* column = content->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
    column->spacing = 18;
    // Side padding of 30 + 30 leaves 820 - 60 = 760, the exact width of a level row, so the two
    // must change together.
    column->padding = {30, 30, 24, 24};
    column->childForceExpandHeight = false;
    column->childAlignment = eng::TextAnchor::UpperCenter;
    scroll->content = content;
    auto* list = view->gameObject()->AddComponent<ItemLayoutController>();
    list->Template = LevelTemplate(card->transform());
    // Rows of 120 with a spacing of 18 repeat every 138, so the 560 high view can touch at most
    // five at once; 6 is one above that. Taller views or lower rows need a larger number.
    list->ElementsPoolCapacity = 6;
    list->Data = levels;
    view->gameObject()->SetActive(true);
    out.levelList = list;

    eng::RectTransform* barRoot = UiFactory::CreateElement("Unlock Progress", card->transform(), {760, 54});
    Top(barRoot, 790, {760, 54});
    barRoot->gameObject()->SetActive(false);
    eng::Image* barBg = UiFactory::CreateImage("BarBackground", barRoot->transform(), UiFactory::SpriteAt(UiFactory::kRoundedPanel),
                                               Color::White(), {0, 0});
    barBg->rectTransform()->Stretch();
    barBg->pixelsPerUnitMultiplier = 1.3f;
    eng::Image* fill = UiFactory::CreateImage("Bar", barRoot->transform(), UiFactory::SpriteAt(UiFactory::kRoundedPanel), Color::White(), {0, 0});
    // An inset of 6 on each side lets the background show as a frame: 760 by 54 leaves 748 by 42
    // for the fill.
    fill->rectTransform()->Stretch(6, 6, 6, 6);
    fill->type = eng::ImageType::Filled;
    fill->fillAmount = 0;
    fill->pixelsPerUnitMultiplier = 1.5f;
    eng::Text* caption = Label(barRoot->transform(), "Text", "", 34, Color::White(), {760, 54});
    caption->rectTransform()->Stretch();
    Outlined(caption, 0.12f);
    auto* bar = barRoot->gameObject()->AddComponent<ProgressBar>();
    bar->Title = "NINJA UNLOCK";
    bar->TitleColor = Color::White();
    bar->TitleFontSize = 34;
    bar->BarColor = kGreen;
    bar->BarBackGroundColor = Color::FromBytes(58, 62, 92);
    bar->Alert = 10;
    barRoot->gameObject()->SetActive(true);
    // Applied after activation, to a bar that has already woken with its children, title and
    // colours.
    bar->SetBarValue(progressPercent);
    out.progress = bar;

    eng::Text* price = Label(card->transform(), "Price", "SKIN PRICE  <color=#ff9f0aff>1500</color> <sprite index=2>", 50, kInk, {800, 80});
    Top(price->rectTransform(), 862, {800, 80});
    out.priceText = price->gameObject();

    // Buttons below the card.
    eng::Button* play = UiFactory::CreateButton("Play", root, "PLAY", {640, 176}, kYellow);
    // Offsets count from the screen's top again: Play covers 1372 to 1548, the small buttons 1566
    // to 1682 and the switches 1700 to 1810.
    Top(play->rectTransform(), 1372, {640, 176});
    if (auto* t = play->GetComponentInChildren<eng::Text>()) t->fontSize = 84;
    out.playButton = play->gameObject();
    eng::Button* settings = UiFactory::CreateButton("Settings", root, "SETTINGS", {300, 116}, Color::FromBytes(62, 166, 255));
    // Three buttons 300 wide, centred at -330, 0 and 330, leave gaps of 30.
    Top(settings->rectTransform(), 1566, {300, 116}, -330);
    out.settingsButton = settings->gameObject();
    eng::Button* shop = UiFactory::CreateButton("Shop", root, "SHOP", {300, 116}, Color::FromBytes(255, 92, 138));
    Top(shop->rectTransform(), 1566, {300, 116}, 0);
    eng::Button* buy = UiFactory::CreateButton("Buy", root, "BUY <sprite=2>", {300, 116}, kGreen);
    Top(buy->rectTransform(), 1566, {300, 116}, 330);
    buy->SetInteractable(false);
    out.disabledButton = buy->gameObject();

    Switch(root, "Music", "MUSIC", -230, true);
    Switch(root, "Sound", "SOUND", 230, false);

    eng::Text* reward = Outlined(Label(root, "Reward", "<size=90%><mspace=0.7em>+<size=100%>250</mspace> <sprite=2>", 64, kYellow, {600, 90}), 0.16f);
    // Anchored to the bottom edge, unlike the rows above; at a height of 1920 it covers 1816 to
    // 1906, just below the switches.
    UiFactory::Place(reward->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {600, 90});
    return out;
}

}  // namespace game

/*
 * Describes the canvas types to the reflection layer so that scene data can create components and
 * fill their fields by name, and tells the resource system how to load their assets. One guarded
 * function does the work in a fixed sequence: validator check, loaders, enumerations, records,
 * then components. Small templates at the top add the fields that several components inherit, and
 * the component's own fields are chained after them. The quoted strings are the keys used in scene
 * files, so a C++ member can be renamed freely while a changed string no longer matches existing
 * data.
 */
#include "engine/ui/UiTypes.h"

#include "engine/data/Reflect.h"
#include "engine/data/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/data/Validator.h"
#include "engine/ui/InputGlyph.h"
#include "engine/ui/LocalisationCheck.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"

namespace eng {

namespace {

// Fields declared in a base class, addressed through the derived type being registered.
template <class T, class B, class F>
F T::*As(F B::*member) {
    // A pointer to an inherited member has the declaring class in its type: &Image::color would be
    // a pointer to a member of Graphic, not of Image. Converting from base to derived is the legal
    // direction for member pointers, and it fails to compile if B is not an accessible,
    // unambiguous, non-virtual base of T.
    return static_cast<F T::*>(member);
}

// Adds the fields that T inherits from Graphic. T is deduced from the description passed in, and
// the returned reference lets the caller continue the same chain with T's own fields.
template <class T>
Reflect<T>& GraphicFields(Reflect<T>& r) {
    return r.Field("color", As<T>(&Graphic::color)).Field("raycastTarget", As<T>(&Graphic::raycastTarget));
}

// Shared by Button, Toggle and Slider, so the three use identical keys for their inherited state.
// A new Selectable field that scenes should set needs adding here once, not in the three
// registrations.
template <class T>
Reflect<T>& SelectableFields(Reflect<T>& r) {
    return r.Field("interactable", As<T>(&Selectable::interactable))
        .Field("transition", As<T>(&Selectable::transition))
        .Field("colors", As<T>(&Selectable::colors))
        .Field("targetGraphic", As<T>(&Selectable::targetGraphic))
        .Field("pressedScale", As<T>(&Selectable::pressedScale))
        .Field("navigable", As<T>(&Selectable::navigable))
        .Field("focusFirst", As<T>(&Selectable::focusFirst));
}

// Gathers fields from two levels of the hierarchy: padding and alignment come from LayoutGroup,
// the rest from HorizontalOrVerticalLayoutGroup. T therefore has to derive from the latter, which
// is why the grid group cannot use this helper.
template <class T>
Reflect<T>& LineGroupFields(Reflect<T>& r) {
    return r.Field("padding", As<T>(&LayoutGroup::padding))
        .Field("childAlignment", As<T>(&LayoutGroup::childAlignment))
        .Field("spacing", As<T>(&HorizontalOrVerticalLayoutGroup::spacing))
        .Field("childControlWidth", As<T>(&HorizontalOrVerticalLayoutGroup::childControlWidth))
        .Field("childControlHeight", As<T>(&HorizontalOrVerticalLayoutGroup::childControlHeight))
        .Field("childForceExpandWidth", As<T>(&HorizontalOrVerticalLayoutGroup::childForceExpandWidth))
        .Field("childForceExpandHeight", As<T>(&HorizontalOrVerticalLayoutGroup::childForceExpandHeight))
        .Field("reverseArrangement", As<T>(&HorizontalOrVerticalLayoutGroup::reverseArrangement));
}

}  // namespace

// Fills registries that live outside this function, so it has to run before scene data naming
// these types is read or their assets are requested.
void RegisterUiTypes() {
    // The flag is set before any registration starts, so a nested call returns at once as well as
    // a later one. It is a plain static without a lock, which means start-up has to call this from
    // a single thread.
    static bool done = false;
    if (done) return;
    done = true;
    // Hands the localisation check to the validator as a function to run later; nothing is checked
    // at this point. Being behind the guard, it is added once however often start-up calls in.
    AddValidatorFolderCheck(CheckLocalisation);

    // Sprite and SpriteSheet both claim ".png", so the extension alone cannot decide between them:
    // the loader is tied to the asset type given as template argument. The lambdas pass the error
    // string pointer straight through, leaving it to LoadFile to report why a file was refused.
    Resources::RegisterLoader<Sprite>({".png"}, [](const std::filesystem::path& f, std::string* e) { return Sprite::LoadFile(f, e); });
    Resources::RegisterLoader<SpriteSheet>({".png"},
                                           [](const std::filesystem::path& f, std::string* e) { return SpriteSheet::LoadFile(f, e); });
    Resources::RegisterLoader<Font>({".ttf"}, [](const std::filesystem::path& f, std::string* e) { return Font::LoadFile(f, e); });

    // The name and number pairs are written by hand and have to agree with the enum declarations.
    // An enumerator added in a header is unknown to the data layer until it is added here too, and
    // renumbering one would change the meaning of values already stored in scenes.
    RegisterEnum<UiArgumentType>("UiArgumentType", {{"None", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}, {"Bool", 4}, {"Dynamic", 5}});
    RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    // The nine anchors run row by row from the top, so the value is row * 3 + column. MiddleRight
    // is row 1, column 2, giving 1 * 3 + 2 = 5.
    RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                                            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                                            {"LowerRight", 8}});
    RegisterEnum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    RegisterEnum<BackInput>("BackInput", {{"None", 0}, {"Gamepad", 1}, {"GamepadAndEscape", 2}});
    RegisterEnum<SelectableTransition>("SelectableTransition", {{"None", 0}, {"ColorTint", 1}});
    RegisterEnum<ScrollMovementType>("ScrollMovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    // Same row-by-row numbering as TextAnchor but with two columns: LowerLeft is 1 * 2 + 0 = 2 and
    // LowerRight is 1 * 2 + 1 = 3.
    RegisterEnum<GridCorner>("GridCorner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
    RegisterEnum<GridAxis>("GridAxis", {{"Horizontal", 0}, {"Vertical", 1}});
    RegisterEnum<GridConstraint>("GridConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
    RegisterEnum<FitMode>("FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
    RegisterEnum<JoystickAxes>("JoystickAxes", {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});

    // Records are plain values nested inside components rather than components themselves. This
    // one is the type that layout groups use for their padding field.
    RegisterRecord<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    RegisterRecord<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
    // The four constant arguments are separate fields, and argumentType selects which one counts.
    // With argumentType Int and intArgument 3 the operation receives 3, whatever the float, string
    // and bool fields hold. With Dynamic none of them is used, because the event's own value is
    // passed instead.
    RegisterRecord<UiEventCall>("UiEventCall")
        .Field("target", &UiEventCall::target)
        .Field("component", &UiEventCall::component)
        .Field("operation", &UiEventCall::operation)
        .Field("argumentType", &UiEventCall::argumentType)
        .Field("intArgument", &UiEventCall::intArgument)
        .Field("floatArgument", &UiEventCall::floatArgument)
        .Field("stringArgument", &UiEventCall::stringArgument)
        .Field("boolArgument", &UiEventCall::boolArgument);
    // Only the authored calls are exposed to data. Listeners added from code are std::function
    // objects in a private member and stay out of scene files, matching the copy constructor,
    // which leaves them behind too.
    RegisterRecord<UiEventList>("UiEventList").Field("calls", &UiEventList::calls);

    // These are the same five values that UiFactory::Place sets, so an element laid out in code
    // and one laid out in a scene are described by the same inputs.
    RegisterComponent<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
    RegisterComponent<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor);
    RegisterComponent<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    // Registered without fields: adding the component to an object is the whole setting, and the
    // name is all that scene data needs.
    RegisterComponent<RectMask2D>("RectMask2D");
    RegisterComponent<Shadow>("Shadow").Field("effectColor", &Shadow::effectColor).Field("effectDistance", &Shadow::effectDistance);
    RegisterComponent<EventSystem>("EventSystem")
        .Field("dragThreshold", &EventSystem::dragThreshold)
        .Field("processMouse", &EventSystem::processMouse);

    // Kept in a named local because GraphicFields takes a non-const reference, which needs an
    // lvalue to bind to. The text, button, toggle, slider and line group registrations below
    // follow the same pattern.
    auto image = RegisterComponent<Image>("Image");
    GraphicFields(image)
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)  // "type" names the component in scene files
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    auto text = RegisterComponent<Text>("Text");
    GraphicFields(text)
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("enableAutoSizing", &Text::enableAutoSizing)
        .Field("fontSizeMin", &Text::fontSizeMin)
        .Field("fontSizeMax", &Text::fontSizeMax)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor)
        .Field("spriteSheet", &Text::spriteSheet);

    // onClick is an event list, so its calls are authored through the UiEventList and UiEventCall
    // records registered above.
    auto button = RegisterComponent<Button>("Button");
    SelectableFields(button).Field("onClick", &Button::onClick).Field("backInput", &Button::backInput);
    RegisterComponent<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // A call in onValueChanged whose argument type is Dynamic receives the toggle's new state, so
    // one authored call to a void(bool) operation covers both switching on and switching off.
    auto toggle = RegisterComponent<Toggle>("Toggle");
    SelectableFields(toggle)
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChanged);
    auto slider = RegisterComponent<Slider>("Slider");
    SelectableFields(slider)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("keyStep", &Slider::keyStep)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("valueLabel", &Slider::valueLabel)
        .Field("valueSuffix", &Slider::valueSuffix)
        .Field("onValueChanged", &Slider::onValueChanged);
    // Unlike the controls above, this takes no shared field set, so the complete list of its scene
    // keys is here. UiFactory::CreateScrollView builds children called "Viewport" and "Content",
    // the counterparts of the first two fields.
    RegisterComponent<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("pageSnapping", &ScrollRect::pageSnapping)
        .Field("pageSnapDuration", &ScrollRect::pageSnapDuration)
        .Field("pageFlickSpeed", &ScrollRect::pageFlickSpeed);

    RegisterComponent<LayoutElement>("LayoutElement")
        .Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("minWidth", &LayoutElement::minWidth)
        .Field("minHeight", &LayoutElement::minHeight)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight);
    // The row and the column group go through the same helper and add nothing of their own, so
    // their scene keys stay identical.
    auto hlg = RegisterComponent<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    LineGroupFields(hlg);
    auto vlg = RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
    LineGroupFields(vlg);
    // The two fields inherited from LayoutGroup need the member conversion; the others are
    // addressed directly. The spacing here is the grid's own member, not the one that
    // LineGroupFields registers for rows and columns.
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", As<GridLayoutGroup>(&LayoutGroup::padding))
        .Field("childAlignment", As<GridLayoutGroup>(&LayoutGroup::childAlignment))
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    // The axes are set independently: horizontalFit Unconstrained (0) with verticalFit
    // PreferredSize (2) fits the height alone.
    RegisterComponent<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);

    // VirtualInput reads restPosition, background and handleRange to work out where its simulated
    // finger presses and how far it drags, so editing them in a scene shifts that finger as well.
    RegisterComponent<Joystick>("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("followInputAxes", &Joystick::followInputAxes)
        .Field("showWhenAxisDriven", &Joystick::showWhenAxisDriven)
        .Field("restPosition", &Joystick::restPosition)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle);
    RegisterComponent<LocalizedText>("LocalizedText").Field("term", &LocalizedText::term);
    RegisterComponent<InputGlyph>("InputGlyph")
        .Field("keyboardText", &InputGlyph::keyboardText)
        .Field("gamepadText", &InputGlyph::gamepadText);
}

}  // namespace eng

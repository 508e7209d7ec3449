/*
 * Turns the JSON fields of a prefab's UI components into settings on live components. Register
 * gives PrefabComponents a builder for rect transforms and, through Add, pairs type names with
 * readers. A reader receives the component and its fields, and usually works one way: it takes the
 * component's current value, lets P::Read or P::ReadNumbers write over it, and passes the result
 * to the setter. Readers of related types share a common part (ReadGraphic, ReadSelectable,
 * ReadLayoutGroup) and then add their own fields. References to other objects go through ReadRef,
 * which delivers the target by callback.
 */
#include "engine/ui/UiPrefabComponents.h"

#include <string>
#include <vector>

#include "engine/assets/PrefabComponents.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ParticleSystemRenderer.h"
#include "engine/ui/PolygonCollider2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteMask.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine {

namespace {

using json = nlohmann::json;
using P = PrefabComponents;

// Copies the parsed rect data onto the object's RectTransform: x, y pairs, and a third number (z)
// for the anchored position. If UpgradeTransform yields no RectTransform, nothing is applied.
void BuildRect(GameObject& go, const PrefabRectData& data) {
    RectTransform* rect = go.UpgradeTransform<RectTransform>();
    if (!rect) return;
    rect->SetAnchorMin({data.anchorMin[0], data.anchorMin[1]});
    rect->SetAnchorMax({data.anchorMax[0], data.anchorMax[1]});
    rect->SetPivot({data.pivot[0], data.pivot[1]});
    rect->SetSizeDelta({data.sizeDelta[0], data.sizeDelta[1]});
    rect->SetAnchoredPosition3D(
        {data.anchoredPosition[0], data.anchoredPosition[1], data.anchoredPosition[2]});
}

// A reference field bound through a handle of the component that reads it, so a component gone
// before the tree is complete is simply not set.
template <class Target, class Owner, class Set>
void ReadRef(const json& f, const char* key, Owner* owner, Set set) {
    P::ReadReference<Target>(f, key, [h = Handle<Owner>(owner), set](Target* target) {
        // Only the owner is checked here; the target goes on to the setter as it comes, so a
        // setter passed to ReadRef has to cope with whatever pointer ReadReference delivers.
        if (Owner* o = h.Get()) set(*o, target);
    });
}

// The shared part of Graphic, Image, RawImage and Text. The setters run even when a field is
// absent, and then receive the value the graphic already had.
void ReadGraphic(Graphic& g, const json& f) {
    const Color was = g.color();
    // SetColor takes the four channels together, so the array starts from the present color and
    // keeps it wherever ReadNumbers writes nothing.
    float c[4] = {was.r, was.g, was.b, was.a};
    P::ReadNumbers(f, "color", c, 4);
    g.SetColor({c[0], c[1], c[2], c[3]});
    bool raycast = g.raycastTarget();
    P::Read(f, "raycastTarget", raycast);
    g.SetRaycastTarget(raycast);
    std::string material = g.material();
    P::Read(f, "material", material);
    g.SetMaterial(material);
}

// The shared part of Button, Dropdown, Toggle, Slider and InputField. The target graphic is bound
// through ReadRef because it is another component, which is found by reference and not held in
// these fields.
void ReadSelectable(Selectable& s, const json& f) {
    bool interactable = s.interactable();
    P::Read(f, "interactable", interactable);
    s.SetInteractable(interactable);
    ReadRef<Graphic>(f, "targetGraphic", &s, [](Selectable& o, Graphic* g) { o.SetTargetGraphic(g); });
}

// Serves the renderer types registered below and, through the public function of the same name,
// renderer types registered elsewhere.
void ReadRenderer(Renderer& r, const json& f) {
    int32_t order = r.sortingOrder();
    P::Read(f, "sortingOrder", order);
    r.SetSortingOrder(order);
    std::string layer = r.sortingLayerName();
    P::Read(f, "sortingLayerName", layer);
    r.SetSortingLayerName(layer);
}

// "points": [[x, y], ...]; any other shape is logged and leaves the points as they were.
void ReadPoints(PolygonCollider2D& c, const json& f) {
    // Without the key the collider keeps its points, and nothing is logged. An empty array is a
    // valid shape and does replace them, with none.
    auto it = f.find("points");
    if (it == f.end()) return;
    std::vector<Vector2> points;
    bool pairs = it->is_array();
    // The loop stops at the first entry that is not a pair of numbers. For [[0, 0], [1]] the
    // second entry has size 1, so pairs turns false, the error is logged and the point already
    // collected is discarded.
    for (size_t i = 0; pairs && i < it->size(); ++i) {
        const json& p = (*it)[i];
        pairs = p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
        if (pairs) points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    if (!pairs) {
        Log::Error("Prefab: field points has the wrong type");
        return;
    }
    // The points are gathered in a local vector and moved in only here, so a list that fails
    // halfway never leaves the collider with part of a shape.
    c.points = std::move(points);
}

// A factory that adds T and hands it to `read`.
template <class T, class Read>
void Add(const char* type, Read read) {
    // The reader must be callable with a T& and the JSON fields. One that takes a base class
    // reference also fits, which lets several types share a reader.
    P::RegisterType<T>(type, read);
}

// The reader for types registered without fields. Taking Component& makes it fit both
// GraphicRaycaster and EventSystem.
void Nothing(Component&, const json&) {}

// A field read over the component's current value and given to its setter.
template <class Value, class Owner, class Set>
void ReadSet(const json& f, const char* key, Owner& owner, Value current, Set set) {
    // `current` is a by-value copy that serves as the read buffer. Its type decides what P::Read
    // reads, which is why callers cast some getters to int32_t. The setter is called whether or
    // not the key is present.
    P::Read(f, key, current);
    (owner.*set)(current);
}

// An enumeration read as its number; values outside [0, last] are left out.
template <class Enum, class Owner>
void ReadEnum(const json& f, const char* key, Owner& owner, Enum current, int32_t last, void (Owner::*set)(Enum)) {
    // With last = 8, a field of 8 is set, while 9 or -1 skips the setter without a log line and
    // the component keeps its value. Owner is deduced from both `owner` and `set`, so for an
    // inherited setter the owner must be passed as the class that declares it, or the call does
    // not compile. Raise `last` at the call when an enumeration grows.
    int32_t value = int32_t(current);
    P::Read(f, key, value);
    if (value >= 0 && value <= last) (owner.*set)(Enum(value));
}

// Reads an x, y pair and hands it over as one vector. `set` is called before this returns and is
// not kept, so a caller's lambda may capture its component by reference.
void ReadVector(const json& f, const char* key, Vector2 current, const std::function<void(Vector2)>& set) {
    float v[2] = {current.x, current.y};
    P::ReadNumbers(f, key, v, 2);
    set({v[0], v[1]});
}

void ReadLayoutGroup(LayoutGroup& g, const json& f) {
    const RectOffset was = g.padding();
    // The offsets pass through floats because ReadNumbers fills a float array. The casts back to
    // int drop the fraction, so a padding of 2.7 becomes 2. The order left, right, top, bottom
    // must match between this array and SetPadding.
    float p[4] = {float(was.left), float(was.right), float(was.top), float(was.bottom)};
    P::ReadNumbers(f, "padding", p, 4);
    g.SetPadding({int(p[0]), int(p[1]), int(p[2]), int(p[3])});
    ReadEnum(f, "childAlignment", g, g.childAlignment(), 8, &LayoutGroup::SetChildAlignment);
}

// One reader for rows and columns: the fields are the same and both types derive from this base.
void ReadRowOrColumn(HorizontalOrVerticalLayoutGroup& g, const json& f) {
    using G = HorizontalOrVerticalLayoutGroup;
    ReadLayoutGroup(g, f);
    ReadSet(f, "spacing", g, g.spacing(), &G::SetSpacing);
    ReadSet(f, "childControlWidth", g, g.childControlWidth(), &G::SetChildControlWidth);
    ReadSet(f, "childControlHeight", g, g.childControlHeight(), &G::SetChildControlHeight);
    ReadSet(f, "childForceExpandWidth", g, g.childForceExpandWidth(), &G::SetChildForceExpandWidth);
    ReadSet(f, "childForceExpandHeight", g, g.childForceExpandHeight(), &G::SetChildForceExpandHeight);
}

// The color counterpart of ReadVector, with the same immediate call of `set`; the channels run r,
// g, b, a.
void ReadColor(const json& f, const char* key, Color current, const std::function<void(Color)>& set) {
    float c[4] = {current.r, current.g, current.b, current.a};
    P::ReadNumbers(f, key, c, 4);
    set({c[0], c[1], c[2], c[3]});
}

}  // namespace

// Public so that types built on Text can read its fields first and then their own. The graphic's
// fields are read before the text's.
void UiPrefabComponents::ReadText(Text& t, const json& f) {
    ReadGraphic(t, f);
    ReadSet(f, "text", t, t.text(), &Text::SetText);
    // The font is looked up only when the field is present, so a prefab without one causes no
    // error. A name that Font::Find does not know is logged and the current font stays; the
    // message says "none" if there was no font either.
    if (f.contains("font")) {
        std::string name;
        P::Read(f, "font", name);
        if (std::shared_ptr<Font> font = Font::Find(name)) {
            t.SetFont(std::move(font));
        } else {
            Log::Error("Prefab: no font \"" + name + "\"; the text keeps " + (t.font() ? t.font()->name() : "none"));
        }
    }
    // The cast makes the value an int32_t for P::Read whatever integer type the getter returns.
    // The same goes for the two best-fit sizes below.
    ReadSet(f, "fontSize", t, int32_t(t.fontSize()), &Text::SetFontSize);
    ReadEnum(f, "fontStyle", t, t.fontStyle(), 3, &Text::SetFontStyle);
    ReadSet(f, "lineSpacing", t, t.lineSpacing(), &Text::SetLineSpacing);
    ReadSet(f, "supportRichText", t, t.supportRichText(), &Text::SetSupportRichText);
    ReadEnum(f, "alignment", t, t.alignment(), 8, &Text::SetAlignment);
    ReadEnum(f, "horizontalOverflow", t, t.horizontalOverflow(), 1, &Text::SetHorizontalOverflow);
    ReadEnum(f, "verticalOverflow", t, t.verticalOverflow(), 1, &Text::SetVerticalOverflow);
    ReadSet(f, "resizeTextForBestFit", t, t.resizeTextForBestFit(), &Text::SetResizeTextForBestFit);
    ReadSet(f, "resizeTextMinSize", t, int32_t(t.resizeTextMinSize()), &Text::SetResizeTextMinSize);
    ReadSet(f, "resizeTextMaxSize", t, int32_t(t.resizeTextMaxSize()), &Text::SetResizeTextMaxSize);
}

// The Engine:: qualifier is needed: inside this class the plain name finds this member first, and
// the call would recurse without end.
void UiPrefabComponents::ReadRenderer(Renderer& renderer, const json& f) { Engine::ReadRenderer(renderer, f); }

// The limit, validation and line type are set before the text, so they are already in place when
// it arrives. The text goes in through SetTextWithoutNotify, so loading a prefab does not act as
// an edit by the player.
void UiPrefabComponents::ReadInputField(InputField& field, const json& f) {
    using I = InputField;
    ReadSelectable(field, f);
    ReadSet(f, "characterLimit", field, int32_t(field.characterLimit()), &I::SetCharacterLimit);
    ReadEnum(f, "characterValidation", field, field.characterValidation(), 3, &I::SetCharacterValidation);
    ReadEnum(f, "lineType", field, field.lineType(), 2, &I::SetLineType);
    ReadSet(f, "readOnly", field, field.readOnly(), &I::SetReadOnly);
    ReadSet(f, "text", field, field.text(), &I::SetTextWithoutNotify);
    ReadRef<Text>(f, "textComponent", &field, [](I& o, Text* t) { o.SetTextComponent(t); });
}

// The registered readers capture nothing and so keep no state between components; what they need
// comes in as arguments.
void UiPrefabComponents::Register() {
    P::RegisterRectTransform(BuildRect);
    Add<Canvas>("Canvas", [](Canvas& c, const json& f) {
        int32_t mode = int32_t(c.renderMode());
        P::Read(f, "renderMode", mode);
        // A mode outside 0 to 2 is skipped and the canvas keeps its own.
        if (mode >= 0 && mode <= 2) c.SetRenderMode(RenderMode(mode));
        // This starts from 0 and not from the canvas's current order, so a prefab without the
        // field sets the order to 0.
        int32_t order = 0;
        P::Read(f, "sortingOrder", order);
        c.SetSortingOrder(order);
        bool flag = c.overrideSorting();
        P::Read(f, "overrideSorting", flag);
        c.SetOverrideSorting(flag);
        // The variable is reused, so it is reset here; otherwise an absent "pixelPerfect" would
        // take on the value of overrideSorting.
        flag = false;
        P::Read(f, "pixelPerfect", flag);
        c.SetPixelPerfect(flag);
    });
    Add<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, const json& f) {
        int32_t mode = int32_t(s.uiScaleMode);
        P::Read(f, "uiScaleMode", mode);
        // Only modes 0 and 1 are accepted; any other number leaves the scaler's mode alone. The
        // scaler's settings are public fields, so the plain numbers below are read straight into
        // them.
        if (mode == 0 || mode == 1) s.uiScaleMode = CanvasScaler::ScaleMode(mode);
        P::Read(f, "scaleFactor", s.scaleFactor);
        float size[2] = {s.referenceResolution.x, s.referenceResolution.y};
        P::ReadNumbers(f, "referenceResolution", size, 2);
        s.referenceResolution = {size[0], size[1]};
        P::Read(f, "matchWidthOrHeight", s.matchWidthOrHeight);
    });
    Add<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, const json& f) {
        // These are public fields with no setters, so P::Read writes into the group directly.
        P::Read(f, "alpha", g.alpha);
        P::Read(f, "interactable", g.interactable);
        P::Read(f, "blocksRaycasts", g.blocksRaycasts);
        P::Read(f, "ignoreParentGroups", g.ignoreParentGroups);
    });
    // The settings the battle map and the portraits author; the rest keep the engine's defaults.
    Add<Camera>("Camera", [](Camera& c, const json& f) {
        P::Read(f, "orthographic", c.orthographic);
        P::Read(f, "orthographicSize", c.orthographicSize);
        // The rectangle is read as x, y, width, height. Unlike the plain fields around it, the
        // enabled state goes through its setter.
        float rect[4] = {c.rect.x, c.rect.y, c.rect.width, c.rect.height};
        P::ReadNumbers(f, "rect", rect, 4);
        c.rect = {rect[0], rect[1], rect[2], rect[3]};
        P::Read(f, "depth", c.depth);
        bool enabled = c.enabled();
        P::Read(f, "enabled", enabled);
        c.SetEnabled(enabled);
    });
    Add<GraphicRaycaster>("GraphicRaycaster", Nothing);
    Add<EventSystem>("EventSystem", Nothing);
    Add<Graphic>("Graphic", ReadGraphic);
    Add<Image>("Image", [](Image& i, const json& f) {
        ReadGraphic(i, f);
        int32_t type = int32_t(i.type());
        P::Read(f, "type", type);
        // Types 0 to 3 are accepted; another number keeps the image's present type and the
        // remaining fields are still read.
        if (type >= 0 && type <= 3) i.SetType(Image::Type(type));
        float amount = i.fillAmount();
        P::Read(f, "fillAmount", amount);
        i.SetFillAmount(amount);
        bool preserve = i.preserveAspect();
        P::Read(f, "preserveAspect", preserve);
        i.SetPreserveAspect(preserve);
    });
    Add<RawImage>("RawImage", [](RawImage& i, const json& f) {
        ReadGraphic(i, f);
        const Rect was = i.uvRect();
        float uv[4] = {was.x, was.y, was.width, was.height};
        P::ReadNumbers(f, "uvRect", uv, 4);
        i.SetUVRect({uv[0], uv[1], uv[2], uv[3]});
    });
    // Inside this class ReadRenderer names the public member, which forwards to the file's own
    // reader.
    Add<SpriteRenderer>("SpriteRenderer", ReadRenderer);
    Add<SpriteMask>("SpriteMask", ReadRenderer);
    Add<ParticleSystemRenderer>("ParticleSystemRenderer", [](ParticleSystemRenderer& r, const json& f) {
        ReadRenderer(r, f);
        int32_t interaction = int32_t(r.maskInteraction());
        P::Read(f, "maskInteraction", interaction);
        // An unknown number is logged here, where ReadEnum would skip it silently; in both cases
        // the component keeps its value.
        if (auto known = SpriteMaskInteractionOf(interaction)) {
            r.SetMaskInteraction(*known);
        } else {
            Log::Error("Prefab: mask interaction " + std::to_string(interaction) + " unknown; ignored");
        }
    });
    Add<PolygonCollider2D>("PolygonCollider2D", [](PolygonCollider2D& c, const json& f) {
        // Malformed points end only ReadPoints, so the offset is still read afterwards.
        ReadPoints(c, f);
        float offset[2] = {c.offset.x, c.offset.y};
        P::ReadNumbers(f, "offset", offset, 2);
        c.offset = {offset[0], offset[1]};
    });
    Add<Text>("Text", &UiPrefabComponents::ReadText);
    Add<Outline>("Outline", [](Outline& o, const json& f) {
        // Capturing `o` by reference works because ReadColor and ReadVector call the lambda before
        // they return. A ReadRef setter is given its owner as an argument instead.
        ReadColor(f, "effectColor", o.effectColor(), [&o](Color c) { o.SetEffectColor(c); });
        ReadVector(f, "effectDistance", o.effectDistance(), [&o](Vector2 v) { o.SetEffectDistance(v); });
        ReadSet(f, "useGraphicAlpha", o, o.useGraphicAlpha(), &Outline::SetUseGraphicAlpha);
    });
    Add<InputField>("InputField", &UiPrefabComponents::ReadInputField);
    Add<Button>("Button", ReadSelectable);
    Add<Dropdown>("Dropdown", [](Dropdown& d, const json& f) {
        ReadSelectable(d, f);
        // The caption is kept as a handle, not as a raw pointer to the Text.
        ReadRef<Text>(f, "captionText", &d, [](Dropdown& o, Text* t) { o.captionText = Handle<Text>(t); });
    });
    Add<Toggle>("Toggle", [](Toggle& t, const json& f) {
        ReadSelectable(t, f);
        bool on = t.isOn();
        P::Read(f, "isOn", on);
        // The state is set without notifying listeners, and before the graphic and the group are
        // requested, so neither is bound through this reader at that moment.
        t.SetIsOnWithoutNotify(on);
        ReadRef<Graphic>(f, "graphic", &t, [](Toggle& o, Graphic* g) { o.SetGraphic(g); });
        ReadRef<ToggleGroup>(f, "group", &t, [](Toggle& o, ToggleGroup* g) { o.SetGroup(g); });
    });
    Add<ToggleGroup>("ToggleGroup",
                     [](ToggleGroup& g, const json& f) { P::Read(f, "allowSwitchOff", g.allowSwitchOff); });
    Add<Slider>("Slider", [](Slider& s, const json& f) {
        ReadSelectable(s, f);
        float v = s.minValue();
        P::Read(f, "minValue", v);
        s.SetMinValue(v);
        // `v` is loaded again from the slider before each read; otherwise an absent "maxValue"
        // would receive the minimum.
        v = s.maxValue();
        P::Read(f, "maxValue", v);
        s.SetMaxValue(v);
        bool whole = s.wholeNumbers();
        P::Read(f, "wholeNumbers", whole);
        s.SetWholeNumbers(whole);
        // The value comes last, once the range and whole-number setting are in place. It is
        // fetched only now, so any change those setters made to it is carried on.
        v = s.value();
        P::Read(f, "value", v);
        s.SetValueWithoutNotify(v);
    });
    Add<ScrollRect>("ScrollRect", [](ScrollRect& s, const json& f) {
        ReadRef<RectTransform>(f, "content", &s, [](ScrollRect& o, RectTransform* r) { o.SetContent(r); });
        ReadRef<RectTransform>(f, "viewport", &s, [](ScrollRect& o, RectTransform* r) { o.SetViewport(r); });
        ReadSet(f, "horizontal", s, s.horizontal(), &ScrollRect::SetHorizontal);
        ReadSet(f, "vertical", s, s.vertical(), &ScrollRect::SetVertical);
        ReadEnum(f, "movementType", s, s.movementType(), 2, &ScrollRect::SetMovementType);
        ReadSet(f, "inertia", s, s.inertia(), &ScrollRect::SetInertia);
        ReadSet(f, "decelerationRate", s, s.decelerationRate(), &ScrollRect::SetDecelerationRate);
    });
    Add<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& g, const json& f) {
        using G = GridLayoutGroup;
        ReadLayoutGroup(g, f);
        ReadVector(f, "cellSize", g.cellSize(), [&g](Vector2 v) { g.SetCellSize(v); });
        // Spacing is an x, y pair here, while ReadRowOrColumn reads a single value under the same
        // key.
        ReadVector(f, "spacing", g.spacing(), [&g](Vector2 v) { g.SetSpacing(v); });
        ReadEnum(f, "startCorner", g, g.startCorner(), 3, &G::SetStartCorner);
        ReadEnum(f, "startAxis", g, g.startAxis(), 1, &G::SetStartAxis);
        ReadEnum(f, "constraint", g, g.constraint(), 2, &G::SetConstraint);
        ReadSet(f, "constraintCount", g, int32_t(g.constraintCount()), &G::SetConstraintCount);
    });
    Add<HorizontalLayoutGroup>("HorizontalLayoutGroup", ReadRowOrColumn);
    Add<VerticalLayoutGroup>("VerticalLayoutGroup", ReadRowOrColumn);
    Add<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& c, const json& f) {
        using C = ContentSizeFitter;
        ReadEnum(f, "horizontalFit", c, c.horizontalFit(), 2, &C::SetHorizontalFit);
        ReadEnum(f, "verticalFit", c, c.verticalFit(), 2, &C::SetVerticalFit);
    });
    Add<LayoutElement>("LayoutElement", [](LayoutElement& e, const json& f) {
        using E = LayoutElement;
        ReadSet(f, "ignoreLayout", e, e.ignoreLayout(), &E::SetIgnoreLayout);
        ReadSet(f, "minWidth", e, e.minWidth(), &E::SetMinWidth);
        ReadSet(f, "minHeight", e, e.minHeight(), &E::SetMinHeight);
        ReadSet(f, "preferredWidth", e, e.preferredWidth(), &E::SetPreferredWidth);
        ReadSet(f, "preferredHeight", e, e.preferredHeight(), &E::SetPreferredHeight);
        ReadSet(f, "flexibleWidth", e, e.flexibleWidth(), &E::SetFlexibleWidth);
        ReadSet(f, "flexibleHeight", e, e.flexibleHeight(), &E::SetFlexibleHeight);
        ReadSet(f, "layoutPriority", e, int32_t(e.layoutPriority()), &E::SetLayoutPriority);
    });
}

}  // namespace Engine

/*
 * Teaches the prefab loader to build the UI components: for a type name it registers a function
 * that adds the component to an object and fills it from the entry's JSON. Plain values are read
 * straight into the component. References to other nodes are delivered through callbacks, which
 * hold a handle or weak pointer to the owner, and an index where a list is involved, so they do
 * not depend on the owner still existing or on the list's storage staying put.
 * UiPrefabTypes::Register is the entry point and calls the grouped helpers.
 */
#include "ui/framework/UiPrefabTypes.h"

#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/PrefabComponents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPrefabComponents.h"
#include "ui/framework/EventListener.h"
#include "ui/framework/PassUI.h"
#include "ui/framework/UIButtonSound.h"
#include "ui/framework/UIEffectMask.h"
#include "ui/framework/UIEffectSortOrder.h"
#include "ui/framework/UIEffectSortOrderByCanvas.h"
#include "ui/framework/UIGoTable.h"
#include "ui/framework/UIHandler.h"
#include "ui/framework/UINodeSingleton.h"
#include "ui/framework/UISortOrder.h"
#include "ui/framework/pages/SamplePages.h"
#include "ui/framework/pages/UIComponet.h"
#include "ui/widgets/ButtonScale.h"
#include "ui/widgets/ChapterWidgets.h"
#include "ui/widgets/CharacterCheck.h"
#include "ui/widgets/CursorMoveLast.h"
#include "ui/widgets/DisplayComponents.h"
#include "ui/widgets/EmojiConfig.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/Fly.h"
#include "ui/widgets/LayoutComponents.h"
#include "ui/widgets/MyInputField.h"
#include "ui/widgets/NoDrawingRayCast.h"
#include "ui/widgets/NumberWidgets.h"
#include "ui/widgets/SText.h"
#include "ui/widgets/ToggleWidgets.h"
#include "ui/widgets/UI3DEffect.h"

namespace Corvane {

namespace {

using Engine::PrefabComponents;
using json = nlohmann::json;

// Forwards by reference, so the loops below walk the entries without copying them.
const json& Entries(const json& fields, const char* key) { return PrefabComponents::Entries(fields, key); }

// A node list entry: its key and the node; what it binds follows from the key's type word on
// that node, as the authoring rule says.
void ReadNodes(UIGoTable* table, const json& fields) {
    const Engine::Handle<UIGoTable> self(table);
    for (const json& e : Entries(fields, "uiNodeArray")) {
        // An element that is not an object takes no slot, so positions in the table can differ
        // from positions in the JSON.
        if (!e.is_object()) continue;
        UINodeInfo info;
        PrefabComponents::Read(e, "KeyName", info.KeyName);
        // The index is taken before the push and names the new entry. Unlike a pointer, it stays
        // right when later pushes move the vector's storage.
        const size_t at = table->uiNodeArray.size();
        table->uiNodeArray.push_back(std::move(info));
        PrefabComponents::ReadReferenceTo(e, "node", [self, at](Engine::GameObject& node) {
            UIGoTable* t = self.Get();
            // The callback gives up when the table is gone or its list has become shorter than the
            // index.
            if (!t || at >= t->uiNodeArray.size()) return false;
            UINodeInfo& entry = t->uiNodeArray[at];
            // The node is recorded even when nothing can be bound to it.
            entry.gameObject = TreeRef(&node);
            // The key must already be stored in the entry, since its first word picks the binding:
            // "btn_close" looks for a Button on the node. Without one, Obj stays empty and the
            // callback returns false.
            entry.Obj = UINodeSingleton::GetUINodeType(node.transform(), entry.KeyName);
            return entry.Obj.alive();
        });
    }
}

// `ref` points at the member of Info that receives the target, which lets canvases and renderers
// share this reader. Sort, Target and Info must offer a `uiNodeArray` list, a component type and
// an `order` field respectively.
template <class Sort, class Target, class Info>
void ReadOrders(Sort* sort, const json& fields, const char* refKey, TreeRef Info::*ref) {
    const Engine::Handle<Sort> self(sort);
    for (const json& e : Entries(fields, "uiNodeArray")) {
        if (!e.is_object()) continue;
        Info info;
        PrefabComponents::Read(e, "order", info.order);
        const size_t at = sort->uiNodeArray.size();
        // The entry goes in with its order before its target is known, so a reference that is
        // never delivered leaves an entry with an order and an empty target.
        sort->uiNodeArray.push_back(info);
        PrefabComponents::ReadReference<Target>(e, refKey, [self, at, ref](Target* target) {
            // The handle is resolved again inside the callback, and the index is checked against
            // the list as it is at that moment.
            if (Sort* s = self.Get(); s && at < s->uiNodeArray.size())
                s->uiNodeArray[at].*ref = TreeRef(static_cast<Engine::Component*>(target));
        });
    }
}

// A field naming one node of the page, or a component on it; a missing target stays empty.
template <class C, class Target = Engine::GameObject>
void ReadOne(C* owner, const json& fields, const char* key, TreeRef C::*ref) {
    // `ref` is a pointer to member, not an address inside the owner, so it is harmless to keep
    // when the owner goes away. Callers that want a component must spell out both template
    // arguments, because Target appears in no parameter.
    PrefabComponents::ReadReference<Target>(fields, key, [self = Engine::Handle<C>(owner), ref](Target* target) {
        self.Call([&](C& c) {
            // An object is passed to TreeRef as it is, while a component goes through its
            // Component base. The choice has to be made at compile time because one body serves
            // both kinds of target.
            if constexpr (std::is_same_v<Target, Engine::GameObject>) {
                c.*ref = TreeRef(target);
            } else {
                c.*ref = TreeRef(static_cast<Engine::Component*>(target));
            }
        });
    });
}

// A list of such fields, one entry per element in order; an entry whose target is missing stays
// empty (it is skipped where it is used).
template <class C, class Target = Engine::GameObject>
void ReadList(C* owner, const json& fields, const char* key, std::vector<TreeRef> C::*list) {
    const Engine::Handle<C> self(owner);
    for (const json& e : Entries(fields, key)) {
        // The slot is appended before the reference is read, so elements keep their positions: if
        // the second of three targets is missing, the list is first, empty, third.
        const size_t at = (owner->*list).size();
        (owner->*list).emplace_back();
        // ReadReference looks a value up by key, so a bare list element is wrapped in an object
        // with the single key "entry".
        const json one = {{"entry", e}};
        PrefabComponents::ReadReference<Target>(one, "entry", [self, list, at](Target* target) {
            self.Call([&](C& c) {
                // The list may have been shortened by other code, in which case the target is
                // dropped.
                if (at >= (c.*list).size()) return;
                if constexpr (std::is_same_v<Target, Engine::GameObject>) {
                    (c.*list)[at] = TreeRef(target);
                } else {
                    (c.*list)[at] = TreeRef(static_cast<Engine::Component*>(target));
                }
            });
        });
    }
}

void ReadColor(const json& fields, const char* key, Engine::Color& color) {
    // Starts from the current colour, so a channel that ReadNumbers does not fill keeps its value.
    float c[4] = {color.r, color.g, color.b, color.a};
    PrefabComponents::ReadNumbers(fields, key, c, 4);
    color = {c[0], c[1], c[2], c[3]};
}

void ReadMoves(TogglePageTab* tab, const json& fields, const char* key,
               std::vector<std::shared_ptr<TogglePageTab::MoveInfo>> TogglePageTab::*list) {
    const Engine::Handle<TogglePageTab> self(tab);
    for (const json& e : Entries(fields, key)) {
        // Each record is allocated on its own and pushed at once. Its address does not change when
        // the list grows, so the callback below can refer to the record directly instead of by
        // index.
        auto move = std::make_shared<TogglePageTab::MoveInfo>();
        (tab->*list).push_back(move);
        // The record is already in the list here, so an element that is not an object leaves a
        // record with default values and the later ones keep their positions.
        if (!e.is_object()) continue;
        // Both vectors start from zero, not from the record's own values, so a number that is not
        // filled in ends up as 0.
        float on[2] = {0, 0};
        float off[2] = {0, 0};
        PrefabComponents::ReadNumbers(e, "onVec", on, 2);
        PrefabComponents::ReadNumbers(e, "offVec", off, 2);
        move->onVec = {on[0], on[1]};
        move->offVec = {off[0], off[1]};
        PrefabComponents::Read(e, "setScale", move->setScale);
        PrefabComponents::Read(e, "scale", move->scale);
        // Held weakly, so a pending reference does not keep a record alive after its tab has
        // dropped it.
        const std::weak_ptr<TogglePageTab::MoveInfo> record = move;
        PrefabComponents::ReadReference<Engine::RectTransform>(e, "rect", [record](Engine::RectTransform* r) {
            if (auto m = record.lock()) m->rect = TreeRef(static_cast<Engine::Component*>(r));
        });
    }
}

void RegisterToggleWidgets() {
    // The return type is written out because the lambda returns a pointer to the concrete type,
    // while the loader works with Component pointers.
    PrefabComponents::Register("ToggleColor", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<ToggleColor>();
        // Without a component there is nothing to fill, and the null goes back to the loader. The
        // other functions registered here follow the same rule.
        if (!c) return c;
        // The entries must resolve to a Graphic, the base through which images and texts can both
        // be tinted; the lists of ToggleObject below hold whole objects instead.
        ReadList<ToggleColor, Engine::Graphic>(c, f, "graphics", &ToggleColor::graphics);
        ReadColor(f, "onColor", c->onColor);
        ReadColor(f, "offColor", c->offColor);
        return c;
    });
    PrefabComponents::Register("ToggleObject", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<ToggleObject>();
        if (!c) return c;
        ReadList(c, f, "onObjs", &ToggleObject::onObjs);
        ReadList(c, f, "offObjs", &ToggleObject::offObjs);
        return c;
    });
    PrefabComponents::Register("TogglePageTab", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<TogglePageTab>();
        if (!c) return c;
        // Both lists have the same record type, so one reader serves them and the member pointer
        // tells it which to fill.
        ReadMoves(c, f, "moves", &TogglePageTab::moves);
        ReadMoves(c, f, "others", &TogglePageTab::others);
        ReadOne(c, f, "onParent", &TogglePageTab::onParent);
        ReadOne(c, f, "offParent", &TogglePageTab::offParent);
        // The tab refers to its group as a component, whereas the group's own list below names its
        // tabs by their objects.
        ReadOne<TogglePageTab, TogglePageTabGroup>(c, f, "group", &TogglePageTab::group);
        return c;
    });
    PrefabComponents::Register(
        "TogglePageTabGroup", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
            auto* c = go.AddComponent<TogglePageTabGroup>();
            if (c) ReadList(c, f, "togglePageTabs", &TogglePageTabGroup::togglePageTabs);
            return c;
        });
}

// The chapter map windows: the line window's images (one per line type) and reveal step.
void RegisterChapterWidgets() {
    PrefabComponents::Register("UIChapterFriend", [](Engine::GameObject& go, const json&) -> Engine::Component* {
        return go.AddComponent<UIChapterFriend>();
    });
    PrefabComponents::Register("UIChapterLine", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIChapterLine>();
        if (!c) return c;
        // There is one image per line type, so positions count: ReadList leaves an empty slot for
        // a missing image instead of closing the gap.
        ReadList<UIChapterLine, Engine::Image>(c, f, "images", &UIChapterLine::images);
        PrefabComponents::Read(f, "unit", c->unit);
        return c;
    });
}

// An enumeration field: a number from 0 to `last`; another number is logged and leaves `out`.
template <class E>
void ReadEnum(const json& fields, const char* key, int32_t last, E& out, const std::string& owner) {
    // Starts from the present value, so a field that is not given passes the range test and is
    // written back unchanged.
    int32_t value = int32_t(out);
    PrefabComponents::Read(fields, key, value);
    // `last` is the highest enumerator, and the values must run from 0 without gaps. With `last`
    // 2, the values 0, 1 and 2 are taken, while 3 and -1 are logged. An enumeration that gains a
    // value needs a higher `last` at its call.
    if (value >= 0 && value <= last) {
        out = E(value);
    } else {
        Engine::Log::Error(owner + ": no " + key + " " + std::to_string(value));
    }
}

void ReadVector2(const json& fields, const char* key, Engine::Vector2& v) {
    // As with colours, an axis that is not filled in keeps the value the component already had.
    float xy[2] = {v.x, v.y};
    PrefabComponents::ReadNumbers(fields, key, xy, 2);
    v = {xy[0], xy[1]};
}

// A curve: its keys as [time, value, in tangent, out tangent]; none given keeps the default.
void ReadCurve(const json& fields, const char* key, Engine::AnimationCurve& curve) {
    std::vector<Engine::Keyframe> keys;
    for (const json& e : Entries(fields, key)) {
        float k[4] = {0, 0, 0, 0};
        // A key is a bare array, so it is wrapped under "key" for ReadNumbers to find. Numbers
        // that are not filled in stay 0, which for the last two means flat tangents.
        PrefabComponents::ReadNumbers({{"key", e}}, "key", k, 4);
        keys.push_back({k[0], k[1], k[2], k[3]});
    }
    // The keys are gathered aside and replace the curve in one go, in the order given; an empty
    // list must not wipe out the default curve.
    if (!keys.empty()) curve = Engine::AnimationCurve(std::move(keys));
}

// The number, progress and timer widgets and the fly-to-target rewards. Sprites are not authored
// with a page in this stand-in: a `SpriteNumber`'s sprites are given by code.
void RegisterNumberAndFlyWidgets() {
    PrefabComponents::Register("UIProgress", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIProgress>();
        if (!c) return c;
        ReadOne<UIProgress, Engine::Text>(c, f, "text", &UIProgress::text);
        ReadOne<UIProgress, Engine::Image>(c, f, "_Fill", &UIProgress::_Fill);
        // The object's name goes into the message so that a bad number can be traced to its place
        // in the page.
        ReadEnum(f, "type", 2, c->type, "UIProgress on " + go.name());
        return c;
    });
    PrefabComponents::Register("SpriteNumber", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<SpriteNumber>();
        if (c) PrefabComponents::Read(f, "value", c->value);
        return c;
    });
    PrefabComponents::Register("Fly", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<Fly>();
        if (!c) return c;
        // The prefab is named as an object, not as a component, so the default target type
        // applies.
        ReadOne(c, f, "prefab", &Fly::prefab);
        for (const json& e : Entries(f, "flyInfos")) {
            Fly::FlyInfo info;
            // An element that is not an object still adds an entry with default settings, which
            // keeps the list aligned with the authored one.
            if (e.is_object()) {
                PrefabComponents::Read(e, "time", info.time);
                ReadEnum(e, "pathmode", 3, info.pathmode, "Fly on " + go.name());
                ReadCurve(e, "curve", info.curve);
                PrefabComponents::Read(e, "resolution", info.resolution);
                PrefabComponents::Read(e, "allcount", info.allcount);
                PrefabComponents::Read(e, "randomTime", info.randomTime);
                PrefabComponents::Read(e, "scaleTime", info.scaleTime);
                PrefabComponents::Read(e, "size", info.size);
            }
            // The entry is pushed only once it is complete. That works here because it has no
            // references, so no callback needs its index.
            c->flyInfos.push_back(std::move(info));
        }
        return c;
    });
}

// The small layout and display components, with the fields set in the editor.
void RegisterLayoutAndDisplayComponents() {
    PrefabComponents::Register("RotateList", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<RotateList>();
        if (!c) return c;
        PrefabComponents::Read(f, "angle", c->angle);
        PrefabComponents::Read(f, "includeInactive", c->includeInactive);
        return c;
    });
    PrefabComponents::Register("ScaleFitter", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<ScaleFitter>();
        // The two accepted values are 0 and 1.
        if (c) ReadEnum(f, "aspectType", 1, c->aspectType, "ScaleFitter on " + go.name());
        return c;
    });
    PrefabComponents::Register("UIControlSize", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIControlSize>();
        if (!c) return c;
        // The target type is given explicitly; the default would bind the whole object instead of
        // its RectTransform.
        ReadOne<UIControlSize, Engine::RectTransform>(c, f, "Rect", &UIControlSize::Rect);
        PrefabComponents::Read(f, "controlHeight", c->controlHeight);
        PrefabComponents::Read(f, "controlWidth", c->controlWidth);
        // The components' own sizes are the starting values for both vectors.
        ReadVector2(f, "maxSize", c->maxSize);
        ReadVector2(f, "offestSize", c->offestSize);
        return c;
    });
    PrefabComponents::Register("KeepScale", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<KeepScale>();
        if (c) ReadOne(c, f, "Target", &KeepScale::Target);
        return c;
    });
    PrefabComponents::Register("SynContentSize", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<SynContentSize>();
        if (!c) return c;
        // The two axes are checked separately, so a bad number for one is logged without affecting
        // the other.
        ReadEnum(f, "horizontalFit", 2, c->horizontalFit, "SynContentSize on " + go.name());
        ReadEnum(f, "verticalFit", 2, c->verticalFit, "SynContentSize on " + go.name());
        return c;
    });
    PrefabComponents::Register("UISpriteMask", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<UISpriteMask>();
        if (c) PrefabComponents::Read(f, "scale", c->scale);
        return c;
    });
    PrefabComponents::Register("VC_Display", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<VC_Display>();
        if (c) PrefabComponents::Read(f, "mask", c->mask);
        return c;
    });
    PrefabComponents::Register("BlurTextureMaker", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<BlurTextureMaker>();
        if (!c) return c;
        // The image is bound as a component, so a named node without a RawImage leaves the field
        // empty.
        ReadOne<BlurTextureMaker, Engine::RawImage>(c, f, "rawImage", &BlurTextureMaker::rawImage);
        PrefabComponents::Read(f, "iterations", c->iterations);
        PrefabComponents::Read(f, "blurSpread", c->blurSpread);
        return c;
    });
    PrefabComponents::Register("ReadLocalImage", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<ReadLocalImage>();
        if (!c) return c;
        PrefabComponents::Read(f, "imageName", c->imageName);
        PrefabComponents::Read(f, "width", c->width);
        PrefabComponents::Read(f, "height", c->height);
        return c;
    });
}

// The press-to-shrink button: its shrink factor and tween time (its hit catcher is made at run time).
void RegisterButtonScale() {
    PrefabComponents::Register("ButtonScale", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<ButtonScale>();
        if (!c) return c;
        PrefabComponents::Read(f, "minScale", c->minScale);
        PrefabComponents::Read(f, "duration", c->duration);
        return c;
    });
}

// The chat input: the box and its text over the toolkit's fields, the name limiter.
void RegisterChatInput() {
    PrefabComponents::Register("MyInputField", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<MyInputField>();
        if (!c) return c;
        // The toolkit's reader fills the inherited input field first; the two limits that this
        // class adds are read after it.
        Engine::UiPrefabComponents::ReadInputField(*c, f);
        PrefabComponents::Read(f, "MyCharacterLimit", c->MyCharacterLimit);
        PrefabComponents::Read(f, "MaxFaceCount", c->MaxFaceCount);
        return c;
    });
    PrefabComponents::Register("EmojiText", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<EmojiText>();
        // The component has no authored fields beyond those of a text, so the toolkit's reader
        // does all the work.
        if (c) Engine::UiPrefabComponents::ReadText(*c, f);
        return c;
    });
    // The rich text with emoji and links: the text's own fields (its records come from its text).
    PrefabComponents::Register("SText", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<SText>();
        if (c) Engine::UiPrefabComponents::ReadText(*c, f);
        return c;
    });
    PrefabComponents::Register("CharacterCheck", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<CharacterCheck>();
        if (!c) return c;
        PrefabComponents::Read(f, "CharacterLimit", c->CharacterLimit);
        int32_t rule = int32_t(c->m_SplitType);
        PrefabComponents::Read(f, "m_SplitType", rule);
        // The split types run from 1 to 4, so ReadEnum, which accepts 0, does not fit. A 0 is
        // logged here and the component keeps its default rule.
        if (rule >= 1 && rule <= 4) {
            c->m_SplitType = SplitType(rule);
        } else {
            Engine::Log::Error("CharacterCheck: no split type " + std::to_string(rule) + " in " + go.name());
        }
        return c;
    });
}

// For components that take nothing from the page's JSON. The type is fixed by the template
// argument, so the registered function needs no captures; `name` is the type name the page data
// must use.
template <class T>
void Plain(const char* name) {
    PrefabComponents::Register(
        name, [](Engine::GameObject& go, const json&) -> Engine::Component* { return go.AddComponent<T>(); });
}

// The page-component framework's configuration and sample pages, and the 3D content components.
void RegisterPageComponents() {
    PrefabComponents::Register("UIComponet", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        // The registered name carries no namespace: the type lives in Pages, but the loader knows
        // it only by the string.
        auto* c = go.AddComponent<Pages::UIComponet>();
        if (!c) return c;
        PrefabComponents::Read(f, "pageOrder", c->pageOrder);
        PrefabComponents::Read(f, "defaultOpen", c->defaultOpen);
        PrefabComponents::Read(f, "isHideOther", c->isHideOther);
        PrefabComponents::Read(f, "ignoreOrger", c->ignoreOrger);
        PrefabComponents::Read(f, "isLastSibling", c->isLastSibling);
        PrefabComponents::Read(f, "isSigleClose", c->isSigleClose);
        PrefabComponents::Read(f, "cacheable", c->cacheable);
        return c;
    });
    // These pages are told apart by type alone and get no fields here; their settings belong to
    // the UIComponet entry above.
    Plain<Pages::ui_page_bg>("ui_page_bg");
    Plain<Pages::ui_page_home>("ui_page_home");
    Plain<Pages::ui_page_heromain>("ui_page_heromain");
    Plain<UI3DEffect>("UI3DEffect");
    Plain<UI3DRenderTexture>("UI3DRenderTexture");
}

// T must derive from UIEffectSortOrder. The component is created as T but read through that base,
// whose list of renderers both registered variants share.
template <class T>
void EffectOrder(const char* name) {
    PrefabComponents::Register(name, [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<T>();
        if (c) ReadOrders<UIEffectSortOrder, Engine::Renderer>(c, f, "renderer", &UIRendererInfo::renderer);
        return c;
    });
}

}  // namespace

void UiPrefabTypes::Register() {
    // Registration happens once per process, and later calls return at once. The flag is a plain
    // bool, so calls from several threads must not overlap.
    static bool registered = false;
    if (registered) return;
    registered = true;
    EmojiConfig::Register();  // the emoji sheets of rich texts are data objects of this type
    PrefabComponents::Register("UIGoTable", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIGoTable>();
        if (!c) return c;
        int32_t layer = int32_t(c->Layer);
        PrefabComponents::Read(f, "Layer", layer);
        // The range is that of UILayer, from Item at -1 to Tips at 4. ReadEnum starts at 0 and
        // would refuse Item, so the test is written out. A layer of 5 is logged and the table
        // keeps its default.
        if (layer >= -1 && layer <= 4) {
            c->Layer = UILayer(layer);
        } else {
            Engine::Log::Error("UIGoTable: no layer " + std::to_string(layer) + " in " + go.name());
        }
        PrefabComponents::Read(f, "ExistMask", c->ExistMask);
        PrefabComponents::Read(f, "autoSetExistMask", c->autoSetExistMask);
        // Fills the list with keys right away, while the node and its binding arrive through the
        // callbacks.
        ReadNodes(c, f);
        return c;
    });
    PrefabComponents::Register(
        "UISortOrder", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
            auto* c = go.AddComponent<UISortOrder>();
            // The target type makes this list hold canvases; the effect variants below use the
            // same reader with renderers.
            if (c) ReadOrders<UISortOrder, Engine::Canvas>(c, f, "canvas", &UICanvasInfo::canvas);
            return c;
        });
    EffectOrder<UIEffectSortOrder>("UIEffectSortOrder");
    EffectOrder<UIEffectSortOrderByCanvas>("UIEffectSortOrderByCanvas");
    PrefabComponents::Register(
        "UIButtonSound", [](Engine::GameObject& go, const json& f) -> Engine::Component* {
            auto* c = go.AddComponent<UIButtonSound>();
            if (!c) return c;
            PrefabComponents::Read(f, "sounds", c->sounds);
            PrefabComponents::Read(f, "suffix", c->suffix);
            // One handle serves both references. They are independent, so a sound component may
            // name a button, a toggle, both or neither, and a field without a target is left as it
            // was.
            const Engine::Handle<UIButtonSound> self(c);
            PrefabComponents::ReadReference<Engine::Button>(f, "button", [self](Engine::Button* b) {
                self.Call([&](UIButtonSound& s) { s.button = TreeRef(static_cast<Engine::Component*>(b)); });
            });
            PrefabComponents::ReadReference<Engine::Toggle>(f, "tog", [self](Engine::Toggle* t) {
                self.Call([&](UIButtonSound& s) { s.tog = TreeRef(static_cast<Engine::Component*>(t)); });
            });
            return c;
        });
    // The type names registered from here on differ from one another and from those above, so the
    // order of these calls carries no meaning. A new component needs its own line here or in one
    // of the grouped helpers, or pages that name it will find no function registered by this code.
    Plain<UIEffectMask>("UIEffectMask");
    Plain<EventListener>("EventListener");
    Plain<PassUI>("PassUI");
    Plain<UIHandler>("UIHandler");
    RegisterToggleWidgets();
    RegisterChapterWidgets();
    RegisterNumberAndFlyWidgets();
    Plain<UITimer>("UITimer");
    RegisterLayoutAndDisplayComponents();
    Plain<SynLayoutGroup>("SynLayoutGroup");
    Plain<NoDrawingRayCast>("NoDrawingRayCast");
    Plain<PolygonImage>("PolygonImage");
    RegisterPageComponents();
    RegisterChatInput();
    Plain<CursorMoveLast>("CursorMoveLast");
    RegisterButtonScale();
}

}  // namespace Corvane

/*
 * Makes the component types of the battle prefabs known by name, each with a reader that copies
 * JSON fields into the component. The engine's groups are registered first, then this library's
 * entities, maps, battle components and HUD pages. Plain values are copied while the reader runs,
 * whereas references to fonts, texts and images are handed over as callbacks that fill the field
 * once the target is known.
 */
#include "battle_view/BattleViewPrefabTypes.h"

#include <nlohmann/json.hpp>

#include "battle_view/BattleHud.h"
#include "battle_view/BattleInjured.h"
#include "battle_view/BattleOver.h"
#include "battle_view/EntityPrefabTypes.h"
#include "battle_view/MapPrefabTypes.h"
#include "battle_view/ObjDrag.h"
#include "engine/anim/AnimPrefabComponents.h"
#include "engine/audio/AudioPrefabComponents.h"
#include "engine/physics/PhysicsPrefabComponents.h"
#include "engine/render/RenderPrefabComponents.h"
#include "engine/ui/UiPrefabComponents.h"
#include "engine/assets/PrefabComponents.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/framework/UiPrefabTypes.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {

// ---- battle HUD pages ---------------------------------------------------------------------------
namespace {

using HudP = Engine::PrefabComponents;
using HudJson = nlohmann::json;

// Without the key the row's defaults stay; with it they are replaced, even by an empty list.
// Entries that are not numbers are dropped and the rest close up: [0.1, "x", 0.3] gives two
// values, 0.1 and 0.3.
void ReadFloats(const HudJson& f, const char* key, std::vector<float>& out) {
    if (!f.contains(key)) return;
    out.clear();
    for (const HudJson& e : HudP::Entries(f, key))
        if (e.is_number()) out.push_back(e.get<float>());
}

// The fields both kinds of parameter rows share.
template <class Row>
void ReadHudRow(const HudJson& e, Row& row) {
    HudP::Read(e, "duration", row.duration);
    HudP::Read(e, "posOffset", row.posOffset);
    HudP::Read(e, "flyDistance", row.flyDistance);
    HudP::Read(e, "flySpeed", row.flySpeed);
    ReadFloats(e, "springTimes", row.springTimes);
    ReadFloats(e, "springScales", row.springScales);
}

// A list of font references bound in order; a missing font stays an empty entry.
template <class C>
void ReadFonts(C* owner, const HudJson& f) {
    // The callbacks hold a handle rather than the raw pointer, because they may run after this
    // function has returned.
    const Engine::Handle<C> self(owner);
    for (const HudJson& e : HudP::Entries(f, "list")) {
        // Each entry reserves its slot before its font is known, so the order of binding does not
        // matter: three entries on an empty list own slots 0, 1 and 2. Fonts are added after those
        // already in the list.
        const size_t at = owner->list.size();
        owner->list.emplace_back();
        // ReadReference looks a reference up by key, so the bare array entry is wrapped in a small
        // object under "font".
        HudP::ReadReference<SpriteNumber>({{"font", e}}, "font", [self, at](SpriteNumber* font) {
            self.Call([&](C& c) {
                // The index is checked again because the list may have become shorter since the
                // slot was reserved.
                if (at < c.list.size()) c.list[at] = TreeRef(static_cast<Engine::Component*>(font));
            });
        });
    }
}

// The member pointer picks the field to fill, so one function serves all three references of
// UIRoleInfo.
template <class C, class Target>
void ReadHudRef(C* owner, const HudJson& f, const char* key, TreeRef C::*ref) {
    HudP::ReadReference<Target>(f, key, [self = Engine::Handle<C>(owner), ref](Target* target) {
        self.Call([&](C& c) { c.*ref = TreeRef(static_cast<Engine::Component*>(target)); });
    });
}

void RegisterHudPages() {
    UiPrefabTypes::Register();  // the pages' sprite-number fonts
    HudP::RegisterType<UIHud>("UIHud", [](UIHud& c, const HudJson& f) {
        // Writes four numbers starting at r, so the colour's four channels must lie next to each
        // other in memory. The same holds for destColor below.
        HudP::ReadNumbers(f, "halfColor", &c.halfColor.r, 4);
    });
    // Unlike the RegisterType form, this reader adds the component itself and returns it; a failed
    // add is passed on as null before any field is touched.
    HudP::Register("UIHurt", [](Engine::GameObject& go, const HudJson& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIHurt>();
        if (!c) return c;
        // The built-in rows go only when the prefab has its own list. A prefab with an empty list
        // therefore ends up with no rows, and one without the key keeps the defaults.
        if (f.contains("hurtParams")) c->hurtParams.clear();
        for (const HudJson& e : HudP::Entries(f, "hurtParams")) {
            BattleUIHurtParam row;
            int32_t kind = int32_t(row.hurtType);
            HudP::Read(e, "hurtType", kind);
            row.hurtType = HurtType(kind);
            ReadHudRow(e, row);
            c->hurtParams.push_back(std::move(row));
        }
        ReadFonts(c, f);
        // These rows are added to whatever numberSigns already holds, without clearing it first.
        for (const HudJson& e : HudP::Entries(f, "numberSigns")) {
            NumberSign row;
            HudP::Read(e, "number", row.number);
            HudP::Read(e, "dividend", row.dividend);
            HudP::Read(e, "sign", row.sign);
            c->numberSigns.push_back(std::move(row));
        }
        return c;
    });
    HudP::Register("UIState", [](Engine::GameObject& go, const HudJson& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIState>();
        if (!c) return c;
        if (f.contains("hurtParams")) c->hurtParams.clear();
        for (const HudJson& e : HudP::Entries(f, "hurtParams")) {
            BattleUIStateParam row;
            int32_t type = int32_t(row.type);
            HudP::Read(e, "type", type);
            row.type = StateType(type);
            ReadHudRow(e, row);
            // Belongs to state rows alone, so it is read here and not in the shared ReadHudRow.
            HudP::Read(e, "flyInterval", row.flyInterval);
            c->hurtParams.push_back(std::move(row));
        }
        ReadFonts(c, f);
        HudP::ReadNumbers(f, "destColor", &c->destColor.r, 4);
        return c;
    });
    HudP::Register("UIRoleInfo", [](Engine::GameObject& go, const HudJson& f) -> Engine::Component* {
        auto* c = go.AddComponent<UIRoleInfo>();
        if (!c) return c;
        // The three references may still be empty when the component is returned, as they are set
        // by callbacks.
        ReadHudRef<UIRoleInfo, Engine::Text>(c, f, "combat", &UIRoleInfo::combat);
        ReadHudRef<UIRoleInfo, Engine::Text>(c, f, "lv", &UIRoleInfo::lv);
        ReadHudRef<UIRoleInfo, Engine::Image>(c, f, "image", &UIRoleInfo::image);
        return c;
    });
}

}  // namespace

// There is no guard here: each call runs the whole list again, and the start-up binding may call
// it more than once. BattleOver has its own flag, while the HUD pages hand over the same names and
// readers again. A registration added here must put up with being repeated.
void BattleViewPrefabTypes::Register() {
    Engine::UiPrefabComponents::Register();
    Engine::RenderPrefabComponents::Register();
    Engine::AnimPrefabComponents::Register();
    Engine::PhysicsPrefabComponents::Register();
    Engine::AudioPrefabComponents::Register();
    EntityPrefabTypes::Register();
    MapPrefabTypes::Register();
    BattleInjured::Register();
    BattleOver::Register();
    RegisterHudPages();
    ObjDrag::RegisterPrefabTypes();
}

}  // namespace Corvane

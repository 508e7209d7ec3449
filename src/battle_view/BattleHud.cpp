/*
 * Draws the battle overlays that sit at the screen position of a world point: head bars, hit
 * numbers, state marks and role info. Bars and role info follow a transform every frame, while
 * numbers and marks are placed once, go through a chain of scale springs, may then fly, and are
 * ended by a scheduled Recover. Pages come from an object pool and are used again, so each setter
 * has to overwrite what the last use left. Tween and timer callbacks reach their page through
 * handles, and Recover stops the springs, the delayed HP bar and the flight timers before the page
 * goes back.
 */
#include "battle_view/BattleHud.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "battle/roles/HeroPlayer.h"
#include "battle/skills/ConfigTables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/CampConfigMap.h"
#include "framework/config/RoleAttrType.h"
#include "framework/core/EventManager.h"
#include "framework/core/TimerManager.h"
#include "ui/framework/CameraUtil.h"
#include "ui/framework/GameUtil.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane {

namespace {

using Handler = EventManager::Handler;

// A page goes back to the object pool it came from, inactive, under its own name.
void ReturnPage(XUIBaseWindow& page) {
    Engine::GameObject* go = page.gameObject();
    go->SetActive(false);
    // With no current pool the page just stays inactive; it is not destroyed here.
    if (GameObjectPool* pool = GamePoolManager::CurrentObjPool()) pool->RetrunToCache(go, "", false);
}

void SetShown(Engine::Transform* node, bool shown) {
    // A null node is skipped, so a page may lack an optional part such as bossSign.
    if (node) node->gameObject()->SetActive(shown);
}

Engine::Image* ImageAt(Engine::Transform* page, const char* path) {
    Engine::Transform* node = page->Find(path);
    return node ? node->gameObject()->GetComponent<Engine::Image>() : nullptr;
}

// The anchored position of a page over a world point.
void PlaceAt(Engine::Transform* page, Engine::Vector3 world) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(page)) rect->SetAnchoredPosition(CameraUtil::WorldToScreenPoint(world));
}

// The page's starting scale before its springs: 0 when it springs, else the first spring scale;
// with no spring scales at all, 1 (logged).
template <class Row>
float StartScale(const Row& row, const std::string& page) {
    if (row.springScales.empty()) {
        Engine::Log::Warning(page + ": no spring scales, shown at scale 1");
        return 1;
    }
    // With spring times, the page grows from 0 to the first scale. Scales {1.2, 1} without times
    // start at 1.2 and stay there, because Spring stops at step 0.
    return row.springTimes.empty() ? row.springScales[0] : 0;
}

// A hit number or state mark shown over a world point: placed and lifted by the row's offset,
// at its starting scale, active, with Recover scheduled after the row's duration. Answers the
// local position it starts from.
template <class Page, class Row>
Engine::Vector3 Show(Page& self, const Row& row, Engine::Vector3 pos, uint64_t& recoverCall) {
    Engine::Transform* page = self.transform();
    PlaceAt(page, pos);
    // Read back after anchoring, because posOffset and the later flight both work in local
    // coordinates.
    Engine::Vector3 at = page->localPosition();
    at.y += row.posOffset;
    page->SetLocalPosition(at);
    page->SetLocalScale(Engine::Vector3::one() * StartScale(row, self.gameObject()->name()));
    self.gameObject()->SetActive(true);
    // A page shown again before its Recover was due would otherwise be ended by the old call in
    // the middle of the new show.
    self.CancelInvoke(recoverCall);
    recoverCall = self.InvokeRepeating([&self] { self.Recover(); }, row.duration, 0);
    return at;
}

// The end of a show: the scheduled Recover cancelled, the springs stopped, the font hidden.
void EndShow(Engine::MonoBehaviour& self, uint64_t& recoverCall, const Engine::Handle<SpriteNumber>& text) {
    self.CancelInvoke(recoverCall);
    recoverCall = 0;
    // The springs are started without an id, so they are found by what they scale: the page's
    // transform.
    Engine::TweenManager::Get().KillByTarget({{}, Engine::IdOf(static_cast<const Engine::Component*>(self.transform()))});
    if (SpriteNumber* font = text.Get()) font->gameObject()->SetActive(false);
}

// The row of each kind, the first one kept when a kind occurs twice ("ContainsKey:" logged).
template <class Key, class Row>
void BuildParamMap(const std::vector<Row>& rows, Key Row::*key, std::map<Key, Row>& map) {
    map.clear();
    for (const Row& row : rows) {
        // emplace leaves an existing entry untouched, which is what makes the first row win.
        if (!map.emplace(row.*key, row).second)
            Engine::Log::Error("ContainsKey:" + std::to_string(int32_t(row.*key)));
    }
}

// One step of frame-rate interpolation toward `dest` (a factor above 1 counts as 1).
void FlyToward(Engine::Transform* t, Engine::Vector3 dest, float flySpeed) {
    // With 0.02 s a frame and flySpeed 5, k is 0.1: a gap of 100 shrinks to 90, then to 81, so the
    // page slows down as it nears dest. The cap keeps a long frame from overshooting.
    const float k = std::min(1.0f, Engine::Time::deltaTime() * flySpeed);
    const Engine::Vector3 at = t->localPosition();
    t->SetLocalPosition({at.x + (dest.x - at.x) * k, at.y + (dest.y - at.y) * k, at.z + (dest.z - at.z) * k});
}

// Null when the index is past the list or the reference gives no SpriteNumber; callers log that
// and show the page without a text.
SpriteNumber* FontAt(std::vector<TreeRef>& list, size_t index, const Engine::Component& owner) {
    if (index >= list.size()) return nullptr;
    list[index].Resolve(owner.transform());
    return list[index].As<SpriteNumber>();
}

// Each reference is converted against the original's root here and resolved by FontAt under the
// copy's own transform, so a copied page does not drive the fonts of the original. An original
// without a game object passes a null root.
std::vector<TreeRef> FontsForCopy(const std::vector<TreeRef>& list, const Engine::Component& original) {
    const Engine::Transform* root = original.gameObject() ? original.transform() : nullptr;
    std::vector<TreeRef> copy;
    copy.reserve(list.size());
    for (const TreeRef& r : list) copy.push_back(r.ForCopy(root));
    return copy;
}

}  // namespace

// ---- head bar ----------------------------------------------------------------------------------

UIHud::UIHud(const UIHud& other) : XUIBaseWindow(other), halfColor(other.halfColor) {}

void UIHud::Init() {
    if (isInit) return;
    isInit = true;
    Engine::Transform* page = transform();
    mGo = gameObject();
    rectTrans = dynamic_cast<Engine::RectTransform*>(page);
    shield = ImageAt(page, "List/shield");
    rage = ImageAt(page, "List/rage");
    buffContainer = page->Find("BuffContainer");
    if (Engine::Transform* box = buffContainer.Get(); box && box->childCount() > 0) {
        // The first child serves as the icon template: AddBuff copies it, and the removal loops
        // start or stop at index 1 to spare it.
        tempBuff = box->GetChild(0);
        box->GetChild(0)->gameObject()->SetActive(false);
    }
    images.clear();
    // Inactive images are gathered too, so that OnDarken also colours the HP image that is hidden
    // now but may be shown by a later SetTarget.
    for (Engine::Image* image : gameObject()->GetComponentsInChildren<Engine::Image>(true)) images.emplace_back(image);
}

void UIHud::SetTarget(CampType camp, Engine::Transform* tf, bool isBoss) {
    Init();
    Engine::Transform* page = transform();
    Engine::Transform* hp1 = page->Find("List/hp/hp1");
    Engine::Transform* hp2 = page->Find("List/hp/hp2");
    if (camp == CampType::Atk || camp == CampType::Def) {
        Engine::Transform* shown = camp == CampType::Atk ? hp1 : hp2;
        SetShown(hp1, shown == hp1);
        SetShown(hp2, shown == hp2);
        // Assigned even when the node is missing, so that a reused bar does not go on filling the
        // image of its last camp.
        hp = shown ? shown->gameObject()->GetComponent<Engine::Image>() : nullptr;
    } else {
        SetShown(hp1, false);
        SetShown(hp2, false);
        // An empty hp makes UpdateAttr ignore HP values for this camp.
        hp.Reset();
        Engine::Log::Warning("UIHud: camp " + std::to_string(int32_t(camp)) + " has no HP image");
    }
    hp_di = ImageAt(page, "List/hp/hp_di");
    target = tf;
    // Placed at once, so the bar does not stand at its previous spot until the next UpdateImpl.
    if (tf) PlaceAt(page, tf->position());
    SetShown(page->Find("bossSign"), isBoss);
}

void UIHud::SetActive(bool value) {
    IsActive = value;
    gameObject()->SetActive(value);
}

void UIHud::UpdateAttr(int32_t type, float value) {
    // Values that arrive while the bar is hidden are dropped; SetActive(true) does not replay
    // them.
    if (!IsActive) return;
    switch (RoleAttrType(type)) {
    case RoleAttrType::CurrentHP: {
        Engine::Image* bar = hp.Get();
        if (!bar) {
            Engine::Log::Warning("UIHud: an HP update on a bar without an HP image is ignored");
            return;
        }
        bar->SetFillAmount(value);
        const Engine::TweenId id = Engine::IdOf(gameObject());
        // The front bar jumps to the value, and hp_di slides after it for 0.5 s following a 0.2 s
        // wait. If a hit to 0.4 comes while hp_di is at 0.8 on its way to 0.6, the old tween is
        // killed and a new one runs from 0.8 to 0.4; without the kill both would write the same
        // fill. Recover uses the same id to stop it.
        Engine::TweenManager::Get().KillById(id);
        if (Engine::Image* delayed = hp_di.Get()) {
            Engine::DOFloat(delayed->fillAmount(), value, 0.5f,
                            [image = hp_di](float fill) { image.Call([&](Engine::Image& i) { i.SetFillAmount(fill); }); })
                .SetDelay(0.2f)
                .SetId(id);
        }
        break;
    }
    case RoleAttrType::CurrentRage:
        if (Engine::Image* bar = rage.Get()) bar->SetFillAmount(value);
        break;
    case RoleAttrType::CurrentShield:
        if (Engine::Image* bar = shield.Get()) {
            bar->SetFillAmount(value);
            // A shield of exactly 0 hides its object; the next value other than 0 brings it back.
            bar->gameObject()->SetActive(value != 0);
        }
        break;
    default:
        break;
    }
}

void UIHud::AddBuff(const std::string& icon) {
    if (!IsActive || icon.empty()) return;
    Init();
    Engine::Transform* box = buffContainer.Get();
    Engine::Transform* temp = tempBuff.Get();
    if (!box || !temp) {
        Engine::Log::Error("UIHud: no buff icon template under BuffContainer");
        return;
    }
    Engine::GameObject* copy = Engine::Object::Instantiate(temp->gameObject(), box);
    // RemoveBuff searches by this name. The same icon added twice gives two children, and each
    // removal takes one of them.
    copy->SetName(icon);
    if (auto* image = copy->GetComponent<Engine::Image>()) GameUtil::SetImage(image, "buff_icon/" + icon);
    // The template is kept inactive, so its copy has to be switched on.
    copy->SetActive(true);
}

void UIHud::RemoveBuff(const std::string& icon) {
    if (!IsActive || icon.empty()) return;
    Engine::Transform* box = buffContainer.Get();
    if (!box) return;
    // The template (first child) is never an icon. An icon leaves the container before its
    // deferred destruction, so a second removal in the same frame finds the next one.
    for (int i = 1; i < box->childCount(); ++i) {
        Engine::GameObject* child = box->GetChild(i)->gameObject();
        if (child->name() != icon) continue;
        child->transform()->SetParent(nullptr, false);
        Engine::Object::Destroy(child);
        return;
    }
}

void UIHud::Recover() {
    // The target's id marks the bar as in use: a second Recover stops here and does not return the
    // page twice. The id is tested rather than Get(), so the check does not depend on resolving
    // the followed transform.
    if (!target.id()) return;
    if (Engine::Transform* box = buffContainer.Get()) {
        // Runs backwards because each SetParent takes a child out of the container and shifts the
        // ones after it.
        for (int i = box->childCount() - 1; i > 0; --i) {
            Engine::GameObject* child = box->GetChild(i)->gameObject();
            child->transform()->SetParent(nullptr, false);
            Engine::Object::Destroy(child);
        }
    }
    target.Reset();
    Engine::TweenManager::Get().KillById(Engine::IdOf(gameObject()));  // the delayed bar of this use
    ReturnPage(*this);
}

void UIHud::UseBigskill(const std::any&) {
    ++usebigskillCout;
    OnDarken(true);
}

void UIHud::UsedBigskill(const std::any&) {
    // Big skills can overlap. After two starts the count is 2: the first end lowers it to 1 and
    // the bar stays dark, the second sets 0 and lights it. An end without a start also lands on 0,
    // so the count does not go negative.
    if (usebigskillCout <= 1) {
        usebigskillCout = 0;
        OnDarken(false);
    } else {
        --usebigskillCout;
    }
}

void UIHud::OnDarken(bool state) {
    Init();
    if (state == darkenState) return;
    darkenState = state;
    // Lighting up paints plain white, not a remembered colour, so a tint set on one of these
    // images is lost after the first darkening.
    const Engine::Color color = state ? halfColor : Engine::Color::white();
    for (const auto& image : images) image.Call([&](Engine::Image& i) { i.SetColor(color); });
}

void UIHud::AwakeImpl() {}

void UIHud::OnEnableImpl() {
    // Events are heard just while the bar is enabled, so a start or an end may be missed in the
    // pool. Each enabling therefore begins from a count of 0 and a lit bar.
    usebigskillCout = 0;
    OnDarken(false);
    EventManager::Regist(B_EventType::USE_BIGSKILL, Handler::Bind<&UIHud::UseBigskill>(this));
    EventManager::Regist(B_EventType::USED_BIGSKILL, Handler::Bind<&UIHud::UsedBigskill>(this));
}

void UIHud::OnDisableImpl() {
    // Names the same method and object as the registration in OnEnableImpl; the two pairs have to
    // be changed together.
    EventManager::UnRegist(B_EventType::USE_BIGSKILL, Handler::Bind<&UIHud::UseBigskill>(this));
    EventManager::UnRegist(B_EventType::USED_BIGSKILL, Handler::Bind<&UIHud::UsedBigskill>(this));
}

void UIHud::UpdateImpl() {
    // When the followed transform no longer resolves, the bar stays where it last stood until
    // Recover.
    if (Engine::Transform* followed = target.Get()) PlaceAt(transform(), followed->position());
}

// ---- hit number --------------------------------------------------------------------------------

UIHurt::UIHurt(const UIHurt& other)
    : XUIBaseWindow(other),
      hurtParams(other.hurtParams),
      list(FontsForCopy(other.list, other)),
      numberSigns(other.numberSigns) {}

void UIHurt::SetHurt(int32_t type, int64_t value, Engine::Vector3 pos) {
    if (!isInit) {
        isInit = true;
        // Built on the first hit of this page and kept across its uses, so later changes to
        // hurtParams are not picked up.
        BuildParamMap(hurtParams, &BattleUIHurtParam::hurtType, paramMap);
        mGo = gameObject();
        rectTrans = dynamic_cast<Engine::RectTransform*>(transform());
    }
    const auto row = paramMap.find(HurtType(type));
    if (row == paramMap.end()) {
        // Nothing shows; the page is not kept out of the pool for it.
        ReturnPage(*this);
        return;
    }
    currParams = row->second;
    const Engine::Vector3 at = Show(*this, currParams, pos, recoverCall_);
    // Measured from the lifted position: at y 100 with flyDistance 50, the number rises to 150.
    dest = {at.x, at.y + currParams.flyDistance, at.z};
    // The flight waits until Spring has run its last step; a page shown again in mid-flight would
    // otherwise move while still springing.
    move = false;

    struct Look {
        size_t font;
        const char* sign;
    };
    // Indexed by hurt type: type 3 takes font 2 with "+", type 7 takes font 4 with "*". Entry 0
    // serves types outside 1..7, so a new type needs an entry here and a higher bound in the line
    // below.
    static constexpr Look kLooks[] = {{0, "-"}, {0, "-"}, {1, "+"}, {2, "+"}, {3, "+"}, {4, "+"}, {5, "+"}, {4, "*"}};
    const Look look = type >= 1 && type <= 7 ? kLooks[type] : kLooks[0];
    if (SpriteNumber* font = FontAt(list, look.font, *this)) {
        // A page shown again with a type of another font would otherwise display both numbers at
        // once.
        if (SpriteNumber* was = text.Get(); was && was != font) was->gameObject()->SetActive(false);
        text = font;
        font->SetValue(look.sign + FormatNumber(value));
        font->gameObject()->SetActive(true);
    } else {
        Engine::Log::Error("UIHurt: no font " + std::to_string(look.font) + " on " + gameObject()->name());
    }
    Spring(0);
}

// Runs the springs one after another: the end of each tween calls this again with the next step.
// The shorter list decides the end, so three scales with two times run steps 0 and 1 and then
// start the flight.
void UIHurt::Spring(size_t step) {
    if (step >= currParams.springTimes.size() || step >= currParams.springScales.size()) {
        move = true;
        return;
    }
    Engine::DOScale(transform(), Engine::Vector3::one() * currParams.springScales[step], currParams.springTimes[step])
        .OnComplete([self = Engine::Handle<UIHurt>(this), step] { self.Call([&](UIHurt& h) { h.Spring(step + 1); }); });
}

std::string UIHurt::FormatNumber(int64_t value) const {
    for (const NumberSign& row : numberSigns) {
        // The first row whose number is not above the value wins, so rows have to go from the
        // largest number down. With rows from 1000000 and from 1000, the second dividing by 1000
        // with sign "K", 25300 skips the first and gives "25K", the remainder being cut off. A
        // value of 900 matches neither and is printed whole.
        if (row.number > value) continue;
        if (row.dividend == 0) {
            Engine::Log::Warning("UIHurt: number sign \"" + row.sign + "\" from " + std::to_string(row.number) +
                                 " divides by 0 and is skipped");
            continue;
        }
        return std::to_string(value / row.dividend) + row.sign;
    }
    return std::to_string(value);
}

void UIHurt::Recover() {
    EndShow(*this, recoverCall_, text);
    move = false;
    ReturnPage(*this);
}

void UIHurt::UpdateImpl() {
    if (move) FlyToward(transform(), dest, currParams.flySpeed);
}

// ---- state mark --------------------------------------------------------------------------------

UIState::UIState(const UIState& other)
    : XUIBaseWindow(other), hurtParams(other.hurtParams), list(FontsForCopy(other.list, other)), destColor(other.destColor) {}

std::string UIState::Glyphs(CampType camp, int32_t type, int32_t value) {
    const bool atk = camp == CampType::Atk;
    // Each camp other than Atk takes the second choice, not just Def.
    const auto pick = [atk](const char* mine, const char* theirs) { return std::string(atk ? mine : theirs); };
    switch (StateType(type)) {
    case StateType::PAtk:
    case StateType::MAtk:
        return value == 1 ? pick("GA", "ga") : value == 2 ? pick("gb", "GB") : "";
    case StateType::PDef:
    case StateType::MDef:
        return value == 1 ? pick("FA", "fa") : value == 2 ? pick("fb", "FB") : "";
    case StateType::Quicken:
        return value == 1 ? pick("Q", "q") : value == 2 ? pick("s", "S") : "";
    case StateType::Dodge:
        return pick("M", "m");
    case StateType::Immune:
        return pick("I", "i");
    case StateType::Absorb:
        return pick("X", "x");
    case StateType::Kill:
        if (value >= 5) return pick("6", "<");
        // Counts 1 to 4 have a glyph each: 3 gives "3" for Atk and "7890"[2], which is "9", for
        // the others. From 5 up a single glyph is shared, so the index stays within the string.
        if (value >= 1) return atk ? std::to_string(value) : std::string(1, "7890"[value - 1]);
        return "";
    }
    return "";
}

void UIState::SetState(CampType camp, int32_t type, int32_t value, Engine::Vector3 pos) {
    IsShow = true;
    if (!isInit) {
        isInit = true;
        BuildParamMap(hurtParams, &BattleUIStateParam::type, paramMap);
        mGo = gameObject();
        rectTrans = dynamic_cast<Engine::RectTransform*>(transform());
    }
    Type = StateType(type);
    const auto row = paramMap.find(Type);
    if (row == paramMap.end()) {
        // Goes through Recover rather than straight to the pool, so that an earlier show still
        // running on this page ends too and IsShow falls back to false.
        Recover();
        return;
    }
    currParams = row->second;
    Show(*this, currParams, pos, recoverCall_);
    text = FontAt(list, 0, *this);
    move = false;
    if (SpriteNumber* font = text.Get()) {
        font->SetValue(Glyphs(camp, type, value));
        // Fly fades the font toward destColor, so a reused one has to be turned white again first.
        font->DOColor(Engine::Color::white(), 0);
        font->gameObject()->SetActive(true);
    } else {
        Engine::Log::Error("UIState: no font on " + gameObject()->name());
    }
    Spring(0);
}

void UIState::Spring(size_t step) {
    if (step < currParams.springTimes.size() && step < currParams.springScales.size()) {
        Engine::DOScale(transform(), Engine::Vector3::one() * currParams.springScales[step], currParams.springTimes[step])
            .OnComplete([self = Engine::Handle<UIState>(this), step] { self.Call([&](UIState& s) { s.Spring(step + 1); }); });
        return;
    }
    // Reached after the last spring. Without a positive flyDistance the mark stays in place until
    // Recover; otherwise it waits flyInterval before it flies.
    if (currParams.flyDistance <= 0) return;
    TimerManager* timers = TimerManager::Instance();
    if (!timers) return;
    // The callback needs the timer's own id, which is known once DelayCall has returned, so both
    // share this box. It relies on DelayCall not running the callback within the call, when the
    // box still holds 0.
    auto id = std::make_shared<int32_t>(0);
    *id = timers->DelayCall(currParams.flyInterval, [self = Engine::Handle<UIState>(this), id] {
        self.Call([&](UIState& s) { s.Fly(*id); });
    });
    timeIds.push_back(*id);
}

void UIState::Fly(int32_t timerId) {
    // A timer cancelled in the frame it fell due still fires (the timer drops it a step later).
    const auto pending = std::find(timeIds.begin(), timeIds.end(), timerId);
    if (pending == timeIds.end()) return;
    timeIds.erase(pending);
    const Engine::Vector3 at = transform()->localPosition();
    // Marks fly sideways, unlike hit numbers, which rise: from x 40 with flyDistance 30, the goal
    // is 70.
    dest = {at.x + currParams.flyDistance, at.y, at.z};
    move = true;
    if (SpriteNumber* font = text.Get()) font->DOColor(destColor, 1);
}

void UIState::CancelTimers() {
    if (TimerManager* timers = TimerManager::Instance())
        for (int32_t id : timeIds) timers->Remove(id);
    // Cleared even when there is no TimerManager, because Fly does nothing for an id that is not
    // listed.
    timeIds.clear();
}

void UIState::Recover() {
    CancelTimers();
    EndShow(*this, recoverCall_, text);
    move = false;
    ReturnPage(*this);
    IsShow = false;
}

void UIState::UpdateImpl() {
    if (move) FlyToward(transform(), dest, currParams.flySpeed);
}

// The timers belong to the TimerManager and not to the page, so they would otherwise stay queued
// after it is gone.
void UIState::OnDestroyImpl() { CancelTimers(); }

// ---- role info ---------------------------------------------------------------------------------

UIRoleInfo::UIRoleInfo(const UIRoleInfo& other) : XUIBaseWindow(other) {
    // The three references are converted for the copy as in FontsForCopy. The target is not taken
    // over, so a copy follows nothing until its own SetTarget.
    const Engine::Transform* root = other.gameObject() ? other.transform() : nullptr;
    combat = other.combat.ForCopy(root);
    lv = other.lv.ForCopy(root);
    image = other.image.ForCopy(root);
}

void UIRoleInfo::SetTarget(int32_t type, Engine::Transform* tf, const std::shared_ptr<HeroPlayer>& player) {
    // A missing role or faction row leaves by exception and is logged, before the page is switched
    // on. What was set by then stays, such as the choice between the level and Combat nodes.
    try {
        Engine::Transform* page = transform();
        static constexpr int32_t kLevelTypes[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 40, 999};
        const bool level = std::find(std::begin(kLevelTypes), std::end(kLevelTypes), type) != std::end(kLevelTypes);
        // The listed types show the level node and type 1 the Combat node; another type, such as
        // 11, leaves both as the last use had them.
        if (level || type == 1) {
            SetShown(page->Find("level"), level);
            SetShown(page->Find("Combat"), !level);
        }
        if (!player) throw std::invalid_argument("no role");
        target = tf;
        // Has to come before the As calls below, which read the nodes found under this page.
        for (TreeRef* ref : {&combat, &lv, &image}) ref->Resolve(page);
        if (auto* text = combat.As<Engine::Text>()) text->SetText(std::to_string(player->Combat));
        if (auto* text = lv.As<Engine::Text>())
            text->SetText("Lv." + std::to_string(player->GetAttr(RoleAttrType::Lv)));
        page->SetLocalScale(Engine::Vector3::one() * 0.7f);
        std::shared_ptr<const CampConfig> camp = ConfigTables().campConfigMap.GetConfig(player->Camp());
        if (!camp) throw std::invalid_argument("no faction row " + std::to_string(player->Camp()));
        if (auto* icon = image.As<Engine::Image>()) GameUtil::SetImage(icon, "camp_icon/" + camp->icon);
        if (tf) PlaceAt(page, tf->position());
        gameObject()->SetActive(true);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("UIRoleInfo: ") + e.what());
    }
}

void UIRoleInfo::Recover() {
    target.Reset();
    ReturnPage(*this);
}

void UIRoleInfo::UpdateImpl() {
    // Without a target that resolves, the page keeps its last position.
    if (Engine::Transform* followed = target.Get()) PlaceAt(transform(), followed->position());
}

}  // namespace Corvane

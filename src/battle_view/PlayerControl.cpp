/*
 * Shows a battle role by turning the events of its HeroPlayer into animations, effects, bars and
 * bullets. InitEvents binds one handler to each event; most handlers unpack a hit record from the
 * payload, read the skill or effect row in it and act on the model. Start gathers the animation
 * lengths that later delays are computed from, and takes the bar a moment afterwards, so bar code
 * has to cope with an empty handle. Buff images, pets and bullets are held by handles, since they
 * can vanish before this view does, and OnDestroy lets go of them all.
 */
#include "battle_view/PlayerControl.h"

#include <cmath>

#include "battle/BattleType.h"
#include "battle/moves/Bullet.h"
#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillGroupInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/BattleHud.h"
#include "battle_view/BattleInjured.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BattleMapManager.h"
#include "battle_view/BulletItem.h"
#include "battle_view/BulletLine.h"
#include "battle_view/IBaseEffect.h"
#include "battle_view/RoleManager.h"
#include "battle_view/ViewVectors.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "framework/config/RoleAttrType.h"
#include "framework/core/TimerManager.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

using Engine::Vector3;
namespace V = ViewVectors;

constexpr int32_t kEffect = int32_t(EntityType::Effect);

// The payload must hold exactly a shared pointer to BattleEffectInfo. The pointer form of any_cast
// answers null on another type instead of throwing, and a null record is treated the same way:
// logged under the caller's name, then null.
std::shared_ptr<BattleEffectInfo> HitOf(const std::any& payload, const char* what) {
    const auto* hit = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&payload);
    if (hit && *hit) return *hit;
    Engine::Log::Error(std::string(what) + ": the payload is not a hit record");
    return nullptr;
}

// The answer is borrowed from the hit, so callers keep the hit alive while they use it.
const SkillConfig* SkillOf(const BattleEffectInfo& hit) {
    return hit.skill && hit.skill->SkillConfig ? hit.skill->SkillConfig.get() : nullptr;
}

// Null both for an empty carrier and for one that is not a HeroPlayer.
HeroPlayer* HeroOf(const std::shared_ptr<IEffectCarrier>& carrier) { return dynamic_cast<HeroPlayer*>(carrier.get()); }

Vector3 WorldOf(Engine::Transform* t, Vector3 fallback) { return t ? t->position() : fallback; }

template <class Page>
Page* BattlePage(const char* name) {
    // A page that can't be had gives null without a log; one of another class is logged, because
    // that means the name and the type asked for disagree.
    XUIManager* ui = XUIManager::Instance();
    XUIBaseWindow* window = ui ? ui->GetBattleUI(name, true) : nullptr;
    auto* page = dynamic_cast<Page*>(window);
    if (window && !page) Engine::Log::Error(std::string("PlayerControl: the page ") + name + " has the wrong kind");
    return page;
}

}  // namespace

// ---- numbers -------------------------------------------------------------------------------

int32_t PlayerControl::Narrow(int64_t damage) { return int32_t(uint32_t(uint64_t(damage))); }

// Widens before negating, so -2147483648 becomes 2147483648, which 32 bits could not hold.
int64_t PlayerControl::Magnitude(int32_t damage) { return damage < 0 ? -int64_t(damage) : int64_t(damage); }

// Chooses the style of the floating number. An empty answer means show nothing at all, which
// differs from HurtType::None. With an effect row the row decides and the sign of the damage is
// ignored; without one, damage type 4 and then the sign decide.
std::optional<int32_t> PlayerControl::HurtKind(const BattleEffectInfo& hit, int32_t damage) {
    if (const SkillEffectConfig* row = hit.skillEffect.get()) {
        // A healing row that lasts (duration of 1 or more) shows no number here, an instant one
        // does.
        if (row->eff_type == 2) return row->duration >= 1 ? std::nullopt : std::optional<int32_t>(int32_t(HurtType::Heal));
        if (row->eff_type != 1) return int32_t(HurtType::None);
        // Tested before the buff types, so a critical hit keeps the critical style whatever its
        // buff_type1 is.
        if (hit.crit) return int32_t(HurtType::Crit);
        // Maps 200, 201 and 202 onto the hurt kinds 5, 6 and 7.
        if (row->buff_type1 >= 200 && row->buff_type1 <= 202) return row->buff_type1 - 195;
        return int32_t(HurtType::Normal);
    }
    if (hit.damageType == 4) return int32_t(HurtType::Energy);
    return int32_t(damage > 0 ? HurtType::Heal : HurtType::Normal);
}

// Answers 0, 1 or 2, which Attack uses as an index into three cast actions. 0 means the target
// lies within 45 degrees of the attacker's forward, or that either side is not a hero. Otherwise z
// decides: with the attacker at the origin facing +x, a target at (0,0,-5) is 90 degrees off and
// gives 2, one at (0,0,5) gives 1.
int32_t PlayerControl::GetAttackDir(const BattleEffectInfo& hit) {
    const HeroPlayer* attacker = HeroOf(hit.activeTarget);
    const HeroPlayer* target = HeroOf(hit.passiveTarget);
    if (!attacker || !target) return 0;
    const LVector3 from = attacker->get_position();
    const LVector3 to = target->get_position();
    const LVector3 f = attacker->get_forward();
    const double dx = double(to.x().ToFloat()) - from.x().ToFloat(), dy = double(to.y().ToFloat()) - from.y().ToFloat(),
                 dz = double(to.z().ToFloat()) - from.z().ToFloat();
    const double fx = f.x().ToFloat(), fy = f.y().ToFloat(), fz = f.z().ToFloat();
    const double norms = std::sqrt((dx * dx + dy * dy + dz * dz) * (fx * fx + fy * fy + fz * fz));
    // A zero vector makes no angle: it counts as straight ahead.
    const double cosine = norms > 0 ? (dx * fx + dy * fy + dz * fz) / norms : 1;
    // Rounding can push the cosine just past 1, where acos yields NaN; the comparison would then
    // fail and a target straight ahead would count as sideways.
    if (std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI < 45.0) return 0;
    return to.z() < from.z() ? 2 : 1;
}

// ---- helpers -------------------------------------------------------------------------------

float PlayerControl::AnimDuration(const std::string& name) const {
    // An unknown name counts as 0 seconds, so a delay built on it shrinks instead of the event
    // being lost.
    auto it = animDuration.find(name);
    if (it != animDuration.end()) return it->second;
    Engine::Log::Info("PlayerControl: no animation \"" + name + "\" on role " +
                      (player ? std::to_string(player->Cid()) : std::string("0")) + "; counted as 0 s");
    return 0;
}

Vector3 PlayerControl::Position() { return CacheTransform()->position(); }

// A model without a head point uses the role's own position.
Vector3 PlayerControl::HeadPosition() { return WorldOf(headTrans, Position()); }

void PlayerControl::PositionEffect(const std::string& name) {
    // Empty names are skipped here, so callers can pass optional config strings as they are.
    if (!name.empty()) AsyncCreateEffect(name, Position(), kEffect, true, {}, 0);
}

// Gives back the page so that a caller can hold on to it, as the kill counter does; null when
// there is no page.
UIState* PlayerControl::ShowState(int32_t type, int32_t value) {
    UIState* page = BattlePage<UIState>("ui_state");
    if (page && player) page->SetState(player->camp, type, value, HeadPosition());
    return page;
}

// Needs player to be set. An attribute that cannot be read makes GetAttr throw; that is logged and
// shown as an empty bar, so the event handler carries on.
float PlayerControl::Ratio(int32_t current, int32_t max) const {
    try {
        return float(player->GetAttr(current)) / float(player->GetAttr(max));
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("PlayerControl: ") + error.what());
        return 0;
    }
}

// True for a defender in the two union battle types; such a role's bar is kept hidden.
bool PlayerControl::IsUnionBoss() const {
    BattleManager* battle = BattleManager::Instance();
    if (!battle || !player) return false;
    return (battle->type == BattleType::UnionDay || battle->type == BattleType::UnionActive) &&
           player->camp == CampType::Def;
}

bool PlayerControl::ActivateBar() {
    if (!hud.Get()->IsActive) hud.Get()->SetActive(!IsUnionBoss());
    // Read again after the switch, because a union boss stays inactive. Callers must have checked
    // that the bar exists.
    return hud.Get()->IsActive;
}

// ---- first frame ---------------------------------------------------------------------------

void PlayerControl::Start() {
    RoleControl::Start();
    // Views outside battle need none of the bar, injury, entrance and pet setup below.
    if (!forBattle) return;
    if (meshroot) {
        // Looks for the component first, so a model that already carries one does not get a
        // second.
        injured = meshroot->gameObject()->GetComponent<BattleInjured>();
        if (!injured) injured = meshroot->gameObject()->AddComponent<BattleInjured>();
    }
    // Has to be filled before any event handler asks AnimDuration for a delay.
    if (sk && sk->skeletonDataAsset())
        for (const auto& animation : sk->skeletonDataAsset()->records().animations)
            animDuration[animation.name] = animation.duration;
    // For the first 0.1 seconds there is no bar and the bar handlers return early; TakeHud then
    // reads the current health and rage, so changes in that gap still show.
    timer.DelayCall(0.1f, [this] { TakeHud(); });

    const HeroConfig* config = player ? player->conf.get() : nullptr;
    // The entrance plays once. Other roles start in a loop that fits what the logic is already
    // doing, since it may have begun moving before this view existed.
    if (config && config->admission_type == 1) {
        PositionEffect(config->admission_effects);
        Play("Admission", false);
    } else {
        const ActionType state = player ? player->StateType() : ActionType::Idle;
        Play(state == ActionType::Shift || state == ActionType::Move ? "Move" : "Idle", true);
    }
    // Pets get views of their own. Only handles are kept, through which they are switched on, off
    // and destroyed together with their owner.
    if (player)
        if (RoleManager* roles = RoleManager::Instance())
            for (const std::shared_ptr<HeroPlayer>& pet : player->pets)
                if (pet)
                    if (RoleControl* view = roles->CreateEntity(pet, forBattle, true)) petControls.emplace_back(view);
}

void PlayerControl::TakeHud() {
    UIHud* page = BattlePage<UIHud>("ui_hud");
    if (!page || !player) return;
    // Stored before the values go in, and from here on the bar handlers find it.
    hud = Engine::Handle<UIHud>(page);
    page->SetTarget(player->camp, headTrans, player->conf && player->conf->boss == 1);
    BattleManager* battle = BattleManager::Instance();
    // Starts hidden when bars are turned off or the role is a union boss; the values are written
    // all the same.
    page->SetActive(battle && battle->ShowHp() && !IsUnionBoss());
    page->UpdateAttr(int32_t(RoleAttrType::CurrentHP),
                     Ratio(int32_t(RoleAttrType::CurrentHP), int32_t(RoleAttrType::MaxHP)));
    // The shield starts at 0 without reading the attribute; later shield events set the real
    // share.
    page->UpdateAttr(int32_t(RoleAttrType::CurrentShield), 0);
    page->UpdateAttr(int32_t(RoleAttrType::CurrentRage),
                     Ratio(int32_t(RoleAttrType::CurrentRage), int32_t(RoleAttrType::MaxRage)));
}

// Handlers bound with CB take no payload, those with CT receive it as std::any and check its type
// themselves.
void PlayerControl::InitEvents() {
    using CB = HeroPlayer::Callback;
    using CT = HeroPlayer::CallbackT;
    Listen(player, B_EventType::BATTLE_ATTACK, CT::Bind<&PlayerControl::Attack>(this));
    Listen(player, B_EventType::BATTLE_ATTACK_EFFECT, CT::Bind<&PlayerControl::AttackEffect>(this));
    Listen(player, B_EventType::BATTLE_EFFECT_ADD, CT::Bind<&PlayerControl::AddEffect>(this));
    Listen(player, B_EventType::BATTLE_EFFECT_EFFECTIVE, CT::Bind<&PlayerControl::SkillEffective>(this));
    Listen(player, B_EventType::BATTLE_EFFECT_NEW, CT::Bind<&PlayerControl::AddBuff>(this));
    Listen(player, B_EventType::BATTLE_EFFECT_DEL, CT::Bind<&PlayerControl::RemoveBuff>(this));
    // Shoot has two overloads, so the cast is needed to pick the one taking a payload; the other
    // is called directly from Attack.
    Listen(player, B_EventType::BATTLE_SHOOT, CT::Bind<static_cast<void (PlayerControl::*)(const std::any&)>(&PlayerControl::Shoot)>(this));
    Listen(player, B_EventType::BATTLE_ONHPCHANGED, CB::Bind<&PlayerControl::OnHpChanged>(this));
    Listen(player, B_EventType::BATTLE_ONROLEHURT, CT::Bind<&PlayerControl::OnPlayerHurt>(this));
    Listen(player, B_EventType::BATTLE_ONRAGECHANGED, CB::Bind<&PlayerControl::OnRageChanged>(this));
    Listen(player, B_EventType::BATTLE_ONSHIELDCHANGED, CB::Bind<&PlayerControl::OnShieldChanged>(this));
    Listen(player, B_EventType::BATTLE_ONUSESHIELD, CT::Bind<&PlayerControl::OnUseShield>(this));
    Listen(player, B_EventType::BATTLE_ONIDLE, CB::Bind<&PlayerControl::OnIdle>(this));
    Listen(player, B_EventType::BATTLE_ONMOVE, CB::Bind<&PlayerControl::OnMove>(this));
    Listen(player, B_EventType::BATTLE_ONFALLDOWN, CB::Bind<&PlayerControl::OnFalldown>(this));
    Listen(player, B_EventType::BATTLE_ONSHIFT, CT::Bind<&PlayerControl::OnRun>(this));
    Listen(player, B_EventType::BATTLE_ONDEATH, CT::Bind<&PlayerControl::OnBattleEventDeath>(this));
    Listen(player, B_EventType::SKILL_COMPLETE, CT::Bind<&PlayerControl::OnSkillComplete>(this));
}

// ---- bars and marks ------------------------------------------------------------------------

void PlayerControl::OnHpChanged() {
    UpdateBar(int32_t(RoleAttrType::CurrentHP), int32_t(RoleAttrType::MaxHP));
}

void PlayerControl::OnRageChanged() {
    UpdateBar(int32_t(RoleAttrType::CurrentRage), int32_t(RoleAttrType::MaxRage));
}

void PlayerControl::UpdateBar(int32_t current, int32_t max) {
    if (!player || !hud.Get()) return;
    // The setting is looked at on each change, so turning bars off in mid battle takes effect at
    // the role's next health or rage event.
    if (BattleManager::Instance()->ShowHp()) {
        if (ActivateBar()) hud.Get()->UpdateAttr(current, Ratio(current, max));
    } else if (hud.Get()->IsActive) {
        hud.Get()->SetActive(false);
    }
}

void PlayerControl::OnShieldChanged() {
    if (!player || !hud.Get() || !BattleManager::Instance()->ShowHp()) return;
    // The result is not used: the shield share is written even while the bar stays hidden.
    ActivateBar();
    hud.Get()->UpdateAttr(int32_t(RoleAttrType::CurrentShield),
                          Ratio(int32_t(RoleAttrType::CurrentShield), int32_t(RoleAttrType::MaxShield)));
}

void PlayerControl::OnPlayerHurt(const std::any& payload) {
    if (!player || !BattleManager::Instance()->ShowBattleTips()) return;
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "OnPlayerHurt");
    if (!hit) return;
    // A miss is settled before the damage is looked at, so a dodge shows whatever number the
    // record carries.
    if (hit->miss) {
        ShowState(int32_t(StateType::Dodge), 0);
        return;
    }
    const int32_t damage = Narrow(hit->damage);
    // Tested after narrowing to 32 bits, so the test, the kind and the number shown all rest on
    // the same value.
    if (damage == 0) return;
    const std::optional<int32_t> kind = HurtKind(*hit, damage);
    if (!kind) return;
    if (UIHurt* page = BattlePage<UIHurt>("ui_hurt"))
        page->SetHurt(*kind, Magnitude(damage), WorldOf(centerTrans, Position()));
}

void PlayerControl::OnUseShield(const std::any& payload) {
    if (!player || !BattleManager::Instance()->ShowBattleTips()) return;
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "OnUseShield");
    // Only hits of effect type 1 are reported as absorbed.
    if (hit && hit->skillEffect && hit->skillEffect->eff_type == 1) ShowState(int32_t(StateType::Absorb), 0);
}

void PlayerControl::OnBattleEventDeath(const std::any& payload) {
    BattleManager* battle = BattleManager::Instance();
    if (!player || !battle->ShowBattleTips() || !battle->InDungeon) return;
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "OnBattleEventDeath");
    // The mark belongs to the killer: the event counts only when this role is the active side of
    // the hit and has at least one kill.
    if (!hit || HeroOf(hit->activeTarget) != player.get() || player->KillCount <= 0) return;
    UIState* shown = killState.Get();
    // The handle may still reach a page that has since been put to another use, so its type and
    // visibility are checked before it is taken back. The new count then replaces the old one
    // instead of overlapping it.
    if (shown && shown->Type == StateType::Kill && shown->IsShow) shown->Recover();
    killState = Engine::Handle<UIState>(ShowState(int32_t(StateType::Kill), player->KillCount));
}

// ---- attacks -------------------------------------------------------------------------------

void PlayerControl::Attack(const std::any& payload) {
    // Starts the cast animation at once and leaves the shot to a timer, so that it leaves when the
    // cast and its lead time are over.
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "Attack");
    const SkillConfig* config = hit ? SkillOf(*hit) : nullptr;
    if (!config) return;
    const std::vector<std::string>& actions = config->cast_action;
    std::string name;
    // Three actions are chosen by direction, a single one serves all directions, and any other
    // count plays no animation but still schedules the shot.
    if (actions.size() == 3) {
        name = actions[size_t(GetAttackDir(*hit))];
    } else if (actions.size() == 1) {
        name = actions[0];
    }
    if (!name.empty()) {
        // The model turns to the logic's forward before the action starts, so the animation plays
        // facing the right way.
        if (player) CacheTransform()->SetRotation(V::LookRotation(V::FromLogic(player->get_forward())));
        Play(name, false);
        // Skills with a bullet skip this one; for skill type 1, Shoot plays the cast effect at the
        // muzzle instead.
        if (!config->cast_effect.empty() && config->bullet == 0)
            AsyncCreateEffect(config->cast_effect, Position(), kEffect, config->follow == 0, {}, 0);
    }
    // One shot can be pending at a time: a new attack cancels one that has not fired yet.
    if (timerId != 0) timer.Remove(timerId);
    // Both values are in seconds here: 0.4 of animation and 0.2 of lead time fire the shot after
    // 0.6.
    const float delay = hit->skill->cast_animation.ToFloat() + hit->skill->cast_leadtime.ToFloat();
    // The lambda shares ownership of the hit, which keeps the record and its skill alive until the
    // timer fires.
    timerId = timer.DelayCall(delay, [this, hit] {
        // Cleared first, so that the next attack does not try to remove a timer that has already
        // run.
        timerId = 0;
        const int32_t type = hit->skill->skillType;
        if (type == 1 || type == 2) Shoot(hit);
        // An end_efforact of 4 freezes the role once the cast is over; the value 2 is handled in
        // Shoot, which also lifts the pause.
        if (hit->skill->SkillConfig->end_efforact == 4) BuffEndAction({});
    });
}

void PlayerControl::BuffEndAction(const std::any&) { Pause(true); }

void PlayerControl::AttackEffect(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "AttackEffect");
    const SkillConfig* config = hit ? SkillOf(*hit) : nullptr;
    // Without a cast image nothing happens here, and the model does not grow either.
    if (!config || config->cast_image.empty()) return;
    PositionEffect(config->cast_image);
    if (player) player->PlaySkill(hit, true);
    // Grows the model by a fifth; OnSkillComplete brings it back.
    SetMeshScale(1.2f, 0);
}

// The target size is the product of three factors: a buff scale of 1.5, a model scale of 2 and a
// requested 1.2 give 3.6, reached in 0.2 seconds once the delay has passed.
void PlayerControl::SetMeshScale(float scale, float delay) {
    // Set even without a mesh root. A call with scale 1, such as the one after a buff change,
    // clears it, and OnSkillComplete then has nothing left to undo.
    isBigger = scale > 1;
    if (!meshroot) return;
    // Two running tweens would both write the scale, so the old one is stopped first.
    meshTween_.Kill();
    meshTween_ = Engine::DOScale(meshroot, Vector3::one() * (maxBuffMeshScale * meshScale * scale), 0.2f);
    meshTween_.SetDelay(delay);
}

void PlayerControl::OnSkillComplete(const std::any& payload) {
    if (!isBigger) return;
    const auto* group = std::any_cast<std::shared_ptr<SkillGroupInfo>>(&payload);
    if (!group || !*group) {
        Engine::Log::Error("OnSkillComplete: the payload is not a skill group");
        return;
    }
    // In an unfinished group the model stays large for the current skill's lead time before it
    // shrinks; otherwise it shrinks right away.
    float delay = 0;
    if (!(*group)->IsComplete)
        if (std::shared_ptr<SkillInfo> current = (*group)->Current()) delay = current->cast_leadtime.ToFloat();
    SetMeshScale(1, delay);
}

void PlayerControl::UseBigskill(const std::any& obj) {
    RoleControl::UseBigskill(obj);
    // The slowdown and the darkening follow only when the role's own UseBigskill answers false.
    if (player && !player->UseBigskill()) {
        SlowDown(std::any(true));
        OnDarken(true);
    }
}

// ---- effects -------------------------------------------------------------------------------

void PlayerControl::AddEffect(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "AddEffect");
    if (hit && hit->skillEffect) PositionEffect(hit->skillEffect->eff_one_off);
}

// Applies what a hit does to its target's view. The checks below are independent, so one row can
// cause several of them, for instance a skin change together with a hit image.
void PlayerControl::SkillEffective(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "SkillEffective");
    if (!hit || !hit->skillEffect) return;
    const SkillEffectConfig& row = *hit->skillEffect;
    const SkillConfig* config = SkillOf(*hit);
    if (row.eff_type == 16 && !row.skins.empty()) {
        // The second skin is the transformed one, so a list with a single entry cannot be used.
        if (row.skins.size() < 2) {
            Engine::Log::Error("SkillEffective: effect " + std::to_string(row.id) + " has no transformed skin");
        } else {
            const std::string first = config && !config->cast_action.empty() ? config->cast_action[0] : "";
            // Waits for what remains of the cast action. The config value is in milliseconds: an
            // action of 1.2 seconds with a cast_animation of 500 leaves 0.7.
            const float delay = AnimDuration(first) - (config ? float(config->cast_animation) / 1000.0f : 0.0f);
            // The timer belongs to the battle, not to this view, hence WhileAlive. The strings are
            // copied, since the row is only borrowed from a hit that may be gone by then.
            BattleManager::Instance()->DelayCall(delay, WhileAlive([this, image = row.start_image, skin = row.skins[1]] {
                PositionEffect(image);
                SetSkin(skin);
            }));
        }
    }
    if (row.eff_type == 6) {
        if (row.eff_param.empty() || row.eff_param[0].empty()) {
            Engine::Log::Error("SkillEffective: summon effect " + std::to_string(row.id) + " has no eff_param");
        } else if (row.eff_param[0][0] == 2) {
            StartTransform(*hit);
        }
    }
    if (row.eff_type == 1) OnHurt();
    // Switched on here; OnDie switches it off.
    if (row.tremble_role > 0 && injured) injured->SetShake(true);
    if (!row.hit_image.empty()) {
        const Vector3 at = row.point_hit == 1 ? WorldOf(hitTrans, Position()) : Position();
        AsyncCreateEffect(row.hit_image, at, kEffect, true, {}, 0);
    }
}

void PlayerControl::AddBuff(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "AddBuff");
    if (!hit || !hit->skillEffect) return;
    const SkillEffectConfig& row = *hit->skillEffect;
    const bool tips = BattleManager::Instance()->ShowBattleTips();
    // Comes before any image, icon or count is touched, so an immune role keeps no trace of the
    // buff.
    if (player && player->CheckImmune(row.eff_type)) {
        if (tips) ShowState(int32_t(StateType::Immune), 0);
        return;
    }
    if (row.eff_type == 19) {
        // Hides the model by scaling it to nothing; RemoveBuff and ClearState set it back to one.
        if (meshTrans) meshTrans->SetLocalScale(Vector3::zero());
    } else if (row.eff_type == 13) {
        // Timed so that getting up ends together with the buff: 3000 ms with a Getup of 0.8
        // seconds starts it after 2.2.
        timer.DelayCall(float(row.duration) / 1000.0f - AnimDuration("Getup"), [this] { Play("Getup", false); });
    } else if (row.eff_type == 5 && tips) {
        for (const std::vector<int32_t>& r : row.eff_param) {
            if (r.empty()) {
                Engine::Log::Error("AddBuff: effect " + std::to_string(row.id) + " has an empty eff_param row");
                continue;
            }
            // Each row begins with the state to show, so one buff can announce several.
            ShowState(r[0], row.buff_type);
        }
    }
    if (hud.Get() && !row.buff_icon.empty()) hud.Get()->AddBuff(row.buff_icon);

    const std::string& name = row.buff_image;
    if (name.empty()) return;
    // Buffs with the same image share one entity and count their uses. Two buffs make one image
    // with a count of 2; the first removal lowers it to 1 and the second takes the image away.
    auto held = buffs.find(name);
    if (held != buffs.end()) {
        auto count = buffEntityUseCount.find(name);
        if (count == buffEntityUseCount.end()) {
            Engine::Log::Error("emm,buff计数错了");
            return;
        }
        ++count->second;
        // An image that went by itself (a line whose ends were gone) is made again for this buff.
        if (held->second.Get() && !held->second.Get()->isDestroyed()) return;
        buffs.erase(held);
    } else {
        // Assigned, not added to: ClearState empties the images but leaves the counts, so a
        // leftover count must not carry over.
        buffEntityUseCount[name] = 1;
    }
    CreateBuffImage(name, row, *hit);
}

// Makes the image for a buff in one of two forms, a line between attacker and target or an effect
// that rides on this role, then records its handle and its share in the model's size.
void PlayerControl::CreateBuffImage(const std::string& name, const SkillEffectConfig& row, const BattleEffectInfo& hit) {
    Entity* image = nullptr;
    if (row.type_link != 0) {
        image = SyncCreateEffect(name, Vector3::zero(), int32_t(EntityType::BulletLine), false, {}, 0);
        auto* line = dynamic_cast<BulletLine*>(image);
        const HeroPlayer* attacker = HeroOf(hit.activeTarget);
        RoleManager* roles = RoleManager::Instance();
        // The far end of the line is the attacker's view; without one the line is left without
        // ends.
        RoleControl* other = attacker && roles ? roles->GetRoleEntity(*attacker) : nullptr;
        if (line && other) {
            // Both ends use the same kind of point, such as head to head for 3. Other values
            // attach nothing, whereas an unlinked image falls back to the hit point.
            switch (row.point_buff_image) {
                case 1: line->SetCtrl(hitTrans, other->hitTrans); break;
                case 2: line->SetCtrl(CacheTransform(), other->CacheTransform()); break;
                case 3: line->SetCtrl(headTrans, other->headTrans); break;
                case 4: line->SetCtrl(centerTrans, other->centerTrans); break;
                default: break;
            }
        }
    } else {
        Engine::Transform* at = row.point_buff_image == 4   ? centerTrans
                                : row.point_buff_image == 3 ? headTrans
                                : row.point_buff_image == 2 ? CacheTransform()
                                                            : hitTrans;
        image = AsyncCreateEffect(name, WorldOf(at, Position()), kEffect, false, {}, 0);
        // Becomes a child of the role so that it moves along with it.
        if (image) image->transform()->SetParent(CacheTransform());
    }
    if (!image) Engine::Log::Error("AddBuff: no buff image " + name);
    // Stored even when empty: the next buff of this name finds a dead handle and tries to make the
    // image again.
    buffs[name] = Engine::Handle<Entity>(image);
    // The size is in thousandths: 1500 makes the model 1.5 times as large.
    buffScaleMap[name] = float(row.effectmode_size) * 0.001f;
    SetBuffMeshScale();
}

// Undoes AddBuff for one buff. The model, skin, icon and end effect are handled on each removal,
// while the shared image goes only with its last user.
void PlayerControl::RemoveBuff(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "RemoveBuff");
    if (!hit || !hit->skillEffect) return;
    const SkillEffectConfig& row = *hit->skillEffect;
    if (row.eff_type == 19) {
        if (meshTrans) meshTrans->SetLocalScale(Vector3::one());
    } else if (row.eff_type == 22) {
        if (row.skins.empty()) {
            Engine::Log::Error("RemoveBuff: effect " + std::to_string(row.id) + " has no skin to go back to");
        } else {
            // The first skin is the normal look; the second is the one SkillEffective put on.
            SetSkin(row.skins[0]);
        }
    }
    if (hud.Get()) hud.Get()->RemoveBuff(row.buff_icon);
    PositionEffect(row.end_image);

    const std::string& name = row.buff_image;
    if (name.empty()) return;
    auto count = buffEntityUseCount.find(name);
    if (count != buffEntityUseCount.end() && count->second > 1) {
        --count->second;
        return;
    }
    if (count != buffEntityUseCount.end()) buffEntityUseCount.erase(count);
    auto held = buffs.find(name);
    if (held == buffs.end()) return;
    // The image may already have gone by itself; its entries are dropped either way.
    if (Entity* image = held->second.Get()) image->Remove(0);
    buffs.erase(held);
    buffScaleMap.erase(name);
    // Runs after the erase, so the model shrinks to the largest scale among the buffs that are
    // left.
    SetBuffMeshScale();
}

void PlayerControl::SetBuffMeshScale() {
    // Starting from 1 means buffs can enlarge but not shrink: 0.8 and 1.3 give 1.3, while 0.8
    // alone gives 1.
    maxBuffMeshScale = 1;
    for (const auto& [name, scale] : buffScaleMap) maxBuffMeshScale = std::max(maxBuffMeshScale, scale);
    SetMeshScale(1, 0);
}

// Reached from death, release and destruction, possibly one after another; a later call finds no
// images and merely sets the scale again.
void PlayerControl::ClearState() {
    for (auto& [name, image] : buffs)
        if (Entity* live = image.Get()) live->Remove(0);
    buffs.clear();
    if (meshTrans) meshTrans->SetLocalScale(Vector3::one());
}

void PlayerControl::ClearHud() {
    if (UIHud* page = hud.Get()) page->Recover();
    // Dropped right after the page is handed back, so that late events cannot write to a bar that
    // may serve another role.
    hud = {};
}

// ---- movement ------------------------------------------------------------------------------

void PlayerControl::OnRun(const std::any& payload) {
    const std::shared_ptr<BattleEffectInfo> hit = HitOf(payload, "OnRun");
    if (!hit || !hit->skillEffect) return;
    const SkillEffectConfig& row = *hit->skillEffect;
    const std::vector<int32_t>* last = nullptr;
    for (const std::vector<int32_t>& r : row.eff_param) {
        if (r.size() < 3) {
            Engine::Log::Error("OnRun: effect " + std::to_string(row.id) + " has a row shorter than 3 values");
            continue;
        }
        if (r[0] == 12) Play("Move", true);
        last = &r;
    }
    if (last && (*last)[1] > 0) return;
    const Vector3 from = Position();
    BattleMapManager* map = BattleMapManager::Instance();
    // The map may correct the landing point; without a map both effects appear at the same place.
    const Vector3 to = map ? map->CheckRolePoint(from) : from;
    // The model is hidden for 0.7 seconds while the effect plays at both ends.
    if (meshroot) meshroot->gameObject()->SetActive(false);
    AsyncCreateEffect(row.buff_image, from, kEffect, true, {}, 0);
    AsyncCreateEffect(row.buff_image, to, kEffect, true, {}, 0);
    timer.DelayCall(0.7f, [this] {
        if (meshroot) meshroot->gameObject()->SetActive(true);
    });
}

// ---- bullets -------------------------------------------------------------------------------

void PlayerControl::Shoot(const std::shared_ptr<BattleEffectInfo>& hit) {
    // The shot fires from a timer, so the role may have died since the attack began.
    if (!player || player->isDie || !hit) return;
    const SkillConfig* config = SkillOf(*hit);
    if (!config) return;
    BulletItem* item = nullptr;
    if (hit->skill->skillType == 2) {
        // Skill type 2 has no flying object: the role's own object carries the bullet item.
        item = CacheGameObject()->AddComponent<BulletItem>();
    } else if (hit->skill->skillType == 1) {
        Vector3 start = WorldOf(hitTrans, Position());
        if (sk && sk->skeleton())
            if (Engine::Bone* weapon = sk->skeleton()->FindBone("Weapon10")) start = weapon->GetWorldPosition(*sk->transform());
        const int32_t bulletType = int32_t(EntityType::Bullet);
        if (config->bullet_line.empty()) {
            item = dynamic_cast<BulletItem*>(AsyncCreateEffect(config->bullet_image, start, bulletType, false, {}, 0));
        } else {
            // The line needs the bullet's child transforms straight away, so with a line both are
            // made by the synchronous call.
            item = dynamic_cast<BulletItem*>(SyncCreateEffect(config->bullet_image, start, bulletType, false, {}, 0));
            auto* line = dynamic_cast<BulletLine*>(
                SyncCreateEffect(config->bullet_line, Vector3::zero(), int32_t(EntityType::BulletLine), false, {}, 0));
            Engine::Transform* holder = item ? item->transform() : nullptr;
            Engine::Transform* contact = nullptr;
            // The line's far end is the child named "contact" below the bullet's first child. If
            // several match, the last one wins; if none does, the line is given null.
            if (holder && holder->childCount() > 0)
                for (Engine::Transform* child : holder->GetChild(0)->children())
                    if (child->gameObject()->name() == "contact") contact = child;
            if (line) line->SetCtrl(start, contact);
        }
        // The last argument is the attack direction, 0 to 2, as used for the cast actions.
        if (!config->cast_effect.empty()) AsyncCreateEffect(config->cast_effect, start, kEffect, true, {}, GetAttackDir(*hit));
    }
    if (!item) return;
    BulletItem::Completion done;
    if (config->end_efforact == 2) {
        Pause(true);
        // The role stays paused until the bullet completes. The bullet can outlive the role, so
        // the callback holds a handle and not this.
        done = [self = Engine::Handle<RoleControl>(this)](const std::shared_ptr<BattleEffectInfo>&) {
            if (RoleControl* view = self.Get()) view->Pause(false);
        };
    }
    // Has to come before pairing, which may hand over the logic bullet at once.
    item->SetCtrl(hit, std::move(done));
    PairBullet(hit->id, item, nullptr);
}

// The logic's half of a shot: it brings the Bullet, whereas the other overload brings the item to
// be seen. The id of the hit record ties them together.
void PlayerControl::Shoot(const std::any& payload) {
    const auto* bullet = std::any_cast<std::shared_ptr<Bullet>>(&payload);
    if (!bullet || !*bullet || !(*bullet)->Data()) {
        Engine::Log::Error("Shoot: the payload is not a bullet with its hit record");
        return;
    }
    PairBullet((*bullet)->Data()->id, nullptr, *bullet);
}

// Joins the two halves of a shot in whichever order they arrive. If the item for id 7 comes first,
// it waits in bulletItemMap; the bullet with id 7 then finds it, is handed over, and the entry
// goes. The other order works the same way through bulletMap. Exactly one of item and bullet is
// given per call.
void PlayerControl::PairBullet(int64_t id, BulletItem* item, std::shared_ptr<Bullet> bullet) {
    if (item) {
        auto waiting = bulletMap.find(id);
        if (waiting == bulletMap.end()) {
            bulletItemMap[id] = Engine::Handle<BulletItem>(item);
            return;
        }
        item->SetBullet(waiting->second);
        bulletMap.erase(waiting);
        return;
    }
    auto waiting = bulletItemMap.find(id);
    if (waiting == bulletItemMap.end()) {
        bulletMap[id] = std::move(bullet);
        return;
    }
    // The item may have been destroyed while waiting; the entry is still removed.
    if (BulletItem* view = waiting->second.Get()) view->SetBullet(bullet);
    bulletItemMap.erase(waiting);
}

// ---- death and transform -------------------------------------------------------------------

void PlayerControl::OnDie(const std::any& obj) {
    RoleControl::OnDie(obj);
    ClearState();
    if (injured) injured->SetShake(false);
    // A role that is turning into another is left alone here, because TransformAnim destroys it at
    // its end. Others go after 1 second, through a handle because the shared timer does not depend
    // on this view.
    if (!isTransform)
        if (TimerManager* timers = TimerManager::Instance())
            timers->DelayCall(1.0f, [self = Engine::Handle<RoleControl>(this)] {
                if (RoleControl* view = self.Get()) view->Destroy();
            });
    Play("Falldown", false);
}

void PlayerControl::StartTransform(const BattleEffectInfo& hit) {
    // Set before anything can fail and read by OnDie, which then leaves out its own removal.
    isTransform = true;
    const HeroPlayer* target = HeroOf(hit.passiveTarget);
    RoleManager* roles = RoleManager::Instance();
    Engine::Transform* other = target && roles ? roles->GetEntity(*target) : nullptr;
    if (!other) {
        Engine::Log::Error("SkillEffective: no view of the role this one turns into");
        return;
    }
    auto* otherSkeleton = other->gameObject()->GetComponentInChildren<Engine::SkeletonAnimation>(true);
    // Parks the other role's model far away until the change is done; the last step of
    // TransformAnim brings it here.
    other->SetPosition({10000, 10000, 10000});
    BattleManager::Instance()->DelayCall(
        AnimDuration("Falldown"),
        WhileAlive([this, otherSk = Engine::Handle<Engine::SkeletonAnimation>(otherSkeleton),
                    otherT = Engine::Handle<Engine::Transform>(other)] {
            // Earlier listeners would otherwise react when the animations of the change complete.
            if (sk && sk->animationState()) sk->animationState()->Complete.RemoveAllListeners();
            StartCoroutine(TransformAnim(Engine::Handle<Engine::SkeletonAnimation>(sk), otherSk, otherT));
        }));
}

// Hands the scene over from this model to the other in steps a frame apart. The parameters are
// handles held by value, since either model can be destroyed while the routine is suspended; each
// step checks them again.
Engine::Routine PlayerControl::TransformAnim(Engine::Handle<Engine::SkeletonAnimation> own,
                                             Engine::Handle<Engine::SkeletonAnimation> other,
                                             Engine::Handle<Engine::Transform> otherTransform) {
    co_await Engine::WaitForEndOfFrame{};
    if (Engine::SkeletonAnimation* o = other.Get())
        if (Engine::AnimationState* state = o->animationState()) {
            state->ClearTracks();
            state->SetAnimation(0, "bianshen", false);
        }
    co_await Engine::WaitForEndOfFrame{};
    // The other skeleton has had a frame with its new animation set and is now halted until this
    // role's Getup is over.
    if (Engine::SkeletonAnimation* o = other.Get()) o->SetEnabled(false);
    if (Engine::SkeletonAnimation* mine = own.Get())
        if (Engine::AnimationState* state = mine->animationState()) {
            state->ClearTracks();
            state->SetAnimation(0, "Getup", false);
        }
    // The final step waits for the length of Getup, and WhileAlive drops it if this view has gone
    // by then.
    BattleManager::Instance()->DelayCall(AnimDuration("Getup"), WhileAlive([this, own, other, otherTransform] {
        if (Engine::SkeletonAnimation* mine = own.Get())
            if (Engine::AnimationState* state = mine->animationState()) state->Complete.RemoveAllListeners();
        // Placed before the skeleton is enabled again, so that it does not resume at the parking
        // spot.
        if (Engine::Transform* t = otherTransform.Get()) t->SetPosition(Position());
        if (Engine::SkeletonAnimation* o = other.Get()) {
            o->SetEnabled(true);
            if (Engine::AnimationState* state = o->animationState())
                state->Complete.AddListener([other](Engine::TrackEntry&) {
                    if (Engine::SkeletonAnimation* live = other.Get())
                        if (Engine::AnimationState* s = live->animationState()) s->SetAnimation(0, "Idle", true);
                });
        }
        if (Engine::SkeletonAnimation* mine = own.Get()) mine->transform()->SetLocalScale(Vector3::zero());
        Destroy();
    }));
}

// ---- lifecycle -----------------------------------------------------------------------------

void PlayerControl::Update() { RoleControl::Update(); }

void PlayerControl::OnEnable() {
    RoleControl::OnEnable();
    for (const Engine::Handle<RoleControl>& pet : petControls)
        if (RoleControl* view = pet.Get()) view->gameObject()->SetActive(true);
    // Starts the remembered animation again after the object was switched off.
    if (!cacheAnimName.empty()) Play(cacheAnimName, cacheAnimLoop);
}

void PlayerControl::OnDisable() {
    RoleControl::OnDisable();
    for (const Engine::Handle<RoleControl>& pet : petControls)
        if (RoleControl* view = pet.Get()) view->gameObject()->SetActive(false);
}

void PlayerControl::BeforeRelease() {
    // The pooled model goes back at its own size.
    meshTween_.Kill();
    // Uses the plain model scale without buff or cast factors. The tween is stopped first, as it
    // would go on changing the size.
    if (meshroot && !meshroot->gameObject()->isDestroyed()) meshroot->SetLocalScale(Vector3::one() * meshScale);
    ClearState();
}

void PlayerControl::OnDestroy() {
    RoleControl::OnDestroy();
    ClearHud();
    ClearState();
    // Pets have no life without their owner's view, so they are destroyed before their handles are
    // cleared below.
    for (const Engine::Handle<RoleControl>& pet : petControls)
        if (RoleControl* view = pet.Get()) view->Destroy();
    buffEntityUseCount.clear();
    animDuration.clear();
    petControls.clear();
    // Halves of shots still waiting for their partner are given up here.
    bulletMap.clear();
    bulletItemMap.clear();
}

}  // namespace Corvane

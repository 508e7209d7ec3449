/*
 * Base view of a battle role: it drives the skeleton's animation, spawns pooled effects and keeps
 * the view on the role's simulated position. Start finds the model's nodes, then subscribes to the
 * role through Listen, and from there role events call the handlers here and in the derived kinds.
 * Effects take one path: CreateHolder makes an inactive holder, the pool supplies the asset, and
 * FinishEffect orients, starts and times it. Animation speed and the view's timer scale with speed
 * times Q(). On teardown the role's handlers are removed first, then attachments and model go back
 * to the pool.
 */
#include "battle_view/RoleControl.h"

#include <exception>
#include <stdexcept>

#include "battle/skills/BattleEffectInfo.h"
#include "battle/skills/SkillInfo.h"
#include "battle_view/BattleEffect.h"
#include "battle_view/BattleManager.h"
#include "battle_view/BulletItem.h"
#include "battle_view/BulletLine.h"
#include "battle_view/DelayEffect.h"
#include "battle_view/EffectSettings.h"
#include "battle_view/IBaseEffect.h"
#include "battle_view/PSScale.h"
#include "battle_view/RoleSettings.h"
#include "battle_view/SkeletonExtend.h"
#include "battle_view/ViewVectors.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Shader.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/TimerManager.h"
#include "framework/core/TransformEx.h"
#include "framework/facade/AppFacade.h"
#include "framework/sound/SoundManager.h"
#include "framework/startup/GameSceneManager.h"
#include "ui/framework/UIGoTable.h"

namespace Corvane {

namespace {

using Engine::Vector3;
namespace V = ViewVectors;

Engine::MaterialPropertyBlock::Rgba ToRgba(Engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// Looks at direct children only and returns the first match, so a node nested deeper is not found.
// A null parent gives null, which lets Start look up nodes without a model.
Engine::Transform* ChildNamed(Engine::GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (Engine::Transform* child : parent->transform()->children())
        if (child->gameObject()->name() == name) return child;
    return nullptr;
}

bool InHome() {
    GameSceneManager* scenes = GameSceneManager::Instance();
    return scenes && scenes->IsHome;
}

SoundManager* Sounds() { return AppFacade::Instance().GetManager<SoundManager>(ManagerName::Sound); }

PoolBase* ObjectPool() { return GamePoolManager::CurrentObjPool(); }

// Without a current pool the object is destroyed, so the caller gives up ownership either way.
void ReturnToPool(Engine::GameObject* go) {
    if (PoolBase* pool = ObjectPool()) {
        pool->RetrunToCache(go, "", false);
    } else {
        Engine::Object::Destroy(go);
    }
}

std::string RoleCid(const std::shared_ptr<HeroPlayer>& role) { return role ? std::to_string(role->Cid()) : "0"; }

}  // namespace

// ---- animation ------------------------------------------------------------------------------

int32_t RoleControl::Q() const { return player ? player->Quicken().ToInt() : 0; }

// Without a role the speed falls back to 5.
float RoleControl::Speed() const { return player ? float(player->MoveSpeed().ToInt()) : 5.0f; }

void RoleControl::Play(const std::string& name, bool loop) {
    // An inactive view only notes the request, and a later request overwrites it. PlayRoutine
    // clears the noted name once a routine gets through.
    if (!isActiveAndEnabled() || !gameObject()->activeInHierarchy()) {
        cacheAnimName = name;
        cacheAnimLoop = loop;
        return;
    }
    StartCoroutine(PlayRoutine(name, loop));
}

// Does the work of Play at the end of the frame. isDie is tested after the wait, so a Falldown
// routine that ran in between still blocks this one.
Engine::Routine RoleControl::PlayRoutine(std::string name, bool loop) {
    co_await Engine::WaitForEndOfFrame{};
    if (isDie) co_return;
    cacheAnimName.clear();
    animName = name;
    // From here on every later PlayRoutine returns at the isDie check, so nothing replaces the
    // fall. A Falldown played while the role still lives does not set the flag.
    if (name == "Falldown" && (!player || player->isDie)) isDie = true;
    if (player && player->useBigskill) SlowDown(std::any(false));
    Engine::AnimationState* state = sk ? sk->animationState() : nullptr;
    if (!state) co_return;
    // Drops the return to Idle left by an earlier one-shot; otherwise it would fire when the new
    // animation completes.
    state->Complete.RemoveAllListeners();
    // A one-shot starts from the setup pose with empty tracks and goes back to Idle when it
    // completes. Falldown is left out, so the role stays down. The listener holds a handle because
    // the view may be gone by then.
    if (!loop && name != "Falldown") {
        if (Engine::Skeleton* skeleton = sk->skeleton()) skeleton->SetToSetupPose();
        state->ClearTracks();
        state->Complete.AddListener([self = Engine::Handle<RoleControl>(this)](Engine::TrackEntry&) {
            if (RoleControl* view = self.Get()) view->Play("Idle", true);
        });
    }
    if (!state->SetAnimation(0, name, loop)) {
        Engine::Log::Info("no animation " + name + "|" + name + "|" + RoleCid(player));
        co_return;
    }
    // A new animation ends a pause. If the animation was missing, the routine has already returned
    // and the pause stays.
    if (pauseAnim) Pause(false);
}

void RoleControl::Stop() {
    if (!sk || !sk->animationState()) return;
    if (Engine::Skeleton* skeleton = sk->skeleton()) skeleton->SetToSetupPose();
    sk->animationState()->ClearTrack(0);
}

// Freezes the skeleton with time scale 0, or resumes it at speed times Q(): speed 1.5 and Q() 2
// give 3. The flag is set before the state is looked up, so it holds even when the lookup fails
// and is logged.
void RoleControl::Pause(bool state) {
    if (!sk || !player) return;
    try {
        pauseAnim = state;
        Engine::AnimationState* animation = sk->animationState();
        if (!animation) throw std::runtime_error("the skeleton has no animation state");
        animation->SetTimeScale(state ? 0.0f : speed * float(Q()));
    } catch (const std::exception& error) {
        Engine::Log::Info(std::string(error.what()) + "|" + animName + "|" + std::to_string(player->Cid()));
    }
}

void RoleControl::ApplyAnimSpeed() {
    // A paused skeleton is left alone, since setting the scale would unfreeze it. Pause(false)
    // computes the scale afresh and so picks up a speed changed in the meantime.
    if (pauseAnim || !sk || !player) return;
    if (Engine::AnimationState* animation = sk->animationState()) animation->SetTimeScale(speed * float(Q()));
}

void RoleControl::SetSkin(const std::string& name) {
    if (!sk) return;
    auto it = headPoints.find(name);
    // A skin without a head point of its own is entered with the model's base point, so the head
    // node returns there instead of keeping the previous skin's offset. Start must have read
    // baseHeadPoint before this runs.
    if (it == headPoints.end()) it = headPoints.emplace(name, baseHeadPoint).first;
    if (headTrans) headTrans->SetLocalPosition(it->second);
    SkeletonExtend::ResetSkin(sk, name);
}

void RoleControl::SkFlicker(Engine::Color color) {
    if (!skRenderer) return;
    mpb.SetColor(colorID, ToRgba(color));
    skRenderer->SetPropertyBlock(mpb);
}

void RoleControl::OnHurt() {
    // Tints the skeleton white and clears the tint after 0.1 s. The handle turns the delayed call
    // into a no-op if the view has gone.
    SkFlicker(Engine::Color::white());
    BattleManager::Instance()->DelayCall(0.1f, [self = Engine::Handle<RoleControl>(this)] {
        if (RoleControl* view = self.Get()) view->SkFlicker(Engine::Color::clear());
    });
}

void RoleControl::SkAnimEvent(Engine::TrackEntry&, const Engine::SkeletonEvent& event) {
    // A key event's string is used as the name of the sound effect to play; in the home scene key
    // events stay silent.
    if (InHome()) return;
    if (SoundManager* sound = Sounds()) sound->PlaySoundEffect(event.stringValue);
}

// ---- effects --------------------------------------------------------------------------------

Entity* RoleControl::CreateHolder(const std::string& name, Vector3 position, int32_t type) {
    Engine::GameObject* holder = Engine::GameObject::Create(name);
    // The holder stays inactive until FinishEffect has the asset in place, so a half-built effect
    // is not shown. An unknown type destroys the holder and returns null, which both creators pass
    // on.
    holder->SetActive(false);
    Entity* entity = nullptr;
    switch (EntityType(type)) {
        case EntityType::Effect:
            entity = holder->AddComponent<BattleEffect>();
            break;
        case EntityType::Bullet:
            entity = holder->AddComponent<BulletItem>();
            break;
        case EntityType::BulletLine:
            entity = holder->AddComponent<BulletLine>();
            break;
        default:
            Engine::Log::Error("no entity type:" + std::to_string(type));
            Engine::Object::Destroy(holder);
            return nullptr;
    }
    holder->transform()->SetPosition(position);
    holder->transform()->SetRotation(V::LookRotation(V::Forward(*CacheTransform())));
    return entity;
}

Entity* RoleControl::AsyncCreateEffect(const std::string& name, Vector3 position, int32_t type, bool autoRemove,
                                       CallBack action, int32_t attackDir) {
    Entity* entity = CreateHolder(name, position, type);
    if (!entity) return nullptr;
    // A self-removing effect hangs on the centre node and follows the role; the others sit at the
    // scene root. The caller gets the entity back without waiting for its asset, and without a
    // pool it stays an empty, inactive holder.
    entity->transform()->SetParent(autoRemove ? centerTrans : nullptr);
    PoolBase* pool = ObjectPool();
    if (!pool) return entity;
    pool->GetToCacheAsync(
        name,
        [self = Engine::Handle<RoleControl>(this), effect = Engine::Handle<Entity>(entity),
         holder = Engine::Handle<Engine::GameObject>(entity->gameObject()), autoRemove, action = std::move(action),
         attackDir](Engine::GameObject* asset) {
            RoleControl* view = self.Get();
            Entity* live = effect.Get();
            // View, role and holder may have changed while the asset loaded, so all are checked on
            // arrival. If one is gone, the asset goes back to the pool and a remaining holder is
            // destroyed. A dead role still gets its self-removing effects but not the lasting
            // ones.
            if (!live || !view || !view->player || view->isDestroyed() || (!autoRemove && view->player->isDie)) {
                ReturnToPool(asset);
                if (Engine::GameObject* go = holder.Get()) Engine::Object::Destroy(go);
                return;
            }
            view->FinishEffect(live, asset, autoRemove, action, attackDir);
        },
        false);
    return entity;
}

Entity* RoleControl::SyncCreateEffect(const std::string& name, Vector3 position, int32_t type, bool autoRemove,
                                      CallBack action, int32_t attackDir) {
    Entity* entity = CreateHolder(name, position, type);
    if (!entity) return nullptr;
    PoolBase* pool = ObjectPool();
    // Unlike the asynchronous variant, a missing asset or pool is known at once: the holder is
    // destroyed and the caller gets null.
    Engine::GameObject* asset = pool ? pool->GetToCache(name, false) : nullptr;
    if (!asset) {
        Engine::Log::Error("no effect asset:" + name);
        Engine::Object::Destroy(entity->gameObject());
        return nullptr;
    }
    FinishEffect(entity, asset, autoRemove, action, attackDir);
    if (autoRemove) entity->transform()->SetParent(centerTrans);
    return entity;
}

void RoleControl::FinishEffect(Entity* entity, Engine::GameObject* asset, bool autoRemove, const CallBack& action,
                               int32_t attackDir) {
    Engine::GameObject* holder = entity->gameObject();
    // Pooled assets are reused, so behaviours disabled during an earlier use are switched on again
    // and the local transform is reset before any orientation is applied.
    for (Engine::Behaviour* b : asset->GetComponentsInChildren<Engine::Behaviour>(true)) b->SetEnabled(true);
    asset->transform()->SetParent(holder->transform(), false);
    TransformEx::Reset(asset);

    if (auto* settings = asset->GetComponent<EffectSettings>()) {
        // Facing is the sign of forward along the world's right axis; exactly 0 counts as left. It
        // selects the table of angles and, for turning effects, the mirrored rotation and scale.
        const bool right = V::Dot(V::Forward(*CacheTransform()), V::Right()) > 0;
        const auto& angles = right ? settings->orientations : settings->orientations1;
        Engine::Transform* t = asset->transform();
        // An attackDir inside the table wins over the turn rotation. Facing left, attackDir 1
        // takes orientations1[1]; attackDir -1 falls through to settings->rotation if turn is set,
        // or leaves the asset unrotated. The turn scale below applies in either case.
        if (attackDir >= 0 && size_t(attackDir) < angles.size()) {
            const Vector3 e = angles[size_t(attackDir)];
            t->SetLocalRotation(Engine::Quaternion::Euler(e.x, e.y, e.z));
        } else if (settings->turn) {
            const Vector3 e = right ? Vector3::zero() : settings->rotation;
            t->SetLocalRotation(Engine::Quaternion::Euler(e.x, e.y, e.z));
        }
        if (settings->turn) t->SetLocalScale(right ? Vector3::one() : settings->scale);
    }
    // Cleared only after the asset has been moved, or the trail would draw a streak from its
    // previous place.
    for (auto* trail : asset->GetComponentsInChildren<Engine::TrailRenderer>(true)) trail->Clear();

    // While the battle is in PlayPause, effects are marked slow, except those of a role that is
    // using its own big skill.
    const bool slow = BattleManager::Instance()->PlayPause && !(player && player->useBigskill);
    for (auto* part : asset->GetComponentsInChildren<DelayEffect>(true)) {
        part->isSlow = slow;
        part->ResetTime(player);
        part->SetEnabled(true);
    }
    for (auto* part : asset->GetComponentsInChildren<DelayEffectSound>(true)) {
        part->isSlow = slow;
        part->ResetTime(float(Q()));
        part->SetEnabled(true);
    }
    const bool home = InHome();
    SoundManager* sound = home ? nullptr : Sounds();
    for (auto* source : asset->GetComponentsInChildren<Engine::AudioSource>(true)) {
        if (home) {
            source->SetVolume(0);
        } else if (sound) {
            source->SetVolume(sound->SoundEffectVolume());
        }
    }

    entity->isSlow = slow;
    // The entity gets its asset and role while both objects are still inactive, so this is set up
    // before the effect becomes visible.
    if (auto* effect = dynamic_cast<IBaseEffect*>(entity)) effect->SetEntity(asset, player);
    asset->SetActive(true);
    holder->SetActive(true);
    const float length = PSScale::Reset(asset, meshScale);

    // A quickness below 1 stops the view's time: the callback would never come, so it is not
    // scheduled at all.
    const int32_t q = Q();
    if (action && q != 0) {
        BattleManager* battle = BattleManager::Instance();
        // The callback comes EarlyAttack before the effect's end, shortened by quickness: length
        // 1.2, EarlyAttack 0.2 and q 2 give 0.5 s. It is dropped if the view is gone by then.
        battle->DelayCall((length - battle->EarlyAttack()) / float(q),
                          [self = Engine::Handle<RoleControl>(this), action] {
                              if (self.Get()) action();
                          });
    }
    // Removal leaves a margin of 0.2 s after the effect's length. Unlike the callback's delay,
    // this time is not divided by q.
    if (autoRemove) entity->Remove(length + 0.2f);
}

void RoleControl::SkillEffect(const std::any& hit) {
    // The payload must hold exactly a shared_ptr to BattleEffectInfo; any other type gives null
    // here and is logged instead of throwing.
    const auto* data = std::any_cast<std::shared_ptr<BattleEffectInfo>>(&hit);
    if (!data || !*data || !(*data)->skill || !(*data)->skill->SkillConfig) {
        Engine::Log::Error("SkillEffect: the payload is not a hit record with a skill");
        return;
    }
    const SkillConfig& config = *(*data)->skill->SkillConfig;
    if (config.operative_image.empty()) return;
    const LVector3& at = (*data)->hitPos;
    Vector3 position{};
    // Only x and z come from the hit, in whole units; the height is the view's own for 1 and the
    // hit node's for 0. A hit at (3, 9, 4) with the view at height 0.5 gives (3, 0.5, 4) for 1.
    // Other values leave the position at the origin.
    if (config.point_play == 1) {
        position = {float(at.x().ToInt()), CacheTransform()->position().y, float(at.z().ToInt())};
    } else if (config.point_play == 0) {
        const float y = hitTrans ? hitTrans->position().y : CacheTransform()->position().y;
        position = {float(at.x().ToInt()), y, float(at.z().ToInt())};
    }
    if (Entity* effect = AsyncCreateEffect(config.operative_image, position, int32_t(EntityType::Effect), true, {}, 0))
        effect->transform()->SetParent(nullptr);
}

// ---- role -----------------------------------------------------------------------------------

void RoleControl::Listen(const std::shared_ptr<HeroPlayer>& role, B_EventType type,
                         const HeroPlayer::Callback& handler) {
    // Subscribe through Listen rather than on the role directly: the handlers are bound to this
    // view, and only those recorded here are removed by RemoveRoleHandlers. A null role is
    // ignored.
    if (!role) return;
    role->AddEventListener(type, handler);
    roleHandlers_.push_back({role, type, handler, {}});
}

void RoleControl::Listen(const std::shared_ptr<HeroPlayer>& role, B_EventType type,
                         const HeroPlayer::CallbackT& handler) {
    if (!role) return;
    role->AddEventListener(type, handler);
    roleHandlers_.push_back({role, type, {}, handler});
}

void RoleControl::RemoveRoleHandlers() {
    for (const RoleHandler& h : roleHandlers_) {
        // Each entry names its own role, so a pet's handlers on its owner are removed too. The
        // reference is weak: a role that no longer exists is skipped.
        std::shared_ptr<HeroPlayer> role = h.role.lock();
        if (!role) continue;
        if (h.plain) role->RemoveEventListener(h.type, h.plain);
        if (h.payload) role->RemoveEventListener(h.type, h.payload);
    }
    roleHandlers_.clear();
}

void RoleControl::ReleasePlayer() {
    RemoveRoleHandlers();
    player = nullptr;
}

void RoleControl::ClearPlayer() {
    if (player) ReleasePlayer();
}

void RoleControl::OnTweenComplete() {
    if (!player) return;
    // Snaps the view onto the simulation's position and facing, closing whatever gap the easing in
    // Update has left.
    Engine::Transform* t = CacheTransform();
    t->SetRotation(V::LookRotation(V::FromLogic(player->get_forward())));
    t->SetPosition(V::FromLogic(player->get_position()));
}

// Empty hook for the derived kinds. Start binds this member, but the call is virtual and so
// reaches the override.
void RoleControl::OnDie(const std::any&) {}

// ---- frame ----------------------------------------------------------------------------------

void RoleControl::Start() {
    Engine::Transform* own = CacheTransform();
    // The model is the view's first child, and the nodes below are looked up among the model's
    // direct children. A missing node stays null, and its users check for that.
    model = own->childCount() > 0 ? own->GetChild(0)->gameObject() : nullptr;
    hitTrans = ChildNamed(model, "shoulder");
    headTrans = ChildNamed(model, "head");
    centerTrans = ChildNamed(model, "center");
    footTrans = ChildNamed(model, "foot");
    meshroot = ChildNamed(model, "mesh");
    if (meshroot) meshScale = meshroot->localScale().x;
    // Must be read before SetSkin moves the head node; ReleaseAttachments puts this value back
    // before the model returns to the pool.
    if (headTrans) baseHeadPoint = headTrans->localPosition();
    if (auto* settings = model ? model->GetComponent<RoleSettings>() : nullptr) {
        for (const RoleHeadPoint& entry : settings->roleHeadPoint)
            if (!headPoints.emplace(entry.skinName, entry.point).second)
                Engine::Log::Error("RoleSettings of " + model->name() + ": skin " + entry.skinName + " twice");
    }

    sk = CacheGameObject()->GetComponentInChildren<Engine::SkeletonAnimation>(true);
    if (sk) {
        // The skeleton is initialized before its animation state is used. Complete handlers, node
        // scale and tint are then reset, because a pooled model may carry them over from an
        // earlier use.
        sk->Initialize(false);
        if (Engine::AnimationState* state = sk->animationState()) state->Complete.RemoveAllListeners();
        meshTrans = sk->transform();
        meshTrans->SetLocalScale(Vector3::one());
        skRenderer = sk->GetComponent<Engine::Renderer>();
        mpb = Engine::MaterialPropertyBlock();
        colorID = Engine::Shader::PropertyToID("_TestColor");
        SkFlicker(Engine::Color::clear());
        if (forBattle) {
            InitEvents();
            if (Engine::AnimationState* state = sk->animationState()) {
                animEventId_ = state->Event.AddListener(
                    [self = Engine::Handle<RoleControl>(this)](Engine::TrackEntry& track,
                                                               const Engine::SkeletonEvent& event) {
                        if (RoleControl* view = self.Get()) view->SkAnimEvent(track, event);
                    });
                // Remembers which skeleton holds the listener, so UnbindAnimEvent removes it from
                // that one whatever sk points to by then.
                eventSkeleton_ = sk;
            }
        }
        if (sk->skeletonDataAsset() && sk->skeletonDataAsset()->records().skins.size() >= 2) SetSkin("skin_weapon_2");
    }
    Stop();
    Play("Idle", true);
    ApplyAnimSpeed();

    Listen(player, B_EventType::BATTLE_ONQUICKNESSCHANGED,
           HeroPlayer::Callback::Bind<&RoleControl::OnQuicknessChanged>(this));
    Listen(player, B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT::Bind<&RoleControl::OnDie>(this));
    Listen(player, B_EventType::DESTROY, HeroPlayer::Callback::Bind<&RoleControl::Destroy>(this));
    Listen(player, B_EventType::BATTLE_RESETANIM, HeroPlayer::Callback::Bind<&RoleControl::OnResetAnim>(this));
    Listen(player, B_EventType::BATTLE_SKILL_EFFECT, HeroPlayer::CallbackT::Bind<&RoleControl::SkillEffect>(this));
    Listen(player, B_EventType::TWEEN_COMPLETE, HeroPlayer::Callback::Bind<&RoleControl::OnTweenComplete>(this));
}

void RoleControl::Update() {
    if (!player || !forBattle) return;
    // The view's own timer runs on scaled time: a 0.02 s frame at speed 2 and Q() 1 advances it by
    // 0.04 s. It keeps running during a big skill, when only the movement below is skipped.
    timer.Update(Engine::Time::deltaTime() * speed * float(Q()));
    if (player->useBigskill || player->SpeedScale() == LFloat(0)) return;
    const ActionType state = player->StateType();
    if (state == ActionType::Move || state == ActionType::Shift || player->isShift) {
        Engine::Transform* t = CacheTransform();
        t->SetRotation(V::LookRotation(V::FromLogic(player->get_forward())));
        // Facing is taken over at once, while the position closes the fraction moveScale of the
        // remaining gap each frame: at 0.3 a gap of 10 becomes 7, then 4.9.
        t->SetPosition(V::Lerp(t->position(), V::FromLogic(player->get_position()), moveScale));
    }
}

void RoleControl::LateUpdate() { timer.LateUpdate(); }

void RoleControl::SetPlaySpeed(const std::any& obj) {
    Entity::SetPlaySpeed(obj);
    ApplyAnimSpeed();
    // The easing fraction in Update grows with play speed, so the view keeps up with a faster
    // simulation: speed 1 gives 0.3, speed 2 gives 0.6.
    moveScale = speed * 0.3f;
}

void RoleControl::UseBigskill(const std::any& obj) {
    Entity::UseBigskill(obj);
    // The payload is the caster's id and must be an int64_t exactly; another integer type gives
    // null and the event is ignored. Only the caster's own view goes on to UsedBigskill.
    const auto* caster = std::any_cast<int64_t>(&obj);
    if (player && caster && *caster == player->Id) {
        usebigskillCout = 0;
        UsedBigskill(obj);
    }
}

void RoleControl::ClearScene(const std::any& obj) {
    Entity::ClearScene(obj);
    SkFlicker(Engine::Color::clear());
    // Only a living hero outside a dungeon keeps its view; in a dungeon every role view is
    // destroyed.
    const bool survives =
        !BattleManager::Instance()->InDungeon && player && !player->isDie && player->Type == RoleType::HERO;
    if (!survives) Destroy();
}

// ---- destruction ----------------------------------------------------------------------------

void RoleControl::UnbindAnimEvent() {
    // Id 0 means nothing is bound, so repeated calls are harmless; Destroy and ReleaseAttachments
    // both make one.
    if (animEventId_ == 0) return;
    if (Engine::SkeletonAnimation* skeleton = eventSkeleton_.Get())
        if (Engine::AnimationState* state = skeleton->animationState()) state->Event.RemoveListener(animEventId_);
    animEventId_ = 0;
}

// May be called more than once, for instance by a pet's own DESTROY event, its owner's and the
// delayed call after death; destroyValue lets only the first through. The role is released before
// the attachments, so BeforeRelease already runs with a null player.
void RoleControl::Destroy() {
    if (destroyValue) return;
    timer.RemoveAll();
    ReleasePlayer();
    if (forBattle && sk) UnbindAnimEvent();
    // The engine destroys an object's whole tree together, so what goes back to the pool leaves
    // the tree now.
    ReleaseAttachments();
    Engine::Object::Destroy(CacheGameObject());
    destroyValue = true;
}

// Returns what hangs on the model, then the model itself; the order matters because the nodes
// belong to the model and leftover effects would enter the pool with it. Clearing the pointers at
// the end makes a second call, from OnDestroy after Destroy, do nothing.
void RoleControl::ReleaseAttachments() {
    if (model && !model->isDestroyed()) BeforeRelease();
    if (headTrans && !headTrans->gameObject()->isDestroyed()) headTrans->SetLocalPosition(baseHeadPoint);
    if (centerTrans && !centerTrans->gameObject()->isDestroyed()) {
        const auto children = centerTrans->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Entity* effect = (*it)->gameObject()->GetComponent<Entity>()) effect->Remove(0);
    }
    if (footTrans && !footTrans->gameObject()->isDestroyed()) {
        const auto children = footTrans->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Engine::GameObject* child = (*it)->gameObject();
            // UI objects go straight back to the pool, while effects end through their own Remove.
            // A child that is neither stays on the model and goes to the pool with it.
            if (child->GetComponent<UIGoTable>()) {
                ReturnToPool(child);
            } else if (Entity* effect = child->GetComponent<Entity>()) {
                effect->Remove(0);
            }
        }
    }
    if (model && !model->isDestroyed()) {
        // The completion and key handlers of this view go with it; the pooled model keeps none.
        if (sk)
            if (Engine::AnimationState* state = sk->animationState()) state->Complete.RemoveAllListeners();
        UnbindAnimEvent();
        ReturnToPool(model);
    }
    model = nullptr;
    headTrans = centerTrans = footTrans = hitTrans = meshroot = meshTrans = nullptr;
    sk = nullptr;
    skRenderer = nullptr;
}

// Covers an object destroyed by the engine without Destroy having run; the isDestroyed checks in
// ReleaseAttachments then skip what is already gone.
void RoleControl::OnDestroy() {
    ReleasePlayer();
    Entity::OnDestroy();
    ReleaseAttachments();
}

// ---- kinds ----------------------------------------------------------------------------------

void PetControl::Start() {
    RoleControl::Start();
    if (!forBattle || !player) return;
    // The pet's starting state (Follow) is the simulation's, set when it is placed.
    Listen(player, B_EventType::BATTLE_ONIDLE, HeroPlayer::Callback::Bind<&PetControl::OnIdle>(this));
    Listen(player, B_EventType::BATTLE_ONMOVE, HeroPlayer::Callback::Bind<&PetControl::OnMove>(this));
    // The pet shares its owner's fate: the owner's death runs the pet's OnDie override, and the
    // owner's destruction destroys the pet's view.
    if (std::shared_ptr<HeroPlayer> owner = player->Parent()) {
        Listen(owner, B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT::Bind<&RoleControl::OnDie>(this));
        Listen(owner, B_EventType::DESTROY, HeroPlayer::Callback::Bind<&RoleControl::Destroy>(this));
    }
}

void PetControl::OnDie(const std::any& obj) {
    RoleControl::OnDie(obj);
    TimerManager* timers = TimerManager::Instance();
    // The view goes 1 s after the death, timed by TimerManager rather than the view's own timer,
    // which stops when Q() is 0. If pet and owner both die, the second call finds the view gone or
    // already destroyed.
    if (timers)
        timers->DelayCall(1.0f, [self = Engine::Handle<RoleControl>(this)] {
            if (RoleControl* view = self.Get()) view->Destroy();
        });
    // When only the owner has died, the pet's role is still alive, so PlayRoutine does not set
    // isDie and a later Play can replace the fall.
    Play("Falldown", false);
}

void GhostControl::Start() {
    RoleControl::Start();
    // The ghost's starting state (Idle) is the simulation's, set when it is placed.
    Listen(player, B_EventType::BATTLE_ONHURT, HeroPlayer::CallbackT::Bind<&GhostControl::OnHurtEvent>(this));
    // The base Start already listens to this event with OnDie, so a ghost's death runs both
    // handlers.
    Listen(player, B_EventType::BATTLE_ONDIED, HeroPlayer::CallbackT::Bind<&GhostControl::OnDied>(this));
}

}  // namespace Corvane

/*
 * Common behaviour of battle view objects: it caches the renderers, particle systems and animators
 * below its object and drives their colour and speed from battle events. OnEnable resets the state
 * and registers the event handlers, and OnDisable takes them out again. Speed is the product of
 * the battle's play speed, a slow-down scale and the player's own speed. Darkening, pausing and
 * speed changes need the caches, so each calls InitComponent first, which does its work once.
 * Payloads come as std::any, and one of an unusable type is logged and otherwise ignored.
 */
#include "battle_view/Entity.h"

#include <string>
#include <type_traits>
#include <typeinfo>

#include "battle/BattleMgr.h"
#include "battle_view/BattleManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Shader.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/EventManager.h"

namespace Corvane {

namespace {

using Handler = EventManager::Handler;

void PayloadError(const std::any& obj, const char* what, const char* wanted) {
    Engine::Log::Error(std::string("Entity: ") + what + " wants " + wanted + ", got " +
                       (obj.has_value() ? obj.type().name() : "nothing"));
}

// The first of `Types` the payload holds, as Out. The casts stop at the first match: the usual
// type, listed first, costs no type-name comparison.
template <class Out, class... Types>
std::optional<Out> AnyOf(const std::any& obj) {
    std::optional<Out> out;
    auto take = [&]<class T>(std::type_identity<T>) {
        // any_cast matches the exact type only, without numeric conversion, so every accepted type
        // must be listed by the caller.
        const T* value = std::any_cast<T>(&obj);
        if (value != nullptr) out = Out(*value);
        return value != nullptr;
    };
    (take(std::type_identity<Types>{}) || ...);
    return out;
}

}  // namespace

float Entity::CurrentPlaySpeed() {
    BattleManager* manager = BattleManager::Instance();
    // Without a battle manager, things play at normal speed.
    return manager ? manager->PlaySpeed() : 1.0f;
}

std::optional<float> Entity::PayloadFloat(const std::any& obj, const char* what) {
    // The first type is the result and the rest are tried in order, so an int32_t payload of 2
    // arrives as 2.0f.
    auto value = AnyOf<float, float, double, int32_t, int64_t, uint32_t, uint64_t>(obj);
    if (!value) PayloadError(obj, what, "a number");
    return value;
}
std::optional<bool> Entity::PayloadBool(const std::any& obj, const char* what) {
    auto value = AnyOf<bool, bool>(obj);
    if (!value) PayloadError(obj, what, "a flag");
    return value;
}
std::optional<int64_t> Entity::PayloadId(const std::any& obj, const char* what) {
    auto value = AnyOf<int64_t, int64_t, int32_t, uint32_t, uint64_t>(obj);
    if (!value) PayloadError(obj, what, "a role id");
    return value;
}

Engine::Transform* Entity::CacheTransform() {
    if (mTrans == nullptr) mTrans = transform();
    return mTrans;
}
Engine::GameObject* Entity::CacheGameObject() {
    if (mGo == nullptr) mGo = gameObject();
    return mGo;
}
void Entity::SetBaseSpeed(float value) {
    baseSpeed = value;
    RecomputeSpeed();
}
void Entity::SetSpeedScale(float value) {
    speedScale = value;
    RecomputeSpeed();
}

void Entity::InitComponent() {
    if (isInit) return;
    isInit = true;
    mpb = std::make_unique<Engine::MaterialPropertyBlock>();
    colorID = Engine::Shader::PropertyToID("_Color");
    tintColorID = Engine::Shader::PropertyToID("_TintColor");
    // Materials are queried by property name, while the property block in OnDarken uses the ids.
    const std::string colorName = Engine::Shader::IdToProperty(colorID);
    const std::string tintName = Engine::Shader::IdToProperty(tintColorID);
    Engine::GameObject* go = CacheGameObject();
    const auto found = go->GetComponentsInChildren<Engine::Renderer>(true);
    rendererCount = int32_t(found.size());
    renderers.assign(found.begin(), found.end());
    // Runs parallel to `renderers`; an entry stays empty for a renderer without a material, and
    // OnDarken skips it.
    tempColor.assign(found.size(), std::nullopt);
    // The darkened colour is the base at half on every channel; unless the darkening may change
    // the alpha, the base alpha is kept.
    auto pair = [this](const Engine::Material& material, const std::string& name, Rgba& dark, Rgba& base) {
        // A missing property leaves both colours at their equal initial values, which OnDarken
        // takes as nothing to change.
        if (!material.HasProperty(name)) return;
        base = material.GetColor(name);
        // A base of (1, 0.8, 0.4, 1) darkens to (0.5, 0.4, 0.2, 1), or to alpha 0.5 when
        // darkenModifyAlpha is set.
        for (size_t c = 0; c < 4; ++c) dark[c] = base[c] * 0.5f;
        if (!darkenModifyAlpha) dark[3] = base[3];
    };
    for (size_t i = 0; i < found.size(); ++i) {
        const auto& material = found[i]->sharedMaterial();
        if (!material) continue;
        TempColor colors{};
        // Slots 0 and 1 hold the dark and base colour, slots 2 and 3 the dark and base tint;
        // OnDarken indexes by this order.
        pair(*material, colorName, colors[0], colors[1]);
        pair(*material, tintName, colors[2], colors[3]);
        tempColor[i] = colors;
    }
    const auto systems = go->GetComponentsInChildren<Engine::ParticleSystem>(true);
    pss.assign(systems.begin(), systems.end());
    const auto anims = go->GetComponentsInChildren<Engine::Animator>(true);
    animators.assign(anims.begin(), anims.end());
}

void Entity::PlayParticle() {
    for (const auto& ps : pss) {
        if (Engine::ParticleSystem* p = ps.Get()) p->Play();
    }
}

// Wraps a call that may run later, so that it is dropped once the entity or its object is gone;
// the handle does not keep either alive.
std::function<void()> Entity::WhileAlive(std::function<void()> call) {
    const Engine::Handle<Entity> self(this);
    return [self, call = std::move(call)] {
        const Entity* e = self.Get();
        if (e != nullptr && !e->gameObject()->isDestroyed() && call) call();
    };
}

// Only leaves a request: the next OnEnable takes it and restarts the skeletons, so this has to be
// called before the object is enabled.
void Entity::InitAnim() { initSkeletonAnim = true; }

Engine::Routine Entity::DelayInit() {
    co_await Engine::WaitForEndOfFrame{};
    InitComponent();
}

// Every child goes back to the object pool, last to first, then the entity's own object goes.
void Entity::Remove(float) {
    Engine::GameObject* go = CacheGameObject();
    GamePoolManager* manager = GamePoolManager::Instance();
    GameObjectPool* pool = manager ? manager->ObjPool() : nullptr;
    if (pool == nullptr) Engine::Log::Warning("Entity.Remove: no object pool; the children go with " + go->name());
    if (pool != nullptr) {
        const auto children = go->transform()->children();
        // Handles are collected first because giving a child to the pool may change the child list
        // during the loop.
        std::vector<Engine::Handle<Engine::GameObject>> held;
        held.reserve(children.size());
        for (Engine::Transform* child : children) held.emplace_back(child->gameObject());
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            if (Engine::GameObject* child = it->Get()) pool->RetrunToCache(child, "", false);
        }
    }
    Engine::Object::Destroy(go);
}

void Entity::UseBigskill(const std::any&) { ++usebigskillCout; }

void Entity::UsedBigskill(const std::any&) {
    --usebigskillCout;
    // Casts can overlap: with two running, the first end brings the count to 1 and the slow-down
    // stays until the second.
    if (usebigskillCout > 0) return;
    // An end whose start was not counted, as when the entity was enabled during a cast, would
    // leave -1 and spoil the next count.
    usebigskillCout = 0;
    SlowDown(std::any(false));
    OnDarken(false);
}

void Entity::OwnedUseBigskill(const std::any& obj, bool casting) {
    // Counted even for the casting owner, so that the matching end event balances it.
    Entity::UseBigskill(obj);
    if (casting) return;
    SlowDown(std::any(true));
    OnDarken(true);
}

void Entity::OwnedUsedBigskill(const std::any& obj, int64_t owner, bool& casting) {
    Entity::UsedBigskill(obj);
    const auto caster = PayloadId(obj, "UsedBigskill");
    // Another role's cast ending leaves the flag set, so the owner's entity stays exempt until its
    // own cast is over.
    if (caster && *caster == owner) casting = false;
}

void Entity::OnDarken(bool state) {
    InitComponent();
    if (state == darkenState) return;
    darkenState = state;
    // Offset within each dark and base pair: 0 selects the dark colour, 1 the base.
    const size_t dark = state ? 0 : 1;
    for (size_t i = 0; i < renderers.size(); ++i) {
        const auto& colors = tempColor[i];
        Engine::Renderer* r = colors ? renderers[i].Get() : nullptr;
        if (r == nullptr) continue;
        // The block is loaded from the renderer first, so other properties already set on it
        // survive the write back.
        r->GetPropertyBlock(*mpb);
        if ((*colors)[0] != (*colors)[1]) mpb->SetColor(colorID, (*colors)[dark]);
        if ((*colors)[2] != (*colors)[3]) mpb->SetColor(tintColorID, (*colors)[2 + dark]);
        r->SetPropertyBlock(*mpb);
    }
}

void Entity::SlowDown(const std::any& obj) {
    const auto flag = PayloadBool(obj, "SlowDown");
    if (!flag) return;
    SetSpeedScale(*flag ? BattleMgr::SlowRatio.ToFloat() : 1.0f);
    // Sending the unchanged base speed through the virtual setter carries the new scale to
    // particles and animators. With a base of 2 and a ratio of 0.5 they would run at 1 times
    // playerSpeed.
    SetPlaySpeed(std::any(baseSpeed));
}

// Acts only when the request equals the stored state, which starts false: the first pause
// request of a new entity does nothing, a resume plays.
void Entity::OnPause(const std::any& obj) {
    const auto pause = PayloadBool(obj, "OnPause");
    if (!pause) return;
    InitComponent();
    if (*pause != pauseState) return;
    // The state flips after each accepted request, so pause and resume are accepted in turn and a
    // repeat is ignored.
    pauseState = !*pause;
    for (const auto& ps : pss) {
        Engine::ParticleSystem* p = ps.Get();
        if (p == nullptr) continue;
        if (*pause) {
            p->Pause();
        } else {
            p->Play();
        }
    }
}

void Entity::SetPlaySpeed(const std::any& obj) {
    const auto value = PayloadFloat(obj, "SetPlaySpeed");
    if (!value) return;
    InitComponent();
    // Replaces only the base, so a slow-down in force still applies; the loops below then use the
    // combined `speed`.
    SetBaseSpeed(*value);
    for (const auto& ps : pss) {
        if (Engine::ParticleSystem* p = ps.Get()) p->main.simulationSpeed = speed;
    }
    for (const auto& a : animators) {
        if (Engine::Animator* an = a.Get()) an->speed = speed;
    }
}

void Entity::ClearScene(const std::any&) {}

void Entity::Awake() {
    if (isStart) return;
    isStart = true;
    InitComponent();
}

void Entity::OnEnable() {
    usebigskillCout = 0;
    const float playSpeed = CurrentPlaySpeed();
    speed = playSpeed * speedScale * playerSpeed;
    baseSpeed = playSpeed;
    // Sets the scale to match isSlow, so an entity marked slow before it is enabled starts slowed
    // and others return to 1.
    SlowDown(std::any(isSlow));
    // Pretending to be darkened gets OnDarken(false) past its early return, so the base colours
    // really are written again.
    darkenState = true;
    OnDarken(false);
    // Guards against registering twice, which would count each cast twice.
    if (!registered_) {
        registered_ = true;
        EventManager::Regist(B_EventType::USE_BIGSKILL, Handler::Bind<&Entity::UseBigskill>(this));
        EventManager::Regist(B_EventType::USED_BIGSKILL, Handler::Bind<&Entity::UsedBigskill>(this));
        EventManager::Regist(B_EventType::CHANGE_SPEED, Handler::Bind<&Entity::SetPlaySpeed>(this));
        EventManager::Regist(B_EventType::CLEAR_SCENE, Handler::Bind<&Entity::ClearScene>(this));
    }
    if (initSkeletonAnim) {
        initSkeletonAnim = false;
        StartCoroutine(RestartSkeletons());
    }
}

// At the end of the frame every skeletal animation that plays on track 0 starts that animation
// again, with its loop flag, at the entity's speed.
Engine::Routine Entity::RestartSkeletons() {
    co_await Engine::WaitForEndOfFrame{};
    for (Engine::SkeletonAnimation* sk : CacheGameObject()->GetComponentsInChildren<Engine::SkeletonAnimation>(true)) {
        Engine::AnimationState* state = sk->animationState();
        const auto current = state ? state->GetCurrent(0) : nullptr;
        if (!current) continue;
        state->SetAnimation(0, current->animation().name, current->loop());
        state->SetTimeScale(speed);
    }
}

void Entity::OnDisable() {
    // The slow mark holds for one activation; whoever enables the object again has to set it anew.
    isSlow = false;
    if (registered_) {
        registered_ = false;
        // The handlers are built afresh from the same method and object, so removal depends on
        // them comparing equal to the registered ones.
        EventManager::UnRegist(B_EventType::USE_BIGSKILL, Handler::Bind<&Entity::UseBigskill>(this));
        EventManager::UnRegist(B_EventType::USED_BIGSKILL, Handler::Bind<&Entity::UsedBigskill>(this));
        EventManager::UnRegist(B_EventType::CHANGE_SPEED, Handler::Bind<&Entity::SetPlaySpeed>(this));
        EventManager::UnRegist(B_EventType::CLEAR_SCENE, Handler::Bind<&Entity::ClearScene>(this));
    }
    // Leaves the renderers with their base colours, so an object disabled while dark does not come
    // back dark.
    OnDarken(false);
}

void Entity::OnDestroy() { OnDarken(false); }

}  // namespace Corvane

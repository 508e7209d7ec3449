/*
 * Keeps the player's role records and the slots and views of the roles in the running battle, and
 * builds the models shown in scenes and UI pages. Records enter through Init and AddRoles;
 * GetHeroPlayer turns a record into a hero on demand and puts it into the roster of the bound
 * team. Init also hooks the battle events: a new role gets a view listed under its id and, for
 * some types, a team slot, and a death empties a hero's slot before it is reported. A shown model
 * is a pooled object under a holder made here, so the model has to go back to the pool before the
 * holder is destroyed. Coroutines and pool callbacks keep handles and resolve them after a wait,
 * since the objects may be gone by then.
 */
#include "battle_view/RoleManager.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleError.h"
#include "battle/RoleBaseData.h"
#include "battle/Team.h"
#include "battle/TeamData.h"
#include "battle/roles/HeroPlayer.h"
#include "battle/roles/HeroRole.h"
#include "battle/roster/GameTeam.h"
#include "battle/roster/UserSystem.h"
#include "battle/skills/ConfigTables.h"
#include "battle_view/ArrayArmyManager.h"
#include "battle_view/BattleEffect.h"
#include "battle_view/BattleInjured.h"
#include "battle_view/BattleManager.h"
#include "battle_view/PSScale.h"
#include "battle_view/PlayerControl.h"
#include "battle_view/RoleControl.h"
#include "battle_view/SimulateManager.h"
#include "battle_view/SkeletonExtend.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Renderer.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/config/ConstDefine.h"
#include "framework/core/EventManager.h"
#include "ui/framework/CameraUtil.h"

namespace Corvane {
namespace {

using Handler = EventManager::Handler;

// May be null, so callers test it; it is looked up again after a wait instead of being carried
// across.
PoolBase* Pool() { return GamePoolManager::CurrentObjPool(); }

// Null, with an error logged, while no team is bound. The pointer leads into the team object, so
// callers fetch it for each operation and do not store it.
UserSystem* Roster() {
    Team* team = GameTeam::Get();
    if (!team) Engine::Log::Error("RoleManager: no player team is bound");
    return team ? &team->user : nullptr;
}

// The first entry of RoleAttrType counts as the level. A role without entries counts as level 0
// and still takes part in the mean.
int32_t LevelOf(const RoleBaseData& role) { return role.RoleAttrType.empty() ? 0 : role.RoleAttrType.front(); }

// Puts `child` under `parent` at `position` with zero angles and scale `scale`.
void PlaceUnder(Engine::GameObject* child, Engine::Transform* parent, Engine::Vector3 position, float scale) {
    // The local values are written after the parent is set, so whatever pose a pooled object
    // brings from its last use is overwritten.
    Engine::Transform* t = child->transform();
    t->SetParent(parent, false);
    t->SetLocalPosition(position);
    t->SetLocalRotation(Engine::Quaternion::identity());
    t->SetLocalScale(Engine::Vector3::one() * scale);
}

// The rotation whose forward (+z) axis points along `forward`, upright; none for a zero vector.
Engine::Quaternion LookAlong(Engine::Vector3 forward) {
    // Length of the horizontal part. It is never negative, so the pitch below stays within -90 to
    // 90 degrees.
    const float flat = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (flat == 0 && forward.y == 0) return Engine::Quaternion::identity();
    constexpr float kDegrees = 57.29577951308232f;
    // Pitch comes from the height against the horizontal length, yaw from x against z. (1, 0, 0)
    // gives yaw 90 and no pitch; (0, 1, 0) gives pitch -90, as a negative turn about x lifts the
    // forward axis.
    return Engine::Quaternion::Euler(-std::atan2(forward.y, flat) * kDegrees, std::atan2(forward.x, forward.z) * kDegrees,
                                     0);
}

Engine::Vector3 ToVector(const FloatVector3& v) { return {v.x, v.y, v.z}; }

// The role an event carries; null (logged) for another payload.
std::shared_ptr<HeroPlayer> RoleOf(const std::any& data, const char* handler) {
    // The pointer form of any_cast answers null on another type instead of throwing. The type must
    // match exactly: a shared_ptr to a derived class is refused as well.
    const auto* role = std::any_cast<std::shared_ptr<HeroPlayer>>(&data);
    if (role && *role) return *role;
    Engine::Log::Error(std::string("RoleManager.") + handler + ": the payload is not a role");
    return nullptr;
}

}  // namespace

void RoleManager::Initialise() {
    Singleton<RoleManager>::Initialise();
    CurrNeutralTeam = {};
    CurrTeam = {};
    CurrHostileTeam = {};
    dropIds.clear();
    // Only the first row of the config value is used; a missing or empty value leaves dropIds
    // cleared.
    if (auto rows = ConfigTables().discreteDataConfigMap.GetConfig(kDropDataId); rows && !rows->empty())
        dropIds = rows->front();
}

void RoleManager::Dispose(bool disposing) {
    Singleton<RoleManager>::Dispose(disposing);
    // The handlers go first, so no battle event can fill the slots and views again once they are
    // cleared below.
    RegistHandlers(false);
    // Asks GameTeam directly and not through Roster(), so having no team at this point is not
    // logged as an error.
    if (Team* team = GameTeam::Get()) team->user.Dispose();
    ClearBattleRoles();
    roledatas.clear();
}

void RoleManager::RegistHandlers(bool on) {
    // Makes repeated calls harmless: a second Init does not register the handlers twice, and
    // Dispose without a completed Init has nothing to remove.
    if (on == handlersRegistered_) return;
    handlersRegistered_ = on;
    // Both handlers are bound anew on each call, so UnRegist has to recognise them by method and
    // object, not as the same instance that was registered.
    const Handler created = Handler::Bind<&RoleManager::OnCreateRole>(this);
    const Handler died = Handler::Bind<&RoleManager::OnRoleDead>(this);
    if (on) {
        EventManager::Regist(B_EventType::BATTLE_NEW_ROLE, created);
        EventManager::Regist(B_EventType::BATTLE_ONDIED, died);
    } else {
        EventManager::UnRegist(B_EventType::BATTLE_NEW_ROLE, created);
        EventManager::UnRegist(B_EventType::BATTLE_ONDIED, died);
    }
}

// ---- role data ---------------------------------------------------------------------------------

void RoleManager::Init(const TeamData& data) {
    for (const RoleBaseData& role : data.Roles) {
        // A repeated id ends Init at once: the records before it stay stored, while MeanLevels and
        // the event handlers remain as they were.
        if (roledatas.contains(role.heroId)) {
            Engine::Log::Error("RoleManager.Init: hero id " + std::to_string(role.heroId) + " is stored already");
            return;
        }
        roledatas.emplace(role.heroId, std::make_shared<RoleBaseData>(role));
    }
    // The strongest kMeanCount levels, in walking order: a full list trades its smallest value
    // (the first of equals) for a greater one.
    std::vector<int32_t> kept;
    // With room for two, the levels 10, 30, 20, 40 go from {10, 30} to {20, 30} to {40, 30}, which
    // gives a mean of 35.
    for (const RoleBaseData& role : data.Roles) {
        const int32_t level = LevelOf(role);
        if (kept.size() < kMeanCount) {
            kept.push_back(level);
            continue;
        }
        auto smallest = std::min_element(kept.begin(), kept.end());
        // Strictly greater: a level equal to the smallest one changes nothing.
        if (level > *smallest) *smallest = level;
    }
    // Without roles MeanLevels keeps its old value, and the division by zero is avoided.
    if (!kept.empty()) {
        int64_t sum = 0;
        for (int32_t level : kept) sum += level;
        // Divides by the number of levels kept, so a short list gives its own mean. The fraction
        // is dropped: 10 and 11 give 10. The 64-bit sum leaves room for large levels.
        MeanLevels = int32_t(sum / int64_t(kept.size()));
    }
    RegistHandlers(true);
}

void RoleManager::AddRoles(const Roles& args) {
    // An id that is already stored keeps its old record without a message, unlike in Init.
    // MeanLevels is not worked out again here.
    for (const RoleBaseData& role : args)
        if (!roledatas.contains(role.heroId)) roledatas.emplace(role.heroId, std::make_shared<RoleBaseData>(role));
}

void RoleManager::RemoveRoles(const std::vector<int64_t>& ids) {
    UserSystem* roster = Roster();
    // The record is erased even when no team is bound; only the roster part needs one. The roster
    // is sorted once, after the last removal.
    for (int64_t id : ids) {
        roledatas.erase(id);
        if (roster) roster->RemovePlayer(id);
    }
    if (roster) roster->Sort();
}

void RoleManager::AddLeaseRoles(const Roles& args) {
    UserSystem* roster = Roster();
    if (!roster) return;
    // Leased heroes are built at once and go only into the roster. They get no entry in roledatas,
    // so GetRoleBaseData does not find them through this call.
    for (const RoleBaseData& role : args) roster->AddLeasePlayer(HeroRole::Create(CampType::Atk, role));
    roster->Sort();
}

void RoleManager::AddTempRoles(const Roles& args) {
    UserSystem* roster = Roster();
    if (!roster) return;
    // As with leased roles, no record is stored; the heroes stay in the roster's temporary group
    // until RemoveTempRoles.
    for (const RoleBaseData& role : args) roster->AddTempPlayer(HeroRole::Create(CampType::Atk, role));
    roster->Sort();
}

void RoleManager::RemoveTempRoles() {
    if (UserSystem* roster = Roster()) roster->RemoveTempPlayers();
}

void RoleManager::RemoveLeaseRoles() {
    if (UserSystem* roster = Roster()) roster->RemoveLeasePlayers();
}

std::shared_ptr<RoleBaseData> RoleManager::GetRoleBaseData(int64_t id) const {
    auto it = roledatas.find(id);
    // The caller shares the stored record, so a change made through the pointer is seen by later
    // lookups.
    return it == roledatas.end() ? nullptr : it->second;
}

std::shared_ptr<HeroPlayer> RoleManager::GetHeroPlayer(int64_t id, bool all) {
    UserSystem* roster = Roster();
    if (!roster) return nullptr;
    // `all` only chooses the list to search. A miss in either list goes on to the stored record.
    for (const auto& hero : all ? roster->players : roster->basePlayers)
        if (hero && hero->Id == id) return hero;
    const std::shared_ptr<RoleBaseData> data = GetRoleBaseData(id);
    if (!data) return nullptr;
    // The hero is built on first request and added to the roster, so that later calls can find it
    // there instead of building another.
    std::shared_ptr<HeroPlayer> hero = HeroRole::Create(CampType::Atk, *data);
    roster->AddPlayer(hero);
    roster->Sort();
    return hero;
}

void RoleManager::UpdateRoleInfo(int64_t uid, int32_t quality, int32_t lv, int32_t exclusiveLv) {
    // May build the hero from its record first. The new values go to the hero only; the record in
    // roledatas is not written here.
    const std::shared_ptr<HeroPlayer> hero = GetHeroPlayer(uid, true);
    if (!hero) return;
    RoleBaseData data;
    // A negative argument means "keep the current value": (uid, -1, 30, -1) changes the level to
    // 30 and hands the hero its own quality and exclusive level again.
    data.HGradeClass = quality < 0 ? hero->Quality : quality;
    data.HGradeInt = lv < 0 ? hero->GetAttr(RoleAttrType::Lv) : lv;
    // A hero without exclusive equipment passes -1 on, as it has no level to keep.
    data.heroExclusiveLv = exclusiveLv < 0 ? (hero->ExclusiveEquip ? hero->ExclusiveEquip->Lv : -1) : exclusiveLv;
    try {
        // A refused update is logged and goes no further, so callers of UpdateRoleInfo need not
        // catch BattleError.
        hero->UpdateData(data);
    } catch (const BattleError& error) {
        Engine::Log::Error(std::string("RoleManager.UpdateRoleInfo: ") + error.what());
    }
}

void RoleManager::UpdateRole(const std::shared_ptr<HeroPlayer>& hero) {
    if (!hero) return;
    // This erases the stored record along with the roster entry. Afterwards the given hero stands
    // in the roster, while GetRoleBaseData answers null for its id.
    RemoveRoles({hero->Id});
    if (UserSystem* roster = Roster()) {
        roster->AddPlayer(hero);
        roster->Sort();
    }
}

void RoleManager::AddUpdateRole(const std::shared_ptr<HeroPlayer>&) {}

int32_t RoleManager::IsUpArray(int64_t id) {
    // Answers the index of the first formation team that contains the id, or -1 if none does or
    // there is no formation yet.
    const ArrayArmyManager* formation = ArrayArmyManager::Instance();
    if (!formation) return -1;
    for (int32_t team = 0; team < ArrayArmyManager::kTeams; ++team)
        if (formation->heroCore[size_t(team)]->IndexOf(id) >= 0) return team;
    return -1;
}

// ---- battle roles ------------------------------------------------------------------------------

void RoleManager::ClearBattleRoles() {
    // Drops the references to the roles and the view lookup only; the view objects are not
    // destroyed here.
    CurrNeutralTeam = {};
    CurrTeam = {};
    CurrHostileTeam = {};
    entitys.clear();
}

void RoleManager::OnCreateRole(const std::any& data) {
    const std::shared_ptr<HeroPlayer> role = RoleOf(data, "OnCreateRole");
    if (!role) return;
    // Only heroes and ghosts take a slot. Summons, pets and roles with an index outside 0 to
    // kSlots - 1 still go on to get a view below.
    if ((role->Type == RoleType::HERO || role->Type == RoleType::Ghost) && role->Index >= 0 && role->Index < kSlots) {
        TeamSlots& team = role->camp == CampType::Def ? CurrHostileTeam
                     : role->camp == CampType::Atk ? CurrTeam
                                                   : CurrNeutralTeam;
        team[size_t(role->Index)] = role;
    }
    std::weak_ptr<HeroPlayer> weak = role;
    // With forBattle true the callback runs before CreateEntityAsync returns, so the view is
    // placed while the event is still being handled. It is skipped if no view could be made.
    CreateEntityAsync(
        role,
        [weak](RoleControl* view) {
            const std::shared_ptr<HeroPlayer> r = weak.lock();
            if (!view || !r) return;
            Engine::Transform* t = view->transform();
            t->SetPosition(ToVector(r->Position().ToEditor()));
            t->SetRotation(LookAlong(ToVector(r->Forward().ToEditor())));
        },
        true);
}

void RoleManager::OnRoleDead(const std::any& data) {
    const std::shared_ptr<HeroPlayer> role = RoleOf(data, "OnRoleDead");
    if (!role) return;
    // Narrower than in OnCreateRole: a dead ghost or neutral role keeps its slot until
    // ClearBattleRoles.
    if (role->Type == RoleType::HERO && role->Index >= 0 && role->Index < kSlots) {
        TeamSlots* team = role->camp == CampType::Def ? &CurrHostileTeam : role->camp == CampType::Atk ? &CurrTeam : nullptr;
        // The ids are compared because the slot may already hold another role with the same index,
        // which a late death must not remove.
        if (team && (*team)[size_t(role->Index)] && (*team)[size_t(role->Index)]->Id == role->Id)
            (*team)[size_t(role->Index)] = nullptr;
    }
    BattleManager* battles = BattleManager::Instance();
    const bool stage = battles && battles->InDungeon;
    // Kept as designed: every hostile death of the idle battle is reported, summons included.
    if (!stage && role->camp == CampType::Def) {
        if (SimulateManager* idle = SimulateManager::Instance()) idle->Killed(role->Id, role->Index);
    }
    // Comes after the slot was emptied, so a check that reads the team slots no longer finds the
    // dead hero there.
    if (stage) battles->CheckComplete(role);
}

RoleControl* RoleManager::GetRoleEntity(const HeroPlayer& target) {
    auto it = entitys.find(target.Id);
    // Null has two causes: the role never got a view, or its view has been destroyed and the
    // handle no longer resolves. Such dead entries stay until ClearBattleRoles or a new view under
    // the same id.
    return it == entitys.end() ? nullptr : it->second.Get();
}

Engine::Transform* RoleManager::GetEntity(const HeroPlayer& target) {
    RoleControl* view = GetRoleEntity(target);
    return view ? view->transform() : nullptr;
}

std::string RoleManager::RootModel(int32_t modelid) {
    auto row = ConfigTables().modelConfigMap.GetModelConfig(modelid);
    // A missing row and an empty name are treated alike; callers recognise the failure by the
    // empty string.
    if (!row || row->rootModel.empty()) {
        Engine::Log::Error("RoleManager: no root model for model " + std::to_string(modelid));
        return {};
    }
    return row->rootModel;
}

// Expects a player whose config row exists, which the callers check beforehand. On null the holder
// is left as it is, and cleaning up is up to the caller.
RoleControl* RoleManager::AddView(Engine::GameObject* holder, const std::shared_ptr<HeroPlayer>& player,
                                  bool forBattle) {
    RoleControl* view = nullptr;
    switch (player->Type) {
        case RoleType::HERO:
        case RoleType::SUMMON: view = holder->AddComponent<PlayerControl>(); break;
        case RoleType::PET: view = holder->AddComponent<PetControl>(); break;
        case RoleType::Ghost: view = holder->AddComponent<GhostControl>(); break;
        default: break;
    }
    if (!view) {
        Engine::Log::Error("RoleManager: role type " + std::to_string(int32_t(player->Type)) + " has no view");
        return nullptr;
    }
    // Both fields must be set in the same call that adds the component, because the view's
    // first-frame set-up works with the role.
    view->forBattle = forBattle;
    view->player = player;
    // mode_size is in thousandths: 1000 gives scale 1, 1500 gives 1.5. The scale sits on the
    // holder, so the pooled model itself keeps scale 1.
    holder->transform()->SetLocalScale(Engine::Vector3::one() * (float(player->conf->mode_size) * 0.001f));
    holder->SetActive(true);
    return view;
}

RoleControl* RoleManager::CreateEntity(const std::shared_ptr<HeroPlayer>& player, bool forBattle, bool cache) {
    if (!player || !player->conf) {
        Engine::Log::Error("RoleManager.CreateEntity: a role without its config row has no view");
        return nullptr;
    }
    const std::string rootModel = RootModel(player->conf->image);
    if (rootModel.empty()) return nullptr;
    PoolBase* pool = Pool();
    // Loaded before the holder is created, so a failed load leaves no empty object behind.
    Engine::GameObject* model = pool ? pool->GetToCache(rootModel, false) : nullptr;
    if (!model) {
        Engine::Log::Error("RoleManager.CreateEntity: model \"" + rootModel + "\" did not load");
        return nullptr;
    }
    Engine::GameObject* holder = Engine::GameObject::Create(rootModel);
    PlaceUnder(model, holder->transform(), Engine::Vector3::zero(), 1);
    model->SetActive(true);
    RoleControl* view = AddView(holder, player, forBattle);
    if (!view) {
        // The model goes back first; destroying the holder while the model is still its child
        // would destroy the pooled object too.
        pool->RetrunToCache(model, "", false);
        Engine::Object::Destroy(holder);
        return nullptr;
    }
    // An uncached view belongs to the caller alone: GetRoleEntity and GetEntity will not find it.
    if (cache) CacheEntity(view);
    return view;
}

void RoleManager::CreateEntityAsync(const std::shared_ptr<HeroPlayer>& player,
                                    std::function<void(RoleControl*)> callback, bool forBattle) {
    // Battle views are made synchronously and always cached. Other views wait for the end of the
    // frame and then for the pool.
    if (forBattle) {
        // A model that does not load makes no view; the battle goes on without it.
        if (RoleControl* view = CreateEntity(player, true, true); view && callback) callback(view);
        return;
    }
    StartCoroutine(CreateEntityRoutine(player, std::move(callback)));
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments are
// gone.
Engine::Routine RoleManager::CreateEntityRoutine(std::shared_ptr<HeroPlayer> player,
                                                 std::function<void(RoleControl*)> callback) {
    co_await Engine::WaitForEndOfFrame{};
    if (!player || !player->conf) {
        Engine::Log::Error("RoleManager.CreateEntityAsync: a role without its config row has no view");
        co_return;
    }
    const std::string rootModel = RootModel(player->conf->image);
    PoolBase* pool = Pool();
    if (rootModel.empty() || !pool) co_return;
    const Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(rootModel);
    // The callback holds the role by shared pointer, which keeps it alive until the model arrives,
    // but the holder and this manager only by handle, since either may be destroyed meanwhile.
    pool->GetToCacheAsync(
        rootModel,
        [self = Engine::Handle<RoleManager>(this), holder, player, callback](Engine::GameObject* model) {
            Engine::GameObject* h = holder.Get();
            PoolBase* p = Pool();
            RoleManager* roles = self.Get();
            if (!h || !roles) {
                // Nobody can use the model any more, so it returns to the pool instead of staying
                // loose in the scene.
                if (p) p->RetrunToCache(model, "", false);
                return;
            }
            PlaceUnder(model, h->transform(), Engine::Vector3::zero(), 1);
            model->SetActive(true);
            RoleControl* view = roles->AddView(h, player, false);
            if (!view) return;
            roles->CacheEntity(view);
            if (callback) callback(view);
        },
        false);
}

void RoleManager::CacheEntity(RoleControl* view) {
    if (!view || !view->player) return;
    // A second view for the same role id replaces the entry; the earlier view is not destroyed by
    // this.
    entitys[view->player->Id] = view;
}

// ---- UI models and portraits -------------------------------------------------------------------

Engine::GameObject* RoleManager::CreateHeroEntity(int32_t modelid, Engine::GameObject*, Engine::Vector3,
                                                  Engine::GameObject* target, int32_t quality, bool forward, bool) {
    const std::string rootModel = RootModel(modelid);
    Engine::GameObject* holder = Engine::GameObject::Create(rootModel);
    // The holder is returned empty and gets its model later from the routine. Without a target or
    // a root model it stays empty.
    if (target && !rootModel.empty()) StartCoroutine(PortraitRoutine(holder, rootModel, target, quality, forward));
    return holder;
}

Engine::Routine RoleManager::PortraitRoutine(Engine::Handle<Engine::GameObject> holder, std::string rootModel,
                                             Engine::Handle<Engine::GameObject> target, int32_t quality,
                                             bool forward) {
    Engine::GameObject* page = target.Get();
    if (!page) co_return;
    auto* camera = page->GetComponentInChildren<Engine::Camera>();
    const Engine::Handle<Engine::RawImage> image = page->GetComponentInChildren<Engine::RawImage>();
    // Hidden until the model has arrived and been set up, so the page does not show an empty or
    // outdated picture.
    if (Engine::RawImage* raw = image.Get()) raw->SetEnabled(false);
    if (!camera) {
        Engine::Log::Error("RoleManager: portrait target \"" + page->name() + "\" has no camera");
        co_return;
    }
    if (camera->enabled()) {
        if (!camera->GetComponent<CameraOrthographicSize>()) camera->gameObject()->AddComponent<CameraOrthographicSize>();
        // A texture the camera already has is used again, even if the quality asked for now
        // differs.
        if (!camera->targetTexture) {
            // 256 px doubled per quality step, at most 2048 px (the exponent kept to 0..3).
            const int32_t steps = std::clamp(quality * ConstDefine::DisplayQuality, 0, 3);
            // Two steps give 256 << 2 = 1024 px. The clamp also keeps the shift count from being
            // negative when the product is.
            const int32_t side = std::min(kPortraitBase << steps, kPortraitMax);
            camera->targetTexture =
                Engine::RenderTexture::GetTemporary(side, side, 0, Engine::RenderTextureFormat::ARGB32);
        }
        if (Engine::RawImage* raw = image.Get()) raw->SetTexture(camera->targetTexture);
    }
    // Without a "roleRoot" under the camera the holder stays where it was created, and the model
    // is still loaded into it.
    if (Engine::Transform* root = camera->transform()->Find("roleRoot"); root && holder.Get()) {
        Engine::Transform* t = holder.Get()->transform();
        t->SetParent(root, false);
        t->SetLocalPosition(Engine::Vector3::zero());
        // `forward` false turns the holder half a turn about the vertical axis.
        t->SetLocalRotation(forward ? Engine::Quaternion::identity() : Engine::Quaternion::Euler(0, 180, 0));
        t->SetLocalScale(Engine::Vector3::one());
    }
    co_await Engine::WaitForEndOfFrame{};

    // Shared with the pool's callback, which may come after this routine ended (or never).
    auto arrived = std::make_shared<Engine::Handle<Engine::GameObject>>();
    PoolBase* pool = Pool();
    if (!pool) co_return;
    pool->GetToCacheAsync(
        rootModel,
        [self = Engine::Handle<RoleManager>(this), holder, image, arrived](Engine::GameObject* model) {
            Engine::GameObject* h = holder.Get();
            RoleManager* roles = self.Get();
            if (!h || !roles) {
                if (PoolBase* p = Pool()) p->RetrunToCache(model, "", false);
                return;
            }
            roles->EnableModelComponents(model);
            Engine::Transform* t = model->transform();
            t->SetParent(h->transform(), false);
            t->SetLocalPosition({-10000, 0, 0});
            t->SetLocalRotation(Engine::Quaternion::identity());
            t->SetLocalScale(Engine::Vector3::one() * 65.0f);
            model->SetActive(true);
            // Looped "Idle" with the automatic return to "Idle", which also resets a time scale
            // left over from the model's last use.
            roles->PlayAnim(model, kIdle, true, true);
            for (Engine::Renderer* r : model->GetComponentsInChildren<Engine::Renderer>(true)) {
                Engine::MaterialPropertyBlock block;
                // The current block is read first, so only "_Color" changes and the renderer's
                // other overrides survive.
                r->GetPropertyBlock(block);
                block.SetColor("_Color", {1, 1, 1, 1});
                r->SetPropertyBlock(block);
            }
            if (auto* sk = model->GetComponentInChildren<Engine::SkeletonAnimation>(true)) {
                // All zeros removes a hit flicker that the pooled model may still carry.
                roles->SkFlicker(sk, Engine::Color{0, 0, 0, 0});
                sk->transform()->SetLocalScale(Engine::Vector3::one());
                // A skeleton with a single skin keeps it; the portrait skin is asked for only
                // where there is a choice.
                if (sk->skeletonDataAsset() && sk->skeletonDataAsset()->records().skins.size() > 1)
                    SkeletonExtend::ResetSkin(sk, kPortraitSkin);
            }
            if (Engine::RawImage* raw = image.Get()) raw->SetEnabled(true);
            *arrived = model;
        },
        false);
    // The model is parked at x = -10000 for the frame it arrives in. A holder destroyed before
    // it arrives ends the routine (a model arriving later goes back to the pool).
    for (;;) {
        co_await Engine::WaitForEndOfFrame{};
        if (!holder.Get()) co_return;
        // Empty until the pool's callback has run, so a slow load just takes more rounds of this
        // loop.
        if (Engine::GameObject* model = arrived->Get()) {
            model->transform()->SetLocalPosition(Engine::Vector3::zero());
            co_return;
        }
    }
}

void RoleManager::DestroyHeroEntity(Engine::GameObject* go) {
    if (!go || go->isDestroyed()) return;
    // Child 0 is the pooled model. A holder whose model has not arrived yet has no child and is
    // simply destroyed; the pool callback then returns the model.
    if (go->transform()->childCount() > 0) {
        Engine::GameObject* child = go->transform()->GetChild(0)->gameObject();
        if (Engine::Transform* center = child->transform()->Find("center")) {
            // Effects still attached are removed first, or they would go into the pool with the
            // model. Counting down keeps the remaining indices valid if Remove takes a child out
            // at once.
            for (int i = center->childCount() - 1; i >= 0; --i)
                if (auto* entity = center->GetChild(i)->gameObject()->GetComponent<Entity>()) entity->Remove(0);
        }
        // Has to come before Destroy below, which would otherwise take the model along as the
        // holder's child.
        if (PoolBase* pool = Pool()) pool->RetrunToCache(child, "", false);
    }
    Engine::Object::Destroy(go);
}

Engine::SkeletonAnimation* RoleManager::PlayAnim(Engine::GameObject* go, const std::string& name, bool loop,
                                                 bool autoIdle) {
    if (!go) return nullptr;
    Engine::SkeletonAnimation* sk = nullptr;
    // Inactive children are searched too; the first skeleton that already has an animation state
    // is used.
    for (auto* candidate : go->GetComponentsInChildren<Engine::SkeletonAnimation>(true))
        if (candidate->animationState()) {
            sk = candidate;
            break;
        }
    if (!sk) return nullptr;
    Engine::AnimationState* state = sk->animationState();
    // A pooled model may have been left paused or slowed, which would freeze or slow the new
    // animation.
    state->SetTimeScale(1);
    state->ClearTracks();
    if (Engine::Skeleton* skeleton = sk->skeleton()) skeleton->SetToSetupPose();
    state->ClearTrack(0);
    if (autoIdle) {
        state->ClearTracks();
        // One handler per state: repeated calls would otherwise stack restarts of "Idle".
        std::erase_if(autoIdle_, [](const auto& entry) { return !Engine::ResolveComponent(entry.second.owner); });
        auto it = autoIdle_.find(state);
        // The owner's id is compared as well, since a new state can be allocated at the address of
        // a freed one and would then wrongly count as already hooked.
        if (it == autoIdle_.end() || it->second.owner != sk->id()) {
            // The handler does not look at which animation finished, so it stays in force for
            // later animations on this state, including those started with autoIdle false.
            const uint64_t listener = state->Complete.AddListener([state](Engine::TrackEntry&) {
                state->ClearTracks();
                state->SetAnimation(0, kIdle, true);
            });
            autoIdle_[state] = AutoIdle{sk->id(), listener};
        }
    }
    // An animation the skeleton lacks is replaced by looping "Idle", so the model is not left in
    // its set-up pose.
    if (state->data().FindAnimation(name)) {
        state->SetAnimation(0, name, loop);
    } else {
        state->SetAnimation(0, kIdle, true);
    }
    return sk;
}

void RoleManager::PlaySkillAnim(Engine::GameObject* go, int32_t id, bool loop) {
    if (!go) return;
    auto config = ConfigTables().skillConfigMap.GetConfig(id);
    if (!config) {
        Engine::Log::Error("RoleManager.PlaySkillAnim: no skill row " + std::to_string(id));
        return;
    }
    // A missing cast action is logged but does not stop the skill's effect below.
    if (config->cast_action.empty()) {
        Engine::Log::Error("RoleManager.PlaySkillAnim: skill " + std::to_string(id) + " has no cast action");
    } else {
        PlayAnim(go, config->cast_action.front(), loop, true);
    }
    if (config->cast_effect.empty()) return;
    // Takes away the effect of the previous skill, so that trying skills one after another does
    // not pile effects up.
    if (Entity* previous = playSkillEffect.Get()) previous->Remove(0);
    playSkillEffect = {};
    StartCoroutine(SkillEffectRoutine(go, id));
}

Engine::Routine RoleManager::SkillEffectRoutine(Engine::Handle<Engine::GameObject> go, int32_t id) {
    auto config = ConfigTables().skillConfigMap.GetConfig(id);
    // Needs the layout made by CreateHeroEntity, with the model as child 0. A holder whose model
    // has not arrived yet shows no effect.
    if (!config || !go.Get() || go.Get()->transform()->childCount() == 0) co_return;
    const Engine::Handle<Engine::Transform> root = go.Get()->transform()->GetChild(0);
    const Engine::Handle<Engine::Transform> center = root.Get()->Find("center");
    const Engine::Handle<Engine::Transform> mesh = root.Get()->Find("mesh");
    const Engine::Handle<Engine::GameObject> holder = Engine::GameObject::Create(config->cast_effect);
    PoolBase* pool = Pool();
    const Engine::Handle<Engine::GameObject> effect = pool ? pool->GetToCache(config->cast_effect, false) : nullptr;
    if (!effect.Get()) {
        Engine::Log::Error("RoleManager.PlaySkillAnim: effect \"" + config->cast_effect + "\" did not load");
        Engine::Object::Destroy(holder.Get());
        co_return;
    }
    co_await Engine::WaitForEndOfFrame{};
    // The effect is hidden during the wait and switched on again once it has been placed under its
    // holder.
    if (Engine::GameObject* e = effect.Get()) e->SetActive(false);
    const bool bullet = config->bullet != 0;
    // The config times are in milliseconds: for a bullet skill 300 + 200 waits 0.5 s. Other skills
    // wait 0 s.
    co_await Engine::WaitForSeconds{bullet ? float(config->cast_animation + config->cast_leadtime) * 0.001f : 0.0f};
    Engine::GameObject* e = effect.Get();
    Engine::GameObject* h = holder.Get();
    // The page may have closed during the wait. Whatever is left is cleaned up here: the effect
    // returns to the pool, the holder is destroyed.
    if (!go.Get() || !root.Get() || !e || !h) {
        if (e && (pool = Pool())) pool->RetrunToCache(e, "", false);
        if (h) Engine::Object::Destroy(h);
        co_return;
    }
    PlaceUnder(e, h->transform(), Engine::Vector3::zero(), 1);
    e->SetActive(true);
    Engine::Vector3 at = root.Get()->position();
    // A bullet starts at the weapon bone; without that bone, or for other skills, the effect
    // starts at the model's root.
    if (bullet) {
        auto* sk = root.Get()->GetComponentInChildren<Engine::SkeletonAnimation>(true);
        if (Engine::Bone* bone = sk && sk->skeleton() ? sk->skeleton()->FindBone("Weapon10") : nullptr)
            at = bone->GetWorldPosition(*sk->transform());
    }
    h->transform()->SetPosition(at);
    const float length = PSScale::Reset(h, mesh.Get() ? mesh.Get()->lossyScale().x : 1.0f);
    // Cleared after the move, or a trail would draw a streak from the old place to the new one.
    for (auto* trail : h->GetComponentsInChildren<Engine::TrailRenderer>()) trail->Clear();
    auto* shown = h->AddComponent<BattleEffect>();
    playSkillEffect = shown;
    // Being under "center" also lets DestroyHeroEntity find the effect and remove it before the
    // model is pooled.
    if (Engine::Transform* c = center.Get()) h->transform()->SetParent(c);
    shown->Remove(PSScale::RemoveDelay(length));
    // Set in world space after the change of parent, so the effect faces the way the model does
    // whatever the bone's rotation. LookAlong keeps it upright and drops any roll.
    h->transform()->SetRotation(LookAlong(root.Get()->rotation() * Engine::Vector3{0, 0, 1}));
}

void RoleManager::SkFlicker(Engine::SkeletonAnimation* sk, Engine::Color color) {
    if (!sk) return;
    auto* renderer = sk->GetComponent<Engine::Renderer>();
    if (!renderer) return;
    Engine::MaterialPropertyBlock block;
    // Reads the block first, so a "_Color" set earlier is kept; a colour of all zeros switches the
    // flicker off.
    renderer->GetPropertyBlock(block);
    block.SetColor("_TestColor", {color.r, color.g, color.b, color.a});
    renderer->SetPropertyBlock(block);
}

void RoleManager::EnableModelComponents(Engine::GameObject* go) {
    if (!go) return;
    // Includes inactive children, since a pooled model may come back with parts switched off.
    for (auto* behaviour : go->GetComponentsInChildren<Engine::Behaviour>(true)) behaviour->SetEnabled(true);
    // Follows the general switch-on, so the model does not start out shaking.
    if (auto* injured = go->GetComponentInChildren<BattleInjured>(true)) injured->SetShake(false);
}

}  // namespace Corvane

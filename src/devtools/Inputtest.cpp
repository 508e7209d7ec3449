// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/Inputtest.h"

#include <charconv>
#include <chrono>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "framework/assets/AssetManager.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/core/ObserverManager.h"
#include "framework/core/ScriptHost.h"
#include "math/MyRandom.h"
#include "ui/framework/XUIManager.h"

namespace Corvane {

namespace {

constexpr Engine::Vector3 kRight{1, 0, 0};
constexpr Engine::Vector3 kLeft{-1, 0, 0};
constexpr Engine::Vector3 kForward{0, 0, 1};

constexpr float Dot(Engine::Vector3 a, Engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void Complain(const std::string& what) { Engine::Log::Error("Inputtest: " + what); }

// The shortest text that reads back as `value` ("1", "-1", "0.5").
std::string Shortest(float value) {
    // Room enough for the shortest form of any float. to_chars writes no terminator, so the string
    // is built from the range up to the returned end.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The state of a component's skeleton, or null (logged with `what`) when it has none.
Engine::AnimationState* StateOf(Engine::SkeletonAnimation* skeleton, const char* what) {
    // A missing component and a component without a state both give null, but the logged text
    // tells them apart.
    Engine::AnimationState* state = skeleton ? skeleton->animationState() : nullptr;
    if (!state) Complain(std::string(skeleton ? "no skeleton state on " : "no skeleton ") + what);
    return state;
}

}  // namespace

void Inputtest::Awake() { Engine::Log::Info("Inputtest: created"); }

void Inputtest::Start() {
    Engine::Log::Info("Inputtest: started");
    if (XUIManager* ui = XUIManager::Instance())
        ui->ChangeUIRoot("uiroot_main");
    else
        Complain("no UI manager for the root uiroot_main");
}

// The tests are independent, so several keys pressed in one frame all act, in this order. The
// animation, effect and pause methods below have no key here.
void Inputtest::Update() {
    using Engine::Input;
    using Engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::A)) ShowHurt();
    if (Input::GetKeyDown(KeyCode::B)) ShowState();
    if (Input::GetKeyDown(KeyCode::C)) Reparent(false);
    if (Input::GetKeyDown(KeyCode::V)) Reparent(true);
    if (Input::GetKeyDown(KeyCode::S)) LogDots();
    if (Input::GetKeyDown(KeyCode::P)) DrawRandom();
    if (Input::GetKeyDown(KeyCode::G)) Collect();
    if (Input::GetKeyDown(KeyCode::T)) SendNotification();
}

// Shows a hit number at the target. Each lookup ends the method with its own message, and
// everything that can fail before the copy is checked first, so those failures leave nothing in
// the scene.
void Inputtest::ShowHurt() {
    Engine::Transform* at = targe.Get();
    if (!at) return Complain("no target for the hit number");
    Engine::GameObject* canvas = Engine::GameObject::Find("Canvas");
    if (!canvas) return Complain("no Canvas for the hit number");
    Asset::AssetManager* store = Asset::AssetManager::Instance();
    const std::shared_ptr<Engine::Prefab> asset = store ? store->Instantiate("ui_hurt") : nullptr;
    if (!asset) return Complain("no asset ui_hurt");
    // A copy goes under the canvas: the loaded asset is what later loads return, so it stays as
    // it is.
    Engine::GameObject* page = asset->Instantiate(nullptr);
    if (!page) return Complain("ui_hurt could not be copied");
    page->transform()->SetParent(canvas->transform(), false);
    UIHurt* number = page->GetComponentInChildren<UIHurt>(true);
    if (!number) {
        // The copy already hangs under the canvas and would stay there if it were not destroyed
        // before leaving.
        Engine::Object::Destroy(page);
        return Complain("no UIHurt in ui_hurt");
    }
    number->SetHurt(int32_t(hurtType), kHurtValue, at->position());
}

void Inputtest::ShowState() {
    Engine::Transform* at = targe.Get();
    if (!at) return Complain("no target for the state mark");
    XUIManager* ui = XUIManager::Instance();
    // The cast gives null for a missing manager, a missing page and a page of another class alike,
    // so one check covers all three.
    auto* mark = dynamic_cast<UIState*>(ui ? ui->GetBattleUI("ui_state", true) : nullptr);
    if (!mark) return Complain("no HUD page ui_state");
    mark->SetState(stateCamp, int32_t(stateType), stateValue, at->position());
}

// Key C leaves SetParent's second argument to its default and key V passes true, so both calls can
// be tried on the same pair.
void Inputtest::Reparent(bool explicitForm) {
    Engine::Transform* child = transform1.Get();
    Engine::Transform* parent = transform2.Get();
    if (!child || !parent) return Complain("re-parenting needs transform1 and transform2");
    if (explicitForm)
        child->SetParent(parent, true);
    else
        child->SetParent(parent);
}

// Logs 1, -1 and 0: the right vector against itself, against its opposite and against a
// perpendicular one.
void Inputtest::LogDots() {
    for (const Engine::Vector3 v : {kRight, kLeft, kForward}) Engine::Log::Error(Shortest(Dot(v, kRight)));
}

// Makes a new generator from the same seed at each press and counts the draws below kBelow. The
// measured time covers only the construction, not the draws or their logging.
void Inputtest::DrawRandom() {
    const auto began = std::chrono::steady_clock::now();
    MyRandom random(kRandomSeed, 0, kRandomMax);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    Engine::Log::Info("Inputtest: MyRandom made in " + std::to_string(took.count()) + " s");
    // Widened before multiplying, so the product is formed in 64 bits. Every draw also writes a
    // log line, so the cost of a press grows with this count.
    const int64_t draws = int64_t(randomTimes) * kDrawsPerTime;
    int64_t below = 0;
    for (int64_t i = 0; i < draws; ++i) {
        const int32_t value = random.NextInt();
        if (value < kBelow) ++below;
        Engine::Log::Error(std::to_string(value));
    }
    Engine::Log::Error("below " + std::to_string(kBelow) + ": " + std::to_string(below));
    // Raised last, so the next press draws kDrawsPerTime more values than this one.
    ++randomTimes;
}

void Inputtest::Collect() {
    if (IScriptHost* host = ScriptHost::Current())
        host->CollectGarbage();
    else
        Complain("no script host to collect");
}

void Inputtest::SendNotification() {
    ObserverManager::SendNotificationLua("Game_District_Changeed", {ScriptValue(int64_t{666})});
}

void Inputtest::TestAnim1() {
    Engine::AnimationState* state = StateOf(sangshi1.Get(), "sangshi1");
    if (!state) return;
    // The listener sits on the returned entry and not on the state, so it belongs to this one play
    // of Skill1.
    if (const auto entry = state->SetAnimation(0, "Skill1", false))
        entry->Event.AddListener([](Engine::TrackEntry&, const Engine::SkeletonEvent&) { Engine::Log::Error("----------"); });
}

// Hands over between two models. sangshi2 starts "bianshen" far away and is disabled at the end of
// the frame; sangshi1 then plays "Getup", and when that completes sangshi2 is brought to the
// origin and enabled again while sangshi1 is hidden.
Engine::Routine Inputtest::TestAnim2() {
    Engine::SkeletonAnimation* second = sangshi2.Get();
    if (!second || !sangshi1.Get()) {
        Complain("TestAnim2 needs sangshi1 and sangshi2");
        co_return;
    }
    // Moved away before it is activated, so its first frame does not appear at its old place.
    second->transform()->SetPosition({10000, 10000, 10000});
    second->gameObject()->SetActive(true);  // wakes it: its state is built then
    if (Engine::AnimationState* state = StateOf(second, "sangshi2")) {
        state->ClearTracks();
        state->SetAnimation(0, "bianshen", false);
    }
    co_await Engine::WaitForEndOfFrame{};

    // Either model can be destroyed during the wait, so both handles are resolved again; the
    // pointer from before the wait may dangle.
    second = sangshi2.Get();
    Engine::SkeletonAnimation* first = sangshi1.Get();
    if (!second || !first) {
        Complain("TestAnim2 lost sangshi1 or sangshi2");
        co_return;
    }
    // Disables only the component; the object stays active, so the Complete listener need only
    // enable the component to resume it.
    second->SetEnabled(false);
    first->gameObject()->SetActive(true);
    // Asked for after the activation above, because the state is built when the object wakes.
    Engine::AnimationState* state = StateOf(first, "sangshi1");
    if (!state) co_return;
    state->ClearTracks();
    const auto entry = state->SetAnimation(0, "Getup", false);
    if (!entry) co_return;
    // Runs after this coroutine has ended, so it captures copies of the handles and not pointers
    // or references to locals.
    entry->Complete.AddListener([back = sangshi2, hide = sangshi1](Engine::TrackEntry&) {
        back.Call([](Engine::SkeletonAnimation& s) {
            s.transform()->SetPosition(Engine::Vector3::zero());
            s.SetEnabled(true);
        });
        hide.Call([](Engine::SkeletonAnimation& s) { s.gameObject()->SetActive(false); });
    });
}

// Fetches an effect from the current object pool, or logs and returns null when there is no pool
// or no such effect. The effect comes back inactive, so the caller has to place and activate it.
Engine::GameObject* Inputtest::CreateEffect(const std::string& name, Engine::Vector3 position, bool autoRemove) {
    (void)position;
    (void)autoRemove;
    GameObjectPool* pool = GamePoolManager::CurrentObjPool();
    Engine::GameObject* effect = pool ? pool->GetToCache(name, false) : nullptr;
    if (!effect) {
        Complain("no effect " + name);
        return nullptr;
    }
    effect->SetActive(false);
    return effect;
}

Engine::Routine Inputtest::WaitOneFrame() { co_await Engine::WaitForNextFrame{}; }

// The argument works as a running flag: true enables and plays, false disables and pauses.
void Inputtest::OnPause(bool state) {
    Engine::GameObject* root = effectGo.Get();
    if (!root) return Complain("no effectGo to pause");
    // Earlier enabled flags are not remembered, so a behaviour that was already off before a pause
    // is switched on by the next call with true.
    for (Engine::Behaviour* behaviour : root->GetComponentsInChildren<Engine::Behaviour>(true))
        behaviour->SetEnabled(state);
    // The list covers the whole tree under the root, so each system gets its own call.
    for (Engine::ParticleSystem* system : root->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        if (state)
            system->Play(false);
        else
            system->Pause(false);
    }
}

// Restarts track 0 with the named animation and finishes at the end of the current frame, not at
// the end of the animation. The name is taken by value because the coroutine must own it, and the
// skeleton pointer is not used after the wait.
Engine::Routine Inputtest::PlayAnim(Engine::SkeletonAnimation* skeleton, std::string name, bool loop) {
    Engine::AnimationState* state = StateOf(skeleton, "to play on");
    if (!state) co_return;
    // Bones the new animation does not move would otherwise keep the pose the previous one left
    // them in.
    if (Engine::Skeleton* bones = skeleton->skeleton()) bones->SetToSetupPose();
    state->ClearTrack(0);
    // The track was just cleared, so the queued animation has nothing to wait for and starts
    // without delay.
    state->AddAnimation(0, name, loop, 0);
    co_await Engine::WaitForEndOfFrame{};
}

}  // namespace Corvane

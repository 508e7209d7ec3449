/*
 * Journals each hook call it receives as one string, so a test can compare the whole order of
 * calls with a list. The hooks funnel into one private helper that appends the entry and then runs
 * an optional callback.
 */
#pragma once
// A behaviour that writes every hook it receives to a shared journal as "name.Hook".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace EngineTests {

using Journal = std::vector<std::string>;

class Recorder : public Engine::MonoBehaviour {
public:
    explicit Recorder(Journal* journal, std::string tag = {}) : journal_(journal), tag_(std::move(tag)) {}
    Recorder(const Recorder& other) = default;

    std::function<void()> onUpdate;
    std::function<void()> onAwake;
    std::function<void()> onStart;
    std::function<void()> onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

    // The copy writes to the same journal, under the same tag and with the same callbacks, so a
    // clone's entries mix with the original's.
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<Recorder>(*this); }

private:
    // The entry goes in before the callback runs, so anything the callback triggers is listed
    // after it.
    void Note(const char* hook, const std::function<void()>& then = nullptr) {
        journal_->push_back((tag_.empty() ? name() : tag_) + "." + hook);
        if (then) then();
    }
    // Not owned: the vector must outlive the recorder.
    Journal* journal_;
    std::string tag_;
};

}  // namespace EngineTests

#pragma once
// The four scene states and their base. One object of each lives for the whole run, owned by the
// scene-state manager. Every Enter restarts `TimeCount` and sets `Core`; every Update adds the
// frame time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/assets/PreLoadRes.h"

namespace Corvane {

class GameSceneManager;

class GameScene {
public:
    virtual ~GameScene() = default;
    virtual std::string Name() const { return {}; }
    virtual void Enter(GameSceneManager* manager);
    virtual void Update();
    virtual void Eixt() {}

    GameSceneManager* Core = nullptr;
    float TimeCount = 0;  // seconds since the state was entered
};

class LaunchScene : public GameScene {
public:
    std::string Name() const override { return "Launch"; }
    void Enter(GameSceneManager* manager) override;

    // The lines of a preload list: in debug mode the file "<data>/Data/Conf/<name>.txt" (none
    // when it is missing), otherwise the text asset `name` split at "\r\n". `name` must be bare
    // (no '/', '\\' or ".."): it becomes part of a file path; any other name is refused (logged).
    static std::vector<std::string> GetPreLoad(const std::string& name);
    // The entries of a preload list: each line of at least two '.'-separated pieces.
    static std::vector<PreLoadRes> Preload(const std::string& name);
};

class LoginScene : public GameScene {
public:
    std::string Name() const override { return "Login"; }
    // Loads engine scene 1; when that load completes, the manager's stored callback runs. Only
    // the load of the latest entry counts: an earlier one still pending completes silently.
    void Enter(GameSceneManager* manager) override;
    void Eixt() override;

private:
    // Loads begun; shared with the completion handlers, which may outlive this state.
    std::shared_ptr<uint64_t> loads_ = std::make_shared<uint64_t>(0);
};

class HomeScene : public GameScene {
public:
    std::string Name() const override { return "Home"; }
    void Enter(GameSceneManager* manager) override;
    void Eixt() override;
};

class BattleScene : public GameScene {
public:
    std::string Name() const override { return "Battle"; }
    void Eixt() override;
};

}  // namespace Corvane

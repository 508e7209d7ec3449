#pragma once
// A named state of a battle mode. The story mode has two: "Birth", whose entry places the first
// teams, and "Fighting", which does nothing for the rest of the battle.
#include <string>

namespace Corvane {

class BattleMode;

class BattleState {
public:
    explicit BattleState(BattleMode* mode = nullptr) : battle(mode) {}
    virtual ~BattleState() = default;

    virtual std::string Name() const { return {}; }
    virtual void Enter(BattleMode& mode) { (void)mode; }
    // frameTime: the frame time in whole seconds.
    virtual void Update(float frameTime) { (void)frameTime; }
    virtual void Eixt() {}

protected:
    BattleMode* battle;  // the mode holding the state; not owned
};

class StoryLeveStateBirth : public BattleState {
public:
    using BattleState::BattleState;
    std::string Name() const override { return "Birth"; }
    // Places the first attacking team and the first round's defending teams, then moves on to
    // "Fighting".
    void Enter(BattleMode& mode) override;
};

class StoryLevelStateFighting : public BattleState {
public:
    using BattleState::BattleState;
    std::string Name() const override { return "Fighting"; }
};

}  // namespace Corvane

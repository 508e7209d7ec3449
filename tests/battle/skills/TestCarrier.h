#pragma once
// A role that carries effects for the effect tests: it records every report, refreshes the
// instances it holds of a row instead of adding another (as a role's add operation does), keeps
// its delayed calls on a real logic timer, and answers attributes and immunities from its fields.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/LTimer.h"
#include "battle/skills/IEffectCarrier.h"
#include "battle/skills/SkillEffect.h"
#include "battle/skills/SkillEffectExtend.h"

namespace Corvane::Doubles {

class TestCarrier : public IEffectCarrier, public std::enable_shared_from_this<TestCarrier> {
public:
    explicit TestCarrier(std::string name) : name(std::move(name)) {}
    ~TestCarrier() override = default;

    std::string name;
    std::set<int32_t> immune;
    std::array<int32_t, 32> attrs{};
    LTimer timer;  // stands for the battle timer unless `delay` routes the calls elsewhere
    std::function<int32_t(LFloat, std::function<void()>)> delay;
    std::vector<std::shared_ptr<SkillEffect>> held;  // registered at NEW, dropped at DEL
    std::vector<std::shared_ptr<SkillEffect>> all;   // every instance built here
    std::vector<std::string>* reports = nullptr;     // "name NEW 1" ...; shared between carriers
    int32_t nextId = 0;

    bool IsImmune(int32_t effType) const override { return immune.count(effType) > 0; }
    void BuffState(SkillEffectState state, const std::shared_ptr<SkillEffect>& effect) override {
        static const char* kNames[] = {"NEW", "EFFECTIVE", "UPDATE", "DEL"};
        if (reports)
            reports->push_back(name + " " + kNames[int(state)] + " " + std::to_string(effect->BuffId));
        if (state == SkillEffectState::SKILL_EVENT_EFFECT_NEW) held.push_back(effect);
        if (state == SkillEffectState::SKILL_EVENT_EFFECT_DEL) std::erase(held, effect);
    }
    std::shared_ptr<SkillEffect> AddSkillEffect(const std::shared_ptr<BattleEffectInfo>& data) override {
        std::shared_ptr<SkillEffect> found;
        for (std::size_t i = 0; i < held.size(); ++i) {
            auto e = held[i];
            if (e->BuffId != data->skillEffect->id) continue;
            e->Refresh();
            found = e;
        }
        if (found) return found;
        auto effect = SkillEffectExtend::NewSkillEffect(shared_from_this(), ++nextId, data);
        all.push_back(effect);
        return effect;
    }
    int32_t GetAttr(RoleAttrType type) const override { return attrs[std::size_t(type)]; }
    int32_t DelayCall(LFloat dtime, std::function<void()> call) override {
        return delay ? delay(dtime, std::move(call)) : timer.DelayCall(dtime, std::move(call));
    }

    // One logic frame of the battle timer: the advance pass, then the firing pass.
    void StepTimer(LFloat dt) {
        timer.Update(dt);
        timer.LateUpdate();
    }
    // Lets go of every effect (as a role does at its end), breaking their cycles.
    void Dispose() {
        timer.RemoveAll();
        for (auto& e : all) e->Dispose();
        held.clear();
        all.clear();
    }
};

}  // namespace Corvane::Doubles

#include <gtest/gtest.h>

#include "battle/roles/GhostRole.h"
#include "battle/roles/HeroRole.h"
#include "battle/roles/PetRole.h"
#include "battle/roles/PlayerAction.h"
#include "battle/roles/RoleTestSupport.h"
#include "battle/roles/SummonRole.h"

namespace Corvane {
namespace {

using namespace RoleTest;  // NOLINT: the test support's rows and stand-ins
constexpr int32_t kPet1 = 30001;
constexpr int32_t kPet2 = 30002;
constexpr int32_t kSummon = 40001;

class RoleKinds : public RoleTest::RoleFixture {
protected:
    void SetUp() override {
        RoleFixture::SetUp();
        const std::string attrs = "\"attrs\":" + Ints(Values(10000));
        Load(Tables().heroConfigMap, {Row(kHero, attrs + ",\"pet_follow\":[30002,30001]"), Row(kPet1, ""),
                                      Row(kPet2, ""), Row(kSummon, attrs + ",\"time_dur\":100")});
        Load(Tables().monsterConfigMap, {Row(kHero, attrs + ",\"pet_follow\":[30002,30001]"),
                                         Row(kSummon, attrs + ",\"time_dur\":100")});
        LoadLevelRows();
    }
    static RoleBaseData Record(int32_t unid, int64_t id) {
        RoleBaseData data;
        data.heroId = id;
        data.heroUnid = unid;
        data.RoleAttrType = {1};
        return data;
    }
    static std::vector<ActionType> Keys(const HeroPlayer& role) {
        std::vector<ActionType> keys;
        for (const auto& e : role.allStateMap) {
            EXPECT_EQ(e.value->Name(), e.key);
            keys.push_back(e.key);
        }
        return keys;
    }
    static void Frame(HeroPlayer& role) {
        role.Update(LFloat(true, 50));
        role.LateUpdate();
    }
};

TEST_F(RoleKinds, EachKindBuildsItsOwnStateMap) {
    using A = ActionType;
    const std::vector<A> fighting = {A::Idle,  A::Move,     A::Atk,       A::Fail,
                                     A::Shift, A::Falldown, A::Transform, A::Buff};
    auto hero = HeroRole::Create(CampType::Atk, Record(kHero, 1));
    auto other = HeroRole::Create(CampType::Atk, Record(kHero, 2));
    auto summon = SummonRole::Create(hero, Record(kSummon, 3));
    auto ghost = GhostRole::Create(Record(kHero, 4));
    EXPECT_EQ(Keys(*hero), fighting);
    EXPECT_EQ(Keys(*summon), fighting);
    EXPECT_EQ(Keys(*ghost), (std::vector<A>{A::Idle, A::Atk, A::Fail}));
    ASSERT_EQ(hero->pets.size(), 2u);
    EXPECT_EQ(Keys(*hero->pets[0]), (std::vector<A>{A::Move, A::Atk, A::Fail, A::Follow}));
    // Every role has its own instances.
    EXPECT_NE(hero->allStateMap.Find(A::Idle)->get(), other->allStateMap.Find(A::Idle)->get());

    EXPECT_EQ(hero->Type, RoleType::HERO);
    EXPECT_EQ(summon->Type, RoleType::SUMMON);
    EXPECT_EQ(ghost->Type, RoleType::Ghost);
    EXPECT_EQ(ghost->camp, CampType::Neutral);
    EXPECT_FALSE(ghost->isHero);

    // A neutral role starts idle; told to walk, it logs the missing state and stays.
    ghost->SetStartState();
    EXPECT_EQ(ghost->State->Name(), A::Idle);
    for (A missing : {A::Move, A::Shift}) {
        ghost->SetPlayerState(missing, false);
        EXPECT_EQ(ghost->State->Name(), A::Idle);
        EXPECT_TRUE(log.Has("E hero id:10001 no state:" + ActionTypeName(missing)));
    }

    // An id-only role: the key of look-ups, nothing more.
    auto key = HeroRole::Create(int64_t{42});
    EXPECT_EQ(key->Id, 42);
    EXPECT_FALSE(key->HasAttrRows());
    EXPECT_TRUE(key->allStateMap.Empty());
}

TEST_F(RoleKinds, PetsComeInConfigOrderAndBorrowTheirOwnersValues) {
    auto hero = HeroRole::Create(CampType::Def, Record(kHero, 1));
    ASSERT_EQ(hero->pets.size(), 2u);
    EXPECT_EQ(hero->pets[0]->Cid(), kPet2);
    EXPECT_EQ(hero->pets[1]->Cid(), kPet1);
    for (const auto& pet : hero->pets) {
        EXPECT_EQ(pet->Type, RoleType::PET);
        EXPECT_EQ(pet->camp, CampType::Def);
        EXPECT_EQ(pet->Parent(), hero);
        EXPECT_TRUE(pet->skills.empty());
        EXPECT_EQ(pet->Equipments, nullptr);
        EXPECT_TRUE(pet->pets.empty());
    }
    hero->SetTemp(nullptr, nullptr);
    auto& pet = *hero->pets[0];
    EXPECT_EQ(pet.GetAttr(RoleAttrType::MaxHP), 1000);
    hero->UpdateAttr(RoleAttrType::MaxHP, 2000);
    hero->UpdateAttr(RoleAttrType::MoveSpeed, 300);
    EXPECT_EQ(pet.GetAttr(RoleAttrType::MaxHP), 2000);
    EXPECT_EQ(pet.MoveSpeed()._val, 30);

    // Placing the owner starts its pets following, in the owner's battle.
    auto game = Battle();
    hero->Ctrl = game.get();
    hero->SetDest(LVector3(2, 0, 0));
    for (const auto& p : hero->pets) {
        EXPECT_EQ(p->State->Name(), ActionType::Follow);
        EXPECT_EQ(p->Ctrl, game.get());
    }

    // A pet whose owner is gone refuses with an error instead of reading a freed role.
    std::shared_ptr<HeroPlayer> orphan = hero->pets[1];
    hero.reset();
    EXPECT_THROW(orphan->GetAttr(RoleAttrType::MaxHP), BattleError);
}

TEST_F(RoleKinds, ASummonDiesOnceWithItsSummonerOrAtTheEndOfItsTime) {
    auto hero = HeroRole::Create(CampType::Atk, Record(kHero, 1));
    hero->Index = 2;
    auto summon = SummonRole::Create(hero, Record(kSummon, 9));
    EXPECT_EQ(summon->Index, 8);
    EXPECT_EQ(summon->Parent(), hero);
    EXPECT_EQ(summon->camp, CampType::Atk);
    summon->SetPlayerState(ActionType::Idle, true);
    RoleTest::EventTrace trace;
    trace.Listen(*summon, {B_EventType::BATTLE_ONDIED});

    // The summoner's death is raised with its payload; the summon hears it in that form.
    hero->SetPlayerState(ActionType::Idle, true);
    hero->SetPlayerState(ActionType::Fail, false);
    EXPECT_EQ(summon->State->Name(), ActionType::Fail);
    for (int i = 0; i < 3; ++i) Frame(*summon);  // its lifetime ends: the switch is refused
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"2:role 9"}));

    // Without the summoner's death, the lifetime on the summon's own timer ends it.
    auto hero2 = HeroRole::Create(CampType::Atk, Record(kHero, 2));
    auto timed = SummonRole::Create(hero2, Record(kSummon, 10));
    timed->SetPlayerState(ActionType::Idle, true);
    Frame(*timed);
    EXPECT_EQ(timed->State->Name(), ActionType::Idle);
    Frame(*timed);
    EXPECT_EQ(timed->State->Name(), ActionType::Fail);

    // A summoner reset for a new battle drops the link; a freed summon is never called.
    auto hero3 = HeroRole::Create(CampType::Atk, Record(kHero, 3));
    auto linked = SummonRole::Create(hero3, Record(kSummon, 11));
    linked->SetPlayerState(ActionType::Idle, true);
    hero3->InitState();
    hero3->SetPlayerState(ActionType::Idle, true);
    hero3->SetPlayerState(ActionType::Fail, false);
    EXPECT_EQ(linked->State->Name(), ActionType::Idle);
    auto freed = SummonRole::Create(hero3, Record(kSummon, 12));
    freed.reset();
    hero3->SetPlayerState(ActionType::Idle, true);
    hero3->SetPlayerState(ActionType::Fail, false);  // reaches no freed summon (ASan would tell)

    // A summon needs its row for its lifetime.
    EXPECT_THROW(SummonRole::Create(hero3, Record(99999, 14)), BattleError);

    // The summon made without summoner has no lifetime and no link.
    auto lone = SummonRole::Create(CampType::Def, 4, Record(kSummon, 13));
    EXPECT_EQ(lone->Index, 4);
    EXPECT_EQ(lone->Parent(), nullptr);
    EXPECT_EQ(lone->timer.Count(), 0u);
}

}  // namespace
}  // namespace Corvane

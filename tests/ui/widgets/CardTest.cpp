/*
 * Tests a two-faced card that flips by turning one face edge-on and then the other towards the
 * viewer, and that also lets callers build a stored tween sequence step by step. The fixture makes
 * a card with both faces and records callbacks by name in one list, so a test can check which
 * calls came and in what order. Time moves by whole frames of 1/60 s, and the frame counts in the
 * tests are the tween times multiplied by 60.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/Card.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::LogLevel;

namespace {

class Cards : public testing::Test {
protected:
    Engine::TestWorld world;
    Engine::LogCapture log;
    // Members are initialised in the order they are declared: the world has to exist before the
    // objects, and the card object before the faces that are parented to it.
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>("card");
    GameObject* front = GameObject::CreateWith<Engine::RectTransform>("front", go->transform());
    GameObject* back = GameObject::CreateWith<Engine::RectTransform>("back", go->transform());
    Card* card = go->AddComponent<Card>();
    std::vector<std::string> calls;

    Cards() {
        card->front = TreeRef(front);
        card->back = TreeRef(back);
    }
    static float Y(GameObject* face) { return Engine::EulerAngles(face->transform()->rotation()).y; }
    // The returned call holds the fixture by pointer and the name by value, so it may run at any
    // later frame of the same test.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    // The face turned to the viewer: the one at 0 degrees while the other stands edge-on.
    void ExpectShown(GameObject* shown, GameObject* hidden) {
        EXPECT_NEAR(Y(shown), 0, 1e-2);
        EXPECT_NEAR(Y(hidden), 90, 1e-2);
    }
};

}  // namespace

// The time given is for half a flip, so two flips last 2 x 2 x 0.3 = 1.2 s, or 72 frames. The
// waits add up to that: 18 + 18 + 35 leave the callback pending, and the last tick is frame 72.
TEST_F(Cards, TwoFlipsShowTheBackAtSixTenthsAndTheFrontAgainAtOnePointTwoThenCall) {
    Engine::Sequence flip = card->PlayAnim(2, 0.3f, Note("f"));
    ExpectShown(front, back);
    world.Frames(18);
    EXPECT_NEAR(Y(front), 90, 1e-2);  // both edge-on between the halves
    EXPECT_NEAR(Y(back), 90, 1e-2);
    world.Frames(18);
    ExpectShown(back, front);
    world.Frames(35);
    EXPECT_TRUE(calls.empty());
    world.Tick();
    ExpectShown(front, back);
    EXPECT_EQ(calls, std::vector<std::string>{"f"});
    EXPECT_FALSE(flip.IsActive());  // it kills itself when done
    world.Frames(30);
    EXPECT_EQ(calls.size(), 1u);
}

// One flip takes 36 frames and leaves the back showing. The second animation is killed after 5 of
// its 108 frames, and its callback still runs, inside Kill.
TEST_F(Cards, OneFlipEndsOnTheBackAndAnEarlyKillStillCalls) {
    card->PlayAnim(1, 0.3f, Note("once"));
    world.Frames(36);
    ExpectShown(back, front);
    EXPECT_EQ(calls, std::vector<std::string>{"once"});

    Engine::Sequence flip = card->PlayAnim(3, 0.3f, Note("killed"));
    ExpectShown(front, back);  // PlayAnim starts from the front whatever was shown
    world.Frames(5);
    flip.Kill();
    EXPECT_EQ(calls.back(), "killed");
}

// Zero shows the front, while 1, -3 and 7 all show the back, so a state outside the named ones is
// not rejected. The faces turn within the call, as no frame runs before the checks.
TEST_F(Cards, SetTurnsTheFacesAndDisablingShowsTheFront) {
    struct Case {
        int32_t state;
        bool showsBack;
    };
    const Case cases[] = {{0, false}, {1, true}, {-3, true}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        card->Set(c.state);
        if (c.showsBack) {
            ExpectShown(back, front);
        } else {
            ExpectShown(front, back);
        }
    }
    card->Set(CardState::Back);
    ExpectShown(back, front);
    go->SetActive(false);
    ExpectShown(front, back);
}

// Timeline in seconds: the move to 10 runs 0 to 0.5 with the scale joined over 0 to 0.25, the
// interval lasts to 0.75, the delay to 1.0 and the move to 20 until 1.5. Append, Join and
// AppendInterval take no sequence argument and work on the one made by the latest Init.
TEST_F(Cards, ScriptsComposeTheStoredSequence) {
    Engine::Sequence first = card->Init();
    card->OnComplete(first, Note("first done"));
    Engine::Sequence s = card->Init();  // the first is killed without completing
    EXPECT_FALSE(first.IsActive());
    card->Append(card->StartMove({10, 0, 0}, 0.5f, Note("moved")));
    card->Join(card->StartScale({2, 2, 2}, 0.25f, Note("scaled")));
    card->AppendInterval(0.25f);
    Engine::Tween late = card->StartMove({20, 0, 0}, 0.5f, nullptr);
    card->SetDelay(late, 0.25f);  // waited inside its slot
    card->Append(late);
    card->OnComplete(s, Note("done"));
    card->OnComplete(s, nullptr);  // no call given: the one set stays

    world.Frames(15);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-4);
    EXPECT_EQ(calls, std::vector<std::string>{"scaled"});
    world.Frames(15);
    EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-4);
    world.Frames(30);
    EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-4);  // the interval and the delay
    world.Frames(15);
    // The default ease gives 0.75 at half time, so 10 + 0.75 x 10 = 17.5. This also shows that the
    // late move starts from where the card is when it begins: from 0, its place when the tween was
    // created, the value would be 15.
    EXPECT_NEAR(go->transform()->localPosition().x, 17.5f, 1e-3);  // the default ease at one half
    world.Frames(15);
    EXPECT_NEAR(go->transform()->localPosition().x, 20, 1e-4);
    EXPECT_EQ(calls, (std::vector<std::string>{"scaled", "moved", "done"}));
}

// A rejected call still returns a handle, which is simply inactive. Its callback is dropped and
// not run early, so the list has to be empty even after 60 frames.
TEST_F(Cards, BadInputIsLoggedAndPlaysNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(card->PlayAnim(2, nan, Note("f")).IsActive());
    EXPECT_FALSE(card->StartMove({nan, 0, 0}, 1, Note("m")).IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Card.PlayAnim on card: needs both faces and a finite time"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "non-finite"));
    card->back = TreeRef();
    EXPECT_FALSE(card->PlayAnim(2, 0.3f, Note("f")).IsActive());
    card->Append(Engine::Tween());  // no stored sequence yet, no tween: nothing
    world.Frames(60);
    EXPECT_TRUE(calls.empty());
}

/*
 * Stretches a BulletLine between two transforms, or from a fixed point to one, and checks the
 * drawn ends, the texture repeat and the moment the line removes itself. Line builds the holder
 * with its renderer on a child, and SetCtrl then supplies the ends and shows the holder. After
 * that each world step re-reads the ends, so the tests move, deactivate or destroy them and tick
 * before looking.
 */
#include <gtest/gtest.h>

#include "battle_view/BulletLine.h"
#include "battle_view/h31roleFixture.h"
#include "engine/assets/Material.h"
#include "engine/render/LineRenderer.h"

namespace Corvane::RoleViewTest {
namespace {

using Engine::LogLevel;
using Engine::Vector3;

class BulletLineTest : public RoleViewFixture {
protected:
    // The ends are 4 units apart along z; with the line's width of 0.5 this gives the repeat
    // counts expected below.
    BulletLineTest() {
        shared = Engine::Material::WithShader("line", "Particles/Additive");
        from = Engine::GameObject::Create("from")->transform();
        to = Engine::GameObject::Create("to")->transform();
        from->SetPosition({1, 0, 0});
        to->SetPosition({1, 0, 4});
    }
    // A line holder whose renderer (0.5 wide) sits on a child, with a shared material.
    BulletLine* Line() {
        Engine::GameObject* holder = Engine::GameObject::Create("eff_line");
        Engine::GameObject* child = Engine::GameObject::Create("line", holder->transform());
        auto* renderer = child->AddComponent<Engine::LineRenderer>();
        renderer->startWidth = 0.5f;
        renderer->SetSharedMaterial(shared);
        // Starts hidden, so a line seen active later was activated by SetCtrl.
        holder->SetActive(false);
        return holder->AddComponent<BulletLine>();
    }

    // Kept by the fixture so that a test can confirm the line's scaling did not leak into the
    // material other renderers may use.
    std::shared_ptr<Engine::Material> shared;
    Engine::Transform* from = nullptr;
    Engine::Transform* to = nullptr;
};

TEST_F(BulletLineTest, DrawsBetweenTheEndsWithTheTextureRepeatedPerWidth) {
    BulletLine* line = Line();
    line->SetCtrl(from, to);
    EXPECT_TRUE(line->gameObject()->activeSelf());
    ASSERT_NE(line->lineRenderer, nullptr);
    EXPECT_EQ(line->width, 0.5f);
    ASSERT_NE(line->material, nullptr);
    EXPECT_NE(line->material, shared);  // its own instance: the shared material is untouched
    EXPECT_EQ(line->lineRenderer->sharedMaterial(), line->material);
    EXPECT_EQ(line->lineRenderer->GetPosition(0), (Vector3{1, 0, 0}));
    EXPECT_EQ(line->lineRenderer->GetPosition(1), (Vector3{1, 0, 4}));
    // The repeat is length over width: 4 / 0.5 = 8. Halving the distance below gives 2 / 0.5 = 4.
    EXPECT_EQ(line->material->mainTextureScale(), (std::array<float, 2>{8, 1}));
    EXPECT_EQ(shared->mainTextureScale(), (std::array<float, 2>{1, 1}));

    to->SetPosition({1, 0, 2});  // followed after every frame
    world.Tick();
    EXPECT_EQ(line->lineRenderer->GetPosition(1), (Vector3{1, 0, 2}));
    EXPECT_EQ(line->material->mainTextureScale(), (std::array<float, 2>{4, 1}));
}

TEST_F(BulletLineTest, FixedStartPoint) {
    BulletLine* line = Line();
    line->SetCtrl(Vector3{1, 0, 1}, to);
    EXPECT_TRUE(line->setPoint);
    world.Tick();
    EXPECT_EQ(line->lineRenderer->GetPosition(0), (Vector3{1, 0, 1}));
    // From z = 1 to z = 4 is 3 units, and 3 / 0.5 = 6.
    EXPECT_EQ(line->material->mainTextureScale(), (std::array<float, 2>{6, 1}));
}

// The line goes as soon as an end is gone or the contact point is inactive (a buff link whose
// second role's view was deactivated); a missing contact point logs "no contact!".
TEST_F(BulletLineTest, RemovedWhenAnEndGoes) {
    struct Case {
        const char* name;
        bool fixedStart;
        bool noContact;
        int cut;  // 0 deactivate the contact's holder, 1 destroy the start, 2 destroy the contact
    };
    for (const Case& c : {Case{"contact deactivated", false, false, 0}, Case{"start destroyed", false, false, 1},
                          Case{"start destroyed, fixed point", true, false, 1}, Case{"contact destroyed", false, false, 2},
                          Case{"no contact", false, true, -1}}) {
        SCOPED_TRACE(c.name);
        Engine::GameObject* owner = Engine::GameObject::Create("second_role");
        Engine::Transform* contact = Engine::GameObject::Create("point", owner->transform())->transform();
        Engine::Transform* start = Engine::GameObject::Create("start")->transform();
        BulletLine* line = Line();
        // The raw pointer dangles once the line is destroyed, so survival is read from the handle.
        const Engine::Handle<BulletLine> handle = line;
        if (c.fixedStart) {
            line->SetCtrl(Vector3{}, c.noContact ? nullptr : contact);
        } else {
            line->SetCtrl(start, c.noContact ? nullptr : contact);
        }
        if (c.noContact) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "no contact!"));
        }
        world.Tick();
        // Without a contact the line is gone after its first step; the others must still be alive
        // here, or the cut below would prove nothing.
        EXPECT_EQ(bool(handle), !c.noContact);
        // The contact itself stays switched on and is inactive only through its parent, so the
        // line has to look at the whole hierarchy.
        if (c.cut == 0) owner->SetActive(false);
        // Destroyed immediately, so that the end is already gone when the line next steps.
        if (c.cut == 1) Engine::Object::DestroyImmediate(start->gameObject());
        if (c.cut == 2) Engine::Object::DestroyImmediate(owner);
        world.Tick();
        // With a fixed start the line was never given this transform, so destroying it must leave
        // the line in place. It is the one case that survives and needs clearing by hand.
        const bool keeps = c.fixedStart && c.cut == 1;
        EXPECT_EQ(bool(handle), keeps);
        if (handle) Engine::Object::Destroy(line->gameObject());
        world.Tick();
    }
}

TEST_F(BulletLineTest, ClearSceneRemovesTheLine) {
    BulletLine* line = Line();
    line->SetCtrl(from, to);
    const Engine::Handle<BulletLine> handle = line;
    // Gives the line a role as well, so clearing is covered for a line bound to an entity.
    line->SetEntity(nullptr, Role(3, RoleType::HERO, 1500));
    line->ClearScene(std::any());
    world.Tick();
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace Corvane::RoleViewTest

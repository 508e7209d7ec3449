/*
 * Exercises the immediate-mode GUI pass, in which labels emitted from OnGUI are laid out during a
 * world's Tick and read back afterwards. A small behaviour serves as the fixture: it notes the
 * phases it goes through in a vector lent by the test, runs an optional hook and then emits its
 * labels. A test sets up its behaviours, calls Tick and reads the finished pass through LastPass.
 * Where an error line is expected, a log capture is created before the step that causes it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/GUILayout.h"

namespace Engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in GuiLabel's namespace;
// failed comparisons then show the text and the rectangle.
void PrintTo(const GuiLabel& label, std::ostream* out) {
    const Rect& r = label.position;
    *out << "\"" << label.text << "\" at (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height
         << ")";
}
}  // namespace Engine

namespace {

using Engine::GuiLabel;
using Engine::Rect;

// Lays out the labels it is given in every GUI pass and notes the phases it sees.
class Overlay : public Engine::MonoBehaviour {
public:
    // Borrowed from the test; while it is null, Note drops what it is told.
    std::vector<std::string>* journal = nullptr;
    std::vector<std::string> labels;
    // Runs before the labels are emitted, so a hook that throws keeps all of this overlay's labels
    // out of the pass.
    std::function<void()> onGUI;

    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override {
        Note("OnGUI");
        if (onGUI) onGUI();
        for (const std::string& text : labels) Engine::GUILayout::Label(text);
    }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(what);
    }
};

// The coroutine frame holds a copy of the pointer only, so the vector has to outlive the
// resumption at the end of the frame.
Engine::Routine NoteEndOfFrame(std::vector<std::string>* journal) {
    co_await Engine::WaitForEndOfFrame{};
    journal->push_back("EndOfFrame");
}

const std::vector<GuiLabel>& LastPass(Engine::TestWorld& world) { return world->gui().lastPass(); }

TEST(GUIPass, RunsOncePerFrameAfterLateUpdateAndBeforeTheEndOfTheFrame) {
    Engine::TestWorld world;
    std::vector<std::string> journal;
    auto* overlay = Engine::GameObject::Create("overlay")->AddComponent<Overlay>();
    overlay->journal = &journal;
    world.Tick();
    // Drops the first frame's notes so that the comparison covers a single frame; its pass still
    // counts, hence the 2 below.
    journal.clear();
    overlay->StartCoroutine(NoteEndOfFrame(&journal));
    world.Tick();
    EXPECT_EQ(journal, (std::vector<std::string>{"Update", "LateUpdate", "OnGUI", "EndOfFrame"}));
    EXPECT_EQ(world->gui().passCount(), 2u);
}

TEST(GUIPass, OnlyEnabledBehavioursOnActiveObjectsLayOut) {
    Engine::TestWorld world;
    auto* shown = Engine::GameObject::Create("shown")->AddComponent<Overlay>();
    shown->labels = {"shown"};
    auto* disabled = Engine::GameObject::Create("disabled")->AddComponent<Overlay>();
    disabled->labels = {"disabled"};
    disabled->SetEnabled(false);
    Engine::GameObject* hiddenObject = Engine::GameObject::Create("hidden");
    hiddenObject->AddComponent<Overlay>()->labels = {"hidden"};
    hiddenObject->SetActive(false);
    world.Tick();
    ASSERT_EQ(LastPass(world).size(), 1u);
    EXPECT_EQ(LastPass(world)[0].text, "shown");

    disabled->SetEnabled(true);
    hiddenObject->SetActive(true);
    world.Tick();
    ASSERT_EQ(LastPass(world).size(), 3u);
    // The two late joiners follow in the order in which their objects were created.
    EXPECT_EQ(LastPass(world)[1].text, "disabled");
    EXPECT_EQ(LastPass(world)[2].text, "hidden");
}

// Each label stands below the one before it at the left edge, sized to its text in the Default
// font (advance 500 per mille for letters and digits, 250 for spaces and colons; a line as tall
// as the size): a size tag sets the size.
TEST(GUIPass, LabelsStackDownwardsSizedToTheirText) {
    Engine::TestWorld world;
    auto* overlay = Engine::GameObject::Create("overlay")->AddComponent<Overlay>();
    overlay->labels = {"<size=50>FPS : 60</size>", "ab", ""};
    world.Tick();
    // At size 50 a letter or digit takes 25 and a space or colon 12.5, counted as 13: five of one
    // and three of the other make 164, and the tag itself adds no width. The empty label has no
    // width but still takes a line of 14, from y 50 + 14 = 64.
    const std::vector<GuiLabel> want = {
        {Rect{0, 0, 5 * 25 + 3 * 13, 50}, "<size=50>FPS : 60</size>"},
        {Rect{0, 50, 2 * 7, 14}, "ab"},
        {Rect{0, 64, 0, 14}, ""},
    };
    EXPECT_EQ(LastPass(world), want);
}

TEST(GUIPass, KeepsOnlyTheLastCompletePass) {
    Engine::TestWorld world;
    auto* overlay = Engine::GameObject::Create("overlay")->AddComponent<Overlay>();
    overlay->labels = {"one", "two"};
    world.Tick();
    overlay->labels = {"three"};
    overlay->onGUI = [&] {
        // The pass before stays readable while this one is laid out.
        EXPECT_EQ(LastPass(world).size(), 2u);
    };
    world.Tick();
    ASSERT_EQ(LastPass(world).size(), 1u);
    EXPECT_EQ(LastPass(world)[0], (GuiLabel{Rect{0, 0, 5 * 7, 14}, "three"}));
    overlay->onGUI = nullptr;
    // With nothing emitted the next pass is empty, and it replaces the one holding "three".
    overlay->labels.clear();
    world.Tick();
    EXPECT_TRUE(LastPass(world).empty());
}

TEST(GUIPass, ALabelOutsideAPassIsRefusedWithALine) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    Engine::GUILayout::Label("early");
    // No overlay exists here, so a label held over from the early call would show up in this pass.
    world.Tick();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "only be called from OnGUI"));
    EXPECT_TRUE(LastPass(world).empty());
}

TEST(GUIPass, AThrowingOnGUIIsLoggedAndThePassGoesOn) {
    Engine::TestWorld world;
    Engine::LogCapture log;
    // Created first, so that it throws before the other overlay has had its turn.
    auto* thrower = Engine::GameObject::Create("thrower")->AddComponent<Overlay>();
    thrower->labels = {"never"};
    thrower->onGUI = [] { throw std::runtime_error("broken overlay"); };
    Engine::GameObject::Create("after")->AddComponent<Overlay>()->labels = {"after"};
    world.Tick();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "broken overlay"));
    ASSERT_EQ(LastPass(world).size(), 1u);
    EXPECT_EQ(LastPass(world)[0].text, "after");
    // The exception must not leave the pass open, or later Label calls outside OnGUI would go
    // unnoticed.
    EXPECT_FALSE(world->gui().open());
}

}  // namespace

/*
 * Checks typing by sampling the label after each quarter of a second and comparing the whole list
 * of strings. The helper returns those samples for a given start and end text; the other test
 * destroys the label in mid-typing and asks that the tween ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/tween/TextTween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

using Lines = std::vector<std::string>;

// The text after each of `frames` steps of 0.25 s of a linear one-second typing.
Lines Typed(const std::string& start, const std::string& end, bool rich, int frames = 4) {
    // A new world per call keeps one row's label and tween from the next.
    TestWorld world;
    Text* text = GameObject::CreateWith<RectTransform>("label")->AddComponent<Text>();
    text->SetText(start);
    DOText(text, end, 1, rich).SetEase(Ease::Linear);
    Lines out;
    for (int i = 0; i < frames; ++i) {
        world.Tick(0.25f);
        out.push_back(text->text());
    }
    return out;
}

TEST(DOText, TypesCharacterByCharacterKeepingTagsWhole) {
    struct Case {
        std::string start, end;
        bool rich;
        Lines want;
    };
    // Lengths count characters, not bytes. In the worn-away row four steps cover the longer text,
    // so at step three both new letters stand before the last old one.
    const Case cases[] = {
        {"", "abcd", true, {"a", "ab", "abc", "abcd"}},
        {"",
         "<b>ab</b><color=#ff0000>cd</color>",
         true,
         {"<b>a", "<b>ab</b><color=#ff0000>", "<b>ab</b><color=#ff0000>c",
          "<b>ab</b><color=#ff0000>cd</color>"}},
        {"", "<b>ab", false, {"<", "<b>", "<b>a", "<b>ab"}},  // 5 characters: 1.25, 2.5, 3.75 rounded
        {"wxyz", "ab", true, {"axyz", "abyz", "abz", "ab"}},  // the start text is worn away
        {"", "\u4E2D\u6587<u>", true, {"\u4E2D", "\u4E2D\u6587<", "\u4E2D\u6587<u", "\u4E2D\u6587<u>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(Typed(c.start, c.end, c.rich), c.want);
    }
}

TEST(DOText, ADestroyedTargetIsLeftAlone) {
    TestWorld world;
    Text* text = GameObject::CreateWith<RectTransform>("label")->AddComponent<Text>();
    Tween t = DOText(text, "abcd", 1);
    world.Tick(0.25f);
    Object::Destroy(text->gameObject());
    // Only 0.75 of the second has passed after both ticks, so the handle goes dead by the
    // destruction, not by completing.
    world.Tick(0.25f);
    world.Tick(0.25f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(DOText(nullptr, "a", 1).IsActive());
}

}  // namespace

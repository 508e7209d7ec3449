#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "framework/core/FieldAttributes.h"
#include "framework/startup/Launch.h"
#include "ui/widgets/DisplayComponents.h"

using namespace Corvane;

namespace {

// The picker of the launch component's publishing area: choice n (start + n - 1) names area n.
TEST(FieldAttributes, TheAreaPopupCountsTheAreasFromOne) {
    constexpr const CNPopup& popup = Launch::kAreaAttr;
    EXPECT_EQ(popup.label, "SDK渠道");
    EXPECT_EQ(popup.start, 1);
    ASSERT_EQ(popup.name.size(), 18u);
    for (int32_t area = 1; area <= 18; ++area) {
        const size_t choice = size_t(area - popup.start);
        EXPECT_EQ(popup.name[choice], "Area " + std::to_string(area));
    }
}

// The display mask's picker: bit n - 1 names area n, the bit VC_Display tests for that area.
TEST(FieldAttributes, TheDisplayMaskNamesOneAreaPerBit) {
    constexpr const MaskAttr& mask = VC_Display::kMaskAttr;
    EXPECT_EQ(mask.label, "显示版本");
    ASSERT_EQ(mask.name.size(), 18u);
    for (int32_t area = 1; area <= 18; ++area)
        EXPECT_EQ(mask.name[size_t(area - 1)], "Area " + std::to_string(area));
    // Both pickers show the same names.
    EXPECT_EQ(mask.name.data(), Launch::kAreaAttr.name.data());
}

TEST(FieldAttributes, EachFormKeepsWhatItWasGiven) {
    static constexpr std::string_view names[] = {"low", "high"};
    constexpr CNPopup unlabelled(5, names);
    EXPECT_EQ(unlabelled.start, 5);
    EXPECT_EQ(unlabelled.label, "");
    EXPECT_EQ(unlabelled.name.size(), 2u);
    EXPECT_EQ(unlabelled.name[1], "high");
    constexpr CNPopup labelled("level", -1, names);
    EXPECT_EQ(labelled.label, "level");
    EXPECT_EQ(labelled.start, -1);
    constexpr EnumAttr label("kind");
    EXPECT_EQ(label.label, "kind");
    static_assert(std::is_empty_v<ReadOnly>);
}

}  // namespace

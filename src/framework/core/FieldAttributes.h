#pragma once
// Field attributes: how the editor presents a component's field. The drawers that read them
// belong to the editor; at run time they change nothing, and code reads them back as the
// constant a class declares beside the field it marks (`Launch::kAreaAttr`, `VC_Display::kMaskAttr`).
// Constant data only; any thread.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Corvane {

// A display label for a field.
struct EnumAttr {
    std::string_view label;

    constexpr explicit EnumAttr(std::string_view label) : label(label) {}
};

// An int field shown as a bit mask with one named choice per bit: bit i is name[i].
struct MaskAttr {
    std::span<const std::string_view> name;
    std::string_view label;

    constexpr MaskAttr(std::string_view label, std::span<const std::string_view> name)
        : name(name), label(label) {}
};

// An int field shown as a drop-down of names: name[i] is the value start + i.
struct CNPopup {
    std::span<const std::string_view> name;
    int32_t start = 0;
    std::string_view label;

    constexpr CNPopup(int32_t start, std::span<const std::string_view> name) : name(name), start(start) {}
    constexpr CNPopup(std::string_view label, int32_t start, std::span<const std::string_view> name)
        : name(name), start(start), label(label) {}
};

// A field shown read-only.
struct ReadOnly {};

// The publishing areas as the editor's pickers name them. The game knows an area only by its
// number, 1 to 18, so each picker entry is simply named after that number.
struct PublishingAreas {
    static constexpr int32_t kCount = 18;
    // Entry n - 1 names area n.
    static constexpr std::array<std::string_view, kCount> kDisplayNames = {
        "Area 1",  "Area 2",  "Area 3",  "Area 4",  "Area 5",  "Area 6",  "Area 7",  "Area 8",  "Area 9",
        "Area 10", "Area 11", "Area 12", "Area 13", "Area 14", "Area 15", "Area 16", "Area 17", "Area 18"};
};

}  // namespace Corvane

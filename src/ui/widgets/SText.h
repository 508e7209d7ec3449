#pragma once
// A text that understands one more tag, "<type=T name=N value=V>": type 0 shows the entry V of the
// emoji sheet N inline, type 1 shows the words V as a link named N, underlined and clickable.
//
// On each mesh rebuild the text is rewritten (an emoji tag becomes one "%", a link tag its words),
// the rewritten text is laid out by the text's cached generator, and every tag is recorded under
// its visible index (the length of ReplaceRichText of the rewritten text before it) and its raw
// index (the rewritten length before it). The generator makes one quad per visible character, so
// quad q is the character of visible index q; the emoji's "%" quads are left out of the mesh and
// handed, grouped by sheet, to child SText_MeshUI graphics after the frame's updates, with one
// more group "UnderLine" of the links' underline bars. Links get one click box per line they
// occupy; a click inside one fires m_OnHrefClick with the link's number and the Lua callback with
// its name.
//
// On a pixel-perfect canvas whose rounding moves the text, the "%" placeholders are drawn as
// text and no emoji is extracted; link boxes and underlines are still made.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Text.h"
#include "ui/widgets/SText_MeshUI.h"

namespace Corvane {

class SText : public Engine::Text, public Engine::IPointerClickHandler {
public:
    static constexpr const char* kPlaceholder = "%";
    static constexpr const char* kChildName = "Emoji_MeshUI";
    static constexpr const char* kUnderLine = "UnderLine";

    using HrefClickEvent = Engine::Signal<int32_t>;

    struct Data {
        int32_t type = 0;  // 0 emoji, 1 link
        std::string value;
        std::string name;
        int32_t startIndex = 0;           // links: the first vertex, visible index x 4
        int32_t linkIndex = 0;            // links: the number of links before it
        int32_t endIndex = 0;             // links: startIndex + visible characters of the value x 4 - 1
        std::vector<Engine::Rect> boxes;  // links: one click box per line, in local units
    };

    // Records by index, enumerated in the order they were added; a record for an index already
    // held is not added (the first one is kept). Indexes are small (at most the text's length):
    // they address a table of slots kept between rebuilds.
    class IndexMap {
    public:
        struct Entry {
            int32_t index;
            Data* record;
        };
        // Empties the map; with `indexes`, its table holds at least the indexes below it.
        void Clear(size_t indexes = 0);
        bool Add(int32_t index, Data* record) {
            if (index < 0) return false;
            if (size_t(index) >= slots_.size()) Grow(size_t(index) + 1);
            int32_t& slot = slots_[size_t(index)];
            if (slot >= 0) return false;
            slot = int32_t(entries_.size());
            entries_.push_back({index, record});
            return true;
        }
        Data* Find(int32_t index) const;
        size_t size() const { return entries_.size(); }
        std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
        std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    private:
        void Grow(size_t indexes);

        std::vector<Entry> entries_;
        std::vector<int32_t> slots_;  // index -> place in entries_, or -1
    };

    struct SpriteGroup {
        std::string key;
        std::vector<SText_MeshUI::Data> sprites;
    };

    HrefClickEvent m_OnHrefClick;
    IndexMap dic;   // visible index -> record
    IndexMap dic1;  // raw index -> record
    std::array<Engine::UIVertex, 4> m_TempVerts{};
    std::vector<SpriteGroup> spriteDic;  // group key -> quads, in the order groups first occur
    std::vector<Engine::Handle<SText_MeshUI>> tests;
    bool isChange = false;
    Engine::LuaFunction callback;

    // The visible-character form of a text: every match of "<color=(.+?)>", then of
    // "<size=(.+?)>", removed, then every "</color>", "</size>", "<b>", "</b>", "<i>", "</i>", line
    // feed, tab, carriage return and space, each in turn.
    static std::string ReplaceRichText(std::string_view str);
    // The number of code points ReplaceRichText leaves.
    static size_t VisibleLength(std::u32string_view str);

    void AddListener(Engine::LuaFunction fun) { callback = std::move(fun); }
    void ClearListener() { callback = {}; }
    // A new child graphic over the text's rect, added to `tests`.
    SText_MeshUI* GetEmojiTest();

    // The rewritten text of the last rebuild.
    const std::string& rewrittenText() const { return rewritten_; }

    void Start() override;
    void LateUpdate() override;
    void OnPointerClick(Engine::PointerEventData& data) override;

    SText() = default;
    // A copy keeps the authored listeners and the settings; it owns no children and no records.
    SText(const SText& other);
    std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<SText>(*this); }

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    void Rewrite();
    // The rewrite of `src`; false, leaving it unfinished, at the first ill-formed byte.
    bool RewriteWellFormed(std::string_view src);
    Data* NewRecord();
    void AddRecord();
    // Step by step: the quads into `vh`, the emoji into their groups, the link boxes and bars.
    void AddQuads(Engine::VertexHelper& vh, const std::vector<Engine::UIVertex>& verts, float unit,
                  Engine::Vector2 offset, const IndexMap* emoji);
    void AddLinks(const IndexMap& table, const Engine::TextGenerator& generator, float unit);
    std::vector<SText_MeshUI::Data>& Group(const std::string& key);

    std::string wellFormed_;        // the text with ill-formed bytes made U+FFFD, when it has any
    std::string rewritten_;         // the rewritten text
    size_t rewrittenLength_ = 0;    // and its code points
    std::vector<std::unique_ptr<Data>> records_;
    size_t recordCount_ = 0;
    std::vector<int> quadLine_;  // the line of each quad of the last layout
    std::vector<IndexMap::Entry> emojiQuads_;  // scratch of AddQuads
    std::vector<std::vector<SText_MeshUI::Data>> spareSprites_;  // group lists kept for reuse
};

}  // namespace Corvane

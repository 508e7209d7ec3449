#include "ui/widgets/SText.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Utf8.h"

namespace Corvane {

namespace {

// ReplaceRichText as a chain of streaming passes, so the visible length of every prefix of a
// growing text is known without running the passes again over the prefix. Each pass removes the
// matches of one pattern, left to right, and hands what it keeps to the next. A pattern is a
// literal starting with its only "<", optionally followed by a lazy group: one or more characters
// other than a line feed up to the first ">" (the regular expressions "<color=(.+?)>" and
// "<size=(.+?)>"). A pass holds back the characters of a match in progress; when the input ends
// there, they are kept: no match of that pattern can start inside them, since none can close.
class VisibleChain {
public:
    explicit VisibleChain(std::u32string* out = nullptr) : out_(out) {}

    void Feed(char32_t c) {
        if (busy_ != 0 || c == '<') return Push(0, c);
        if (c != '\n' && c != '\t' && c != '\r' && c != ' ') Keep(c);  // else its own pass removes it
    }
    template <class Range>
    void FeedAll(const Range& text) {
        for (char32_t c : text) Feed(c);
    }
    // Feeds well-formed UTF-8, one character per code point (a lead byte stands for its code point:
    // no pattern holds a character past ASCII); gives the code points fed.
    size_t FeedUtf8(std::string_view text) {
        size_t points = 0, kept = 0;  // what the chain keeps while no pass holds anything back
        for (const char byte : text) {
            const auto b = static_cast<unsigned char>(byte);
            if ((b & 0xC0) == 0x80) continue;
            ++points;
            if (busy_ == 0 && b != '<' && !out_) {
                kept += b != '\n' && b != '\t' && b != '\r' && b != ' ';
                continue;
            }
            Feed(b);
        }
        count_ += kept;
        return points;
    }
    // Whether no pass holds anything back: every character then is kept as it comes, but "<" and
    // the four removed alone (line feed, tab, carriage return, space).
    bool Idle() const { return busy_ == 0 && !out_; }
    // Counts `kept` characters kept while idle.
    void Skip(size_t kept) { count_ += kept; }
    // The characters kept if the input ended here.
    size_t Count() const {
        if (busy_ == 0) return count_;
        VisibleChain ended = *this;
        ended.out_ = nullptr;
        ended.End();
        return ended.count_;
    }
    // Ends the input: what every pass holds back is kept.
    void End() {
        for (size_t i = 0; i < kPasses; ++i) Release(i);
    }
    void Reset() {
        for (Pass& p : passes_) p.held.clear(), p.matched = 0, p.group = 0;
        busy_ = 0;
        count_ = 0;
    }

private:
    struct Pattern {
        std::u32string_view literal;
        bool lazyGroup;
    };
    static constexpr Pattern kPatterns[] = {
        {U"<color=", true}, {U"<size=", true}, {U"</color>", false}, {U"</size>", false},
        {U"<b>", false},    {U"</b>", false},  {U"<i>", false},      {U"</i>", false},
        {U"\n", false},     {U"\t", false},    {U"\r", false},       {U" ", false},
    };
    static constexpr size_t kPasses = std::size(kPatterns);
    struct Pass {
        std::u32string held;
        size_t matched = 0;  // characters of the literal matched
        size_t group = 0;    // characters of the group
    };

    void Keep(char32_t c) {
        ++count_;
        if (out_) out_->push_back(c);
    }
    void Next(size_t i, char32_t c) {
        if (i + 1 == kPasses) {
            Keep(c);
        } else {
            Push(i + 1, c);
        }
    }
    void Hold(size_t i, char32_t c) {
        if (passes_[i].held.empty()) ++busy_;
        passes_[i].held.push_back(c);
    }
    void Drop(size_t i) {
        Pass& p = passes_[i];
        if (!p.held.empty()) --busy_;
        p.held.clear();
        p.matched = p.group = 0;
    }
    // Hands what pass i holds to the next one, unchanged.
    void Release(size_t i) {
        Pass& p = passes_[i];
        if (p.held.empty()) return;
        std::u32string held;
        held.swap(p.held);
        Drop(i);
        for (char32_t c : held) Next(i, c);
        if (p.held.empty() && held.capacity() > p.held.capacity()) {
            held.clear();
            p.held.swap(held);  // keep the larger buffer
        }
    }
    void Push(size_t i, char32_t c) {
        const Pattern& pattern = kPatterns[i];
        Pass& p = passes_[i];
        if (p.held.empty()) {
            if (c != pattern.literal[0]) return Next(i, c);
            if (pattern.literal.size() == 1) return;  // removed
            Hold(i, c);
            p.matched = 1;
            return;
        }
        if (p.matched < pattern.literal.size()) {
            if (c != pattern.literal[p.matched]) {
                Release(i);
                return Push(i, c);
            }
            Hold(i, c);
            if (++p.matched == pattern.literal.size() && !pattern.lazyGroup) Drop(i);
            return;
        }
        if (c == '\n') {  // the group cannot pass a line feed: no match here
            Release(i);
            return Next(i, c);
        }
        if (c == '>' && p.group > 0) return Drop(i);
        Hold(i, c);
        ++p.group;
    }

    std::array<Pass, kPasses> passes_{};
    size_t busy_ = 0;  // passes holding characters back
    size_t count_ = 0;
    std::u32string* out_;
};

// Whether the literal is at `pos` (compared in place, its size known when compiled).
template <size_t N>
bool At(std::string_view text, size_t pos, const char (&literal)[N]) {
    constexpr size_t size = N - 1;
    return pos <= text.size() && text.size() - pos >= size && std::memcmp(text.data() + pos, literal, size) == 0;
}

// One match of "<type=([0-1]) name=(.+?) value=(.+?)>" (groups not spanning a line feed), in bytes
// of well-formed UTF-8: every character the pattern names is ASCII, so no match starts or ends
// inside a code point.
struct TagMatch {
    size_t start = 0, end = 0;
    int32_t type = 0;
    size_t nameStart = 0, nameEnd = 0, valueStart = 0, valueEnd = 0;
    bool ascii = true;  // the name and the value hold only ASCII
};

// The match at `p`, if one starts there. The name is the shortest that a " value=" follows; the
// value ends at the first ">" after its first character. When that value finds no ">" before a
// line feed or the end, no longer name can do better, so there is no match at `p`.
bool MatchAt(std::string_view t, size_t p, TagMatch& m) {
    static constexpr size_t kType = 6, kName = 6, kValue = 7;  // "<type=", " name=", " value="
    if (!At(t, p, "<type=") || p + kType >= t.size()) return false;
    const char type = t[p + kType];
    if (type != '0' && type != '1') return false;
    const size_t s = p + kType + 1 + kName;
    if (!At(t, s - kName, " name=")) return false;
    if (s >= t.size() || t[s] == '\n') return false;
    unsigned char high = static_cast<unsigned char>(t[s]);  // every byte of the name and value or-ed
    size_t j = s + 1;  // names and values are short: scanned in place
    for (; j < t.size() && !(t[j] == ' ' && At(t, j, " value=")); ++j) {
        if (t[j] == '\n') return false;
        high |= static_cast<unsigned char>(t[j]);
    }
    const size_t v = j + kValue;
    if (v >= t.size() || t[v] == '\n') return false;
    high |= static_cast<unsigned char>(t[v]);
    size_t k = v + 1;
    for (; k < t.size() && t[k] != '>'; ++k) {
        if (t[k] == '\n') return false;
        high |= static_cast<unsigned char>(t[k]);
    }
    if (k == t.size()) return false;
    m = {p, k + 1, int32_t(type - '0'), s, j, v, k, high < 0x80};
    return true;
}

// Copies into a kept buffer (no reallocation while it fits).
void Assign(std::string& to, std::string_view from) {
    to.clear();
    to.append(from);
}

// What ReplaceRichText keeps of well-formed UTF-8, in code points.
size_t VisibleCount(std::string_view text) {
    if (text.find('<') == std::string_view::npos) {
        size_t kept = 0;
        for (const char byte : text) {
            const auto b = static_cast<unsigned char>(byte);
            kept += (b & 0xC0) != 0x80 && b != '\n' && b != '\t' && b != '\r' && b != ' ';
        }
        return kept;
    }
    VisibleChain chain;
    chain.FeedUtf8(text);
    return chain.Count();
}

bool ByIndex(const SText::IndexMap::Entry& a, const SText::IndexMap::Entry& b) { return a.index < b.index; }

Engine::Vector2 Scaled(const Engine::UIVertex& v, float unit) {
    return {v.position.x * unit, v.position.y * unit};
}

}  // namespace

std::string SText::ReplaceRichText(std::string_view str) {
    std::u32string kept;
    VisibleChain chain(&kept);
    chain.FeedAll(Engine::Utf8::Decode(str));
    chain.End();
    return Engine::Utf8::Encode(kept);
}

size_t SText::VisibleLength(std::u32string_view str) {
    VisibleChain chain;
    chain.FeedAll(str);
    return chain.Count();
}

void SText::IndexMap::Clear(size_t indexes) {
    for (const Entry& entry : entries_) slots_[size_t(entry.index)] = -1;
    entries_.clear();
    if (slots_.size() < indexes) Grow(indexes);
}

void SText::IndexMap::Grow(size_t indexes) { slots_.resize(indexes, -1); }

SText::Data* SText::IndexMap::Find(int32_t index) const {
    if (index < 0 || size_t(index) >= slots_.size()) return nullptr;
    const int32_t slot = slots_[size_t(index)];
    return slot < 0 ? nullptr : entries_[size_t(slot)].record;
}

SText::SText(const SText& other) : Text(other), m_OnHrefClick(other.m_OnHrefClick) {}

void SText::AddRecord() { records_.push_back(std::make_unique<Data>()); }

SText::Data* SText::NewRecord() {
    if (recordCount_ == records_.size()) AddRecord();
    Data* record = records_[recordCount_++].get();
    record->boxes.clear();
    record->startIndex = record->linkIndex = record->endIndex = 0;
    return record;
}

void SText::Rewrite() {
    // Ill-formed bytes read as U+FFFD, as the generator reads them; the rest works on the bytes.
    if (RewriteWellFormed(text())) return;
    wellFormed_ = Engine::Utf8::Encode(Engine::Utf8::Decode(text()));
    RewriteWellFormed(wellFormed_);
}

bool SText::RewriteWellFormed(std::string_view src) {
    // Every index is at most the text's length.
    dic.Clear(src.size() + 1);
    dic1.Clear(src.size() + 1);
    recordCount_ = 0;
    static thread_local VisibleChain chain;
    VisibleChain& visible = chain;
    visible.Reset();
    // One walk over the bytes copies them into the rewritten text, counts its code points and
    // what ReplaceRichText keeps of it, and tries a tag at each "<". The rewritten text is never
    // longer than the text (a tag becomes one "%" or its value): it is written in place.
    rewritten_.resize(src.size());
    char* const out = rewritten_.data();
    const char* const bytes = src.data();
    const size_t size = src.size();
    size_t written = 0, points = 0, kept = 0;  // kept: what the chain keeps while it is idle
    int32_t links = 0;
    bool idle = true;  // the chain's Idle, read again after each feed
    TagMatch m;
    for (size_t i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '<' && MatchAt(src, i, m)) {
            if (!m.ascii && !(Engine::Utf8::WellFormed(src.substr(m.nameStart, m.nameEnd - m.nameStart)) &&
                              Engine::Utf8::WellFormed(src.substr(m.valueStart, m.valueEnd - m.valueStart))))
                return false;
            visible.Skip(kept);
            kept = 0;
            Data* record = NewRecord();
            record->type = m.type;
            const std::string_view value = src.substr(m.valueStart, m.valueEnd - m.valueStart);
            Assign(record->name, src.substr(m.nameStart, m.nameEnd - m.nameStart));
            Assign(record->value, value);
            const int32_t at = int32_t(visible.Count());
            dic.Add(at, record);
            dic1.Add(int32_t(points), record);
            if (m.type == 1) {
                record->startIndex = at * 4;
                record->linkIndex = links++;
                record->endIndex = at * 4 + int32_t(VisibleCount(value)) * 4 - 1;
                std::memcpy(out + written, value.data(), value.size());
                written += value.size();
                points += visible.FeedUtf8(value);
            } else {
                out[written++] = '%';
                ++points;
                if (idle) {
                    ++kept;
                } else {
                    visible.Feed(U'%');
                }
            }
            idle = visible.Idle();
            i = m.end;
            continue;
        }
        if (b >= 0x80) {  // a lead byte stands for its code point: ReplaceRichText keeps it
            const size_t length = Engine::Utf8::SequenceLength(src, i);
            if (length == 0) return false;
            std::memcpy(out + written, bytes + i, length);
            written += length, i += length;
            ++points;
            if (idle) {
                ++kept;
            } else {
                visible.Feed(b);
                idle = visible.Idle();
            }
            continue;
        }
        out[written++] = char(b);
        ++i;
        ++points;
        if (b != '<' && idle) {
            kept += b != '\n' && b != '\t' && b != '\r' && b != ' ';
            continue;
        }
        visible.Skip(kept);
        kept = 0;
        visible.Feed(b);
        idle = visible.Idle();
    }
    rewritten_.resize(written);
    rewrittenLength_ = points;
    return true;
}

std::vector<SText_MeshUI::Data>& SText::Group(const std::string& key) {
    for (SpriteGroup& group : spriteDic)
        if (group.key == key) return group.sprites;
    spriteDic.push_back({key, {}});
    if (!spareSprites_.empty()) {
        spriteDic.back().sprites.swap(spareSprites_.back());
        spareSprites_.pop_back();
    }
    return spriteDic.back().sprites;
}

void SText::OnPopulateMesh(Engine::VertexHelper& vh) {
    isChange = true;
    for (SpriteGroup& group : spriteDic) {  // groups not handed to the children yet: keep their lists
        group.sprites.clear();
        spareSprites_.push_back(std::move(group.sprites));
    }
    spriteDic.clear();
    Rewrite();
    vh.Clear();
    if (!font()) return;
    disableFontTextureRebuiltCallback_ = true;
    const Engine::RectTransform* rect = rectTransform();
    Engine::TextGenerator& generator = cachedTextGenerator();
    generator.Populate(rewritten_, GetGenerationSettings(rect ? rect->rect().size() : Engine::Vector2{}));
    disableFontTextureRebuiltCallback_ = false;
    const std::vector<Engine::UIVertex>& verts = generator.verts();
    const IndexMap& table = generator.characterCount() < int(rewrittenLength_) ? dic1 : dic;
    const float unit = 1 / pixelsPerUnit();
    if (verts.empty()) return;
    const Engine::Vector2 first = Scaled(verts[0], unit);
    const Engine::Vector2 offset = PixelAdjustPoint(first) - first;
    const bool shifted = offset.x != 0 || offset.y != 0;
    AddQuads(vh, verts, unit, offset, shifted ? nullptr : &table);
    if (table.size() == 0) return;
    AddLinks(table, generator, unit);
}

void SText::AddQuads(Engine::VertexHelper& vh, const std::vector<Engine::UIVertex>& verts, float unit,
                     Engine::Vector2 offset, const IndexMap* emoji) {
    // The emoji quads in rising order (tags mostly come so; an unclosed mark-up before a tag can
    // make a later one's index smaller), so the quads between two emoji are copied in one run.
    const size_t quads = verts.size() / 4;
    emojiQuads_.clear();
    if (emoji)
        for (const IndexMap::Entry& entry : *emoji)
            if (entry.record->type == 0 && size_t(entry.index) < quads) emojiQuads_.push_back(entry);
    if (!std::is_sorted(emojiQuads_.begin(), emojiQuads_.end(), ByIndex))
        std::sort(emojiQuads_.begin(), emojiQuads_.end(), ByIndex);
    size_t from = 0;
    std::vector<SText_MeshUI::Data>* group = nullptr;
    const std::string* groupKey = nullptr;
    for (const IndexMap::Entry& entry : emojiQuads_) {
        const Data* tag = entry.record;
        const size_t q = size_t(entry.index);
        vh.AddQuadsScaled(verts.data() + 4 * from, q - from, unit, offset);
        from = q + 1;
        if (!groupKey || *groupKey != tag->name) group = &Group(tag->name), groupKey = &tag->name;
        const Engine::Vector3& bl = verts[q * 4 + 3].position;
        const Engine::Vector3& tr = verts[q * 4 + 1].position;
        group->push_back(SText_MeshUI::Data{Engine::Vector3{bl.x * unit, bl.y * unit, bl.z * unit},
                                            Engine::Vector3{tr.x * unit, tr.y * unit, tr.z * unit}, tag->value});
    }
    vh.AddQuadsScaled(verts.data() + 4 * from, quads - from, unit, offset);
}

void SText::AddLinks(const IndexMap& table, const Engine::TextGenerator& generator, float unit) {
    const std::vector<Engine::UIVertex>& verts = generator.verts();
    const float d = float(fontSize() / -6);
    const int32_t count = int32_t(verts.size());
    std::vector<SText_MeshUI::Data>& underlines = Group(kUnderLine);
    bool lines = false;  // quadLine_ filled for this layout
    for (const IndexMap::Entry& entry : table) {
        Data& link = *entry.record;
        if (link.type != 1) continue;
        link.boxes.clear();
        if (link.startIndex < 0 || link.startIndex >= count) continue;
        if (!lines) {
            lines = true;
            quadLine_.assign(verts.size() / 4, 0);
            for (const Engine::UICharInfo& c : generator.characters())
                if (c.quad >= 0 && size_t(c.quad) < quadLine_.size()) quadLine_[size_t(c.quad)] = c.line;
        }
        Engine::Vector2 lo = Scaled(verts[size_t(link.startIndex)], 1), hi = lo;
        int line = quadLine_[size_t(link.startIndex) / 4];
        const auto close = [&] {
            link.boxes.push_back({lo.x * unit, lo.y * unit, (hi.x - lo.x) * unit, (hi.y - lo.y) * unit});
            underlines.push_back(
                {{lo.x * unit, lo.y * unit + d, 0}, {hi.x * unit, lo.y * unit, 0}, kUnderLine});
        };
        for (int32_t j = link.startIndex; j < link.endIndex && j < count; ++j) {
            const Engine::Vector2 p = Scaled(verts[size_t(j)], 1);
            if (quadLine_[size_t(j) / 4] != line) {
                close();
                lo = hi = p;
                line = quadLine_[size_t(j) / 4];
                continue;
            }
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        close();
    }
}

SText_MeshUI* SText::GetEmojiTest() {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>(kChildName);
    go->transform()->SetParent(transform(), false);
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    auto* child = go->AddComponent<SText_MeshUI>();
    go->AddComponent<Engine::LayoutElement>()->SetIgnoreLayout(true);
    tests.emplace_back(child);
    return child;
}

void SText::Start() {
    tests.clear();
    for (SText_MeshUI* child : GetComponentsInChildren<SText_MeshUI>(true)) tests.emplace_back(child);
}

void SText::LateUpdate() {
    if (!isChange) return;
    std::erase_if(tests, [](const Engine::Handle<SText_MeshUI>& child) { return !child; });
    size_t k = 0;
    for (SpriteGroup& group : spriteDic) {
        SText_MeshUI* child = k < tests.size() ? tests[k].Get() : GetEmojiTest();
        ++k;
        child->gameObject()->SetActive(true);
        child->Init(group.key, std::move(group.sprites));
    }
    for (; k < tests.size(); ++k)
        if (SText_MeshUI* child = tests[k].Get()) child->gameObject()->SetActive(false);
    spriteDic.clear();
    isChange = false;
}

void SText::OnPointerClick(Engine::PointerEventData& data) {
    Engine::Vector2 local;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), data.position,
                                                                          data.pressEventCamera(), local))
        return;
    for (const IndexMap::Entry& entry : dic) {
        const Data& link = *entry.record;
        if (link.type != 1) continue;
        for (const Engine::Rect& box : link.boxes) {
            if (!box.Contains(local)) continue;
            m_OnHrefClick.Invoke(link.linkIndex);
            if (!callback.Empty()) {
                callback.Call(link.name);
                Engine::Log::Error(std::to_string(link.linkIndex));
            }
            return;
        }
    }
}

}  // namespace Corvane

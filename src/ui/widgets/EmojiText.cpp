#include "ui/widgets/EmojiText.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/PerWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"

namespace Corvane {

namespace {

constexpr const char* kTableKey = "emoji_conf.lua";
constexpr const char* kTableBundle = "emoji_conf";

bool IsCodeCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A decimal number as the table writes it: digits with an optional sign, point and exponent,
// white space around; nothing else, and finite.
std::optional<float> Number(std::string_view field) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!field.empty() && space(field.front())) field.remove_prefix(1);
    while (!field.empty() && space(field.back())) field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty() || !(field.front() == '-' || field.front() == '.' || (field.front() >= '0' && field.front() <= '9')))
        return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t begin = 0;;) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) return parts;
        begin = end + 1;
    }
}

struct SharedTable {
    bool loaded = false;
    EmojiMap map;
};

// The run's table, read on first use; a missing table leaves it empty.
const EmojiMap& LoadedTable() {
    SharedTable& shared = Engine::OfCurrentWorld<SharedTable>();
    if (shared.loaded) return shared.map;
    shared.loaded = true;
    std::shared_ptr<Engine::TextAsset> text;
    try {
        if (Asset::AssetBundleManager* loader = Asset::AssetBundleManager::Instance())
            text = loader->LoadAssetSync(kTableKey).Require<Engine::TextAsset>();
    } catch (const std::exception&) {
        Engine::Log::Error(std::string(kTableKey) + ": not a text asset");
    }
    if (Asset::AssetManager* store = Asset::AssetManager::Instance()) store->UnLoadBundle(kTableBundle);
    if (!text) {
        Engine::Log::Error(std::string(kTableKey) + ": missing; no emoji is drawn");
        return shared.map;
    }
    shared.map = ParseEmojiTable(text->text());
    return shared.map;
}

std::string DisplayText(const std::u32string& raw, const std::vector<EmojiCode>& codes) {
    std::u32string shown;
    shown.reserve(raw.size());
    size_t at = 0;
    for (const EmojiCode& code : codes) {
        shown.append(raw, at, size_t(code.index) - at);
        shown.append(U"%%");
        at = size_t(code.index + code.length);
    }
    shown.append(raw, at);
    return Engine::Utf8::Encode(shown);
}

}  // namespace

std::vector<EmojiCode> FindEmojiCodes(std::u32string_view text) {
    std::vector<EmojiCode> codes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '[') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && IsCodeCharacter(text[j])) ++j;
        if (j > i + 1 && j < text.size() && text[j] == ']') {
            codes.push_back({int(i), int(j + 1 - i)});
            i = j + 1;
        } else {
            i = j;  // the letters read are no "[", so the next code starts at j at the earliest
        }
    }
    return codes;
}

EmojiMap ParseEmojiTable(std::string_view text) {
    EmojiMap map;
    const std::vector<std::string_view> lines = Split(text, '\n');
    for (size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        const std::string where = std::string(kTableKey) + ": line " + std::to_string(n + 1);
        const std::vector<std::string_view> fields = Split(lines[n], '\t');
        if (fields.size() < 6) {
            Engine::Log::Error(where + " has fewer than six fields; skipped");
            continue;
        }
        const auto x = Number(fields[3]), y = Number(fields[4]), size = Number(fields[5]);
        if (!x || !y || !size) {
            Engine::Log::Error(where + " holds a field that is no number; skipped");
            continue;
        }
        if (!map.emplace(std::string(fields[1]), EmojiInfo{*x, *y, *size}).second)
            Engine::Log::Error(where + " repeats the code " + std::string(fields[1]) + "; the first is kept");
    }
    return map;
}

const EmojiMap* EmojiText::m_EmojiIndexDict() {
    const SharedTable& shared = Engine::OfCurrentWorld<SharedTable>();
    return shared.loaded ? &shared.map : nullptr;
}

std::string EmojiText::emojiText() const {
    const std::u32string raw = Engine::Utf8::Decode(text());
    return DisplayText(raw, FindEmojiCodes(raw));
}

float EmojiText::preferredWidth() const { return PreferredWidthOf(emojiText()); }
float EmojiText::preferredHeight() const { return PreferredHeightOf(emojiText()); }

void EmojiText::OnPopulateMesh(Engine::VertexHelper& vh) {
    using Engine::UIVertex;
    vh.Clear();
    if (!font()) return;
    const EmojiMap& table = LoadedTable();

    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(disableFontTextureRebuiltCallback_);

    const std::u32string raw = Engine::Utf8::Decode(text());
    const std::vector<EmojiCode> codes = FindEmojiCodes(raw);
    const Engine::RectTransform* rect = rectTransform();
    Engine::TextGenerator& generator = cachedTextGenerator();
    generator.Populate(DisplayText(raw, codes), GetGenerationSettings(rect ? rect->rect().size() : Engine::Vector2{}));
    const std::vector<UIVertex>& verts = generator.verts();
    const int n = int(verts.size());
    if (n <= 0) return;

    // Each listed code covers the quads of its own placeholders in this one layout: the first
    // placeholder's quad, and the second's when it is drawn right after it.
    struct Cover {
        EmojiInfo info;
        int quads = 1;
    };
    std::unordered_map<int, Cover> emoji;
    if (supportRichText()) {
        const std::vector<Engine::UICharInfo>& chars = generator.characters();
        int removed = 0;
        for (const EmojiCode& code : codes) {
            const size_t at = size_t(code.index - removed);
            removed += code.length - 2;
            const auto listed = table.find(Engine::Utf8::Encode(std::u32string_view(raw).substr(code.index, code.length)));
            if (listed == table.end() || at >= chars.size() || chars[at].quad < 0) continue;
            const int quad = chars[at].quad;
            const bool second = at + 1 < chars.size() && chars[at + 1].quad == quad + 1;
            emoji.emplace(quad, Cover{listed->second, second ? 2 : 1});
        }
    }

    const float unit = 1 / pixelsPerUnit();
    const Engine::Vector2 first{verts[0].position.x * unit, verts[0].position.y * unit};
    const Engine::Vector2 offset = PixelAdjustPoint(first) - first;
    if (offset.x != 0 || offset.y != 0) {
        for (int i = 0; i < n; ++i) {
            UIVertex v = verts[size_t(i)];
            v.position = v.position * unit;
            v.position.x += offset.x;
            v.position.y += offset.y;
            m_TempVerts[size_t(i % 4)] = v;
            if (i % 4 == 3) vh.AddUIVertexQuad(m_TempVerts);
        }
        return;
    }
    for (int i = 0; i < n;) {
        const auto cover = i % 4 == 0 ? emoji.find(i / 4) : emoji.end();
        if (cover == emoji.end()) {
            UIVertex v = verts[size_t(i)];
            v.position = v.position * unit;
            m_TempVerts[size_t(i % 4)] = v;
            if (i % 4 == 3) vh.AddUIVertexQuad(m_TempVerts);
            ++i;
            continue;
        }
        UIVertex topLeft = verts[size_t(i)], topRight = verts[size_t(i) + 1];
        UIVertex bottomRight = verts[size_t(i) + 2], bottomLeft = verts[size_t(i) + 3];
        const float gw = topRight.position.x - topLeft.position.x;
        const float size = ICON_SCALE_OF_DOUBLE_SYMBOLE * 2 * gw;
        const float h = topRight.position.y - bottomRight.position.y;
        const float half = (size - h) / 2;
        topLeft.position.x += 0.3f * size;
        topLeft.position.y += half;
        topRight.position.x += 1.3f * size - gw;
        topRight.position.y += half;
        bottomRight.position.x += 1.3f * size - gw;
        bottomRight.position.y -= half;
        bottomLeft.position.x += 0.3f * size;
        bottomLeft.position.y -= half;
        const EmojiInfo& e = cover->second.info;
        const float inset = e.size / 64;
        bottomLeft.uv1 = {e.x + inset, e.y + inset};
        bottomRight.uv1 = {e.x + e.size - inset, e.y + inset};
        topRight.uv1 = {e.x + e.size - inset, e.y + e.size - inset};
        topLeft.uv1 = {e.x + inset, e.y + e.size - inset};
        m_TempVerts = {topLeft, topRight, bottomRight, bottomLeft};
        for (UIVertex& v : m_TempVerts) v.position = v.position * unit;
        vh.AddUIVertexQuad(m_TempVerts);
        i += 4 * cover->second.quads;
    }
}

}  // namespace Corvane

// Rich text beside plain text, each baseline in the same run on the same glyphs:
// - the rich text's rebuild (tag rewrite, layout, mesh with its emoji and link records) of a text
//   of 2,000 shown code points with 50 tags, and of twice that, against a plain text's rebuild of the
//   same text without tags (the rewritten text: the same glyphs and lines);
// - the generator's layout of 10,000 code points wrapped in a box (paired also with 1,000, a size
//   that stays in cache) against a plain loop that sums the same advances and breaks lines by the
//   same rules (at the last space, else at the character), and that loop beside one writing only
//   the generator's outputs for the same text (the floor under the layout);
// - the emoji mesh of a 200-character line holding 40 emoji against the plain mesh of its display
//   text (the "%" placeholders drawn as glyphs), for the rich text and for the chat input's text
//   (its emoji table read from a packed bundle first).
// Each rebuild forgets the generator's cached layout first, so every iteration lays out again. The
// paired forms run each work and its baseline in turn within every iteration and report both mean
// times (counters base_us, ours_us) and their ratio, so a loaded machine slows both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationCount.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/SingletonState.h"
#include "framework/core/Util.h"
#include "ui/widgets/EmojiText.h"
#include "ui/widgets/SText.h"

namespace {

using namespace Engine;

constexpr const char* kEmoji = "<type=0 name=Emoji_A value=smile>";
constexpr const char* kLink = "<type=1 name=shop value=buy now>";

// Words of four to seven letters and a space, `codePoints` code points of them, with `tags` tags
// (emoji and links in turn) spread evenly between the words.
std::string Prose(size_t codePoints, int tags) {
    static const char* words[] = {"gold ", "dragon ", "hero ", "castle ", "quest ", "sword "};
    std::string text;
    const size_t every = codePoints / size_t(tags + 1);
    size_t next = every, shown = 0;
    int placed = 0, w = 0;
    while (shown < codePoints) {
        if (placed < tags && shown >= next) {
            text += placed % 2 == 0 ? kEmoji : kLink;
            ++placed;
            next += every;
            continue;
        }
        const std::string word = words[w++ % 6];
        const size_t take = std::min(word.size(), codePoints - shown);
        text += word.substr(0, take);
        shown += take;
    }
    return text;
}

struct Scene {
    TestWorld world;
    GameObject* root = GameObject::CreateWith<RectTransform>("uiroot");
    Scene() { root->AddComponent<Canvas>(); }
    template <class T>
    T* Label(Vector2 size, HorizontalWrapMode wrap) {
        auto* go = GameObject::CreateWith<RectTransform>("label", root->transform());
        static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
        T* text = go->AddComponent<T>();
        text->SetFontSize(20);
        text->SetHorizontalOverflow(wrap);
        text->SetVerticalOverflow(VerticalWrapMode::Overflow);
        return text;
    }
};

// Rebuilds the text (laying it out again) each iteration; reports the input's bytes.
template <class T>
void Rebuild(benchmark::State& state, T* text, size_t bytes) {
    text->Rebuild();
    const long before = Bench::Allocations();
    for (auto _ : state) {
        text->cachedTextGenerator().Invalidate();
        text->Rebuild();
        benchmark::DoNotOptimize(text->mesh().vertices.data());
    }
    Bench::CountAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["quads"] = double(text->mesh().vertices.size() / 4);
}

void BM_RichTextRebuild(benchmark::State& state) {
    Scene scene;
    const std::string text = Prose(2000 * size_t(state.range(0)), 50 * int(state.range(0)));
    auto* rich = scene.Label<Corvane::SText>({600, 100}, HorizontalWrapMode::Wrap);
    rich->SetText(text);
    Rebuild(state, rich, text.size());
    state.counters["tags"] = double(rich->dic1.size());
}

void BM_PlainTextRebuild(benchmark::State& state) {
    Scene scene;
    auto* rich = scene.Label<Corvane::SText>({600, 100}, HorizontalWrapMode::Wrap);
    rich->SetText(Prose(2000 * size_t(state.range(0)), 50 * int(state.range(0))));
    rich->Rebuild();
    const std::string untagged = rich->rewrittenText();
    auto* plain = scene.Label<Text>({600, 100}, HorizontalWrapMode::Wrap);
    plain->SetText(untagged);
    Rebuild(state, plain, untagged.size());
}

void BM_GeneratorLayout10k(benchmark::State& state) {
    const std::string text = Prose(10000, 0);
    TextGenerationSettings settings;
    settings.font = Font::Default();
    settings.fontSize = 20;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = {600, 100};
    TextGenerator generator;
    generator.Populate(text, settings);
    const long before = Bench::Allocations();
    for (auto _ : state) {
        generator.Invalidate();
        generator.Populate(text, settings);
        benchmark::DoNotOptimize(generator.verts().data());
    }
    Bench::CountAllocations(state, before);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(generator.lineCount());
}

// The baseline: decode (ASCII in place, the rest by the UTF-8 rules), sum
// each code point's advance and break lines by the generator's rules for this text (which holds
// no wide character and no tag): a line feed ends a line; a character that would pass the width
// starts a new line at the last space on the line (the spaces hang at the end of the first line
// and take no width), or at itself when the line has none. Gives the line count and the widest
// line, both consumed (and checked against the generator's).
// The code point at `pos`, moving past it: ASCII in place, the rest by the UTF-8 rules.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) return Utf8::Next(text, pos);
    ++pos;
    return byte;
}

struct PlainLayout {
    int lines = 0;
    int widest = 0;
};
PlainLayout PlainLoop(std::string_view text, const Font& font, int size, int width) {
    int lines = 1, widest = 0;
    int pen = 0, trimmed = 0;                   // the pen, and the pen after the last non-space
    int penAtBreak = 0, trimmedAtBreak = 0;     // the same at the last space's end
    bool canBreak = false;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = NextCodePoint(text, pos);
        if (cp == '\n') {
            widest = std::max(widest, pen);
            ++lines, pen = trimmed = 0, canBreak = false;
            continue;
        }
        const int permille = font.PerMille(cp);
        const int advance = permille < 0 ? 0 : Font::Scale(size, permille);
        const bool space = cp == ' ' || cp == '\t';
        if (!space && pen + advance > width && pen > 0) {
            ++lines;
            if (canBreak) {
                widest = std::max(widest, trimmedAtBreak);
                pen -= penAtBreak, trimmed = pen;
            } else {
                widest = std::max(widest, trimmed);
                pen = trimmed = 0;
            }
            canBreak = false;
        }
        pen += advance;
        if (space) {
            canBreak = true, penAtBreak = pen, trimmedAtBreak = trimmed;
        } else {
            trimmed = pen;
        }
    }
    return {lines, std::max(widest, pen)};
}

// What the generator's output alone costs: the same decoding and advances, and per code point the
// caret record and per visible character the four vertices the generator writes, into buffers
// kept between runs, with no line breaking, alignment or mark-up. Gives the quads written.
size_t OutputOnly(std::string_view text, const Font& font, int size, std::vector<UICharInfo>& chars,
                  std::vector<UIVertex>& verts) {
    chars.resize(text.size() + 1);
    verts.resize(4 * text.size());
    const Color color = Color::white();
    const float top = float(font.Ascent(size)), bottom = -float(font.Descent(size));
    size_t count = 0, quads = 0;
    int pen = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        const char32_t cp = NextCodePoint(text, pos);
        const int permille = font.PerMille(cp);
        const int advance = permille < 0 ? 0 : Font::Scale(size, permille);
        const float l = float(pen), r = float(pen + advance);
        const bool visible = permille >= 0 && cp != ' ' && cp != '\t';
        chars[count] = {{l, 0}, float(advance), 0, visible ? int(quads) : -1};
        if (visible) {
            UIVertex* v = verts.data() + 4 * quads++;
            v[0] = {{l, top, 0}, color, {0, 1}, {}};
            v[1] = {{r, top, 0}, color, {1, 1}, {}};
            v[2] = {{r, bottom, 0}, color, {1, 0}, {}};
            v[3] = {{l, bottom, 0}, color, {0, 0}, {}};
        }
        pen += advance;
    }
    chars[count] = {{float(pen), 0}, 0, 0, -1};
    chars.resize(count + 1);
    verts.resize(4 * quads);
    return quads;
}

void BM_AdvanceLoop10k(benchmark::State& state) {
    const std::string text = Prose(10000, 0);
    const Font& font = *Font::Default();
    PlainLayout plain;
    for (auto _ : state) {
        plain = PlainLoop(text, font, 20, 600);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["lines"] = double(plain.lines);
}

// A line of 160 letters and 40 emoji, one every four letters.
std::string EmojiLine() {
    std::string line;
    for (int k = 0; k < 40; ++k) line += std::string("abcd") + kEmoji;
    return line;
}

void BM_EmojiLineMesh(benchmark::State& state) {
    Scene scene;
    auto* rich = scene.Label<Corvane::SText>({4000, 40}, HorizontalWrapMode::Overflow);
    const std::string line = EmojiLine();
    rich->SetText(line);
    Rebuild(state, rich, line.size());
    state.counters["emoji"] = double(rich->spriteDic.empty() ? 0 : rich->spriteDic[0].sprites.size());
}

void BM_PlainLineMesh(benchmark::State& state) {
    Scene scene;
    auto* rich = scene.Label<Corvane::SText>({4000, 40}, HorizontalWrapMode::Overflow);
    rich->SetText(EmojiLine());
    rich->Rebuild();
    const std::string display = rich->rewrittenText();
    auto* plain = scene.Label<Text>({4000, 40}, HorizontalWrapMode::Overflow);
    plain->SetText(display);
    Rebuild(state, plain, display.size());
}

// Runs `base` and then `ours` once per iteration, timing each.
template <class Base, class Ours>
void Paired(benchmark::State& state, Base base, Ours ours) {
    using Clock = std::chrono::steady_clock;
    double baseSeconds = 0, oursSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        base();
        const auto t1 = Clock::now();
        ours();
        const auto t2 = Clock::now();
        baseSeconds += std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["base_us"] = baseSeconds / n * 1e6;
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["ratio"] = oursSeconds / baseSeconds;
}

template <class T>
auto Relayout(T* text) {
    return [text] {
        text->cachedTextGenerator().Invalidate();
        text->Rebuild();
        benchmark::DoNotOptimize(text->mesh().vertices.data());
    };
}

void BM_PairedTextRebuild(benchmark::State& state) {
    Scene scene;
    auto* rich = scene.Label<Corvane::SText>({600, 100}, HorizontalWrapMode::Wrap);
    rich->SetText(Prose(2000 * size_t(state.range(0)), 50 * int(state.range(0))));
    rich->Rebuild();
    auto* plain = scene.Label<Text>({600, 100}, HorizontalWrapMode::Wrap);
    plain->SetText(rich->rewrittenText());
    Paired(state, Relayout(plain), Relayout(rich));
}

// One round of the baseline on the layout's text (20 pixels, 600 wide), its result kept in `out`.
auto PlainRound(const std::string& text, const Font& font, PlainLayout& out) {
    return [&text, &font, &out] {
        out = PlainLoop(text, font, 20, 600);
        benchmark::DoNotOptimize(out);
    };
}

void BM_PairedLayout(benchmark::State& state) {
    const std::string text = Prose(size_t(state.range(0)), 0);
    TextGenerationSettings settings;
    settings.font = Font::Default();
    settings.fontSize = 20;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.generationExtents = {600, 100};
    TextGenerator generator;
    const Font& font = *Font::Default();
    PlainLayout plain;
    Paired(
        state,
        PlainRound(text, font, plain),
        [&] {
            generator.Invalidate();
            generator.Populate(text, settings);
            benchmark::DoNotOptimize(generator.verts().data());
        });
    if (plain.lines != generator.lineCount() || float(plain.widest) != generator.extents().x)
        state.SkipWithError("the baseline breaks lines otherwise than the generator");
    state.counters["lines"] = double(plain.lines);
}

// The baseline beside the output alone, the floor under the generator's layout of the same text.
void BM_PairedOutputFloor(benchmark::State& state) {
    const std::string text = Prose(size_t(state.range(0)), 0);
    const Font& font = *Font::Default();
    std::vector<UICharInfo> chars;
    std::vector<UIVertex> verts;
    PlainLayout plain;
    size_t quads = 0;
    Paired(
        state,
        PlainRound(text, font, plain),
        [&] {
            quads = OutputOnly(text, font, 20, chars, verts);
            benchmark::DoNotOptimize(verts.data());
            benchmark::DoNotOptimize(chars.data());
        });
    state.counters["quads"] = double(quads);
}

void BM_PairedLineMesh(benchmark::State& state) {
    Scene scene;
    auto* rich = scene.Label<Corvane::SText>({4000, 40}, HorizontalWrapMode::Overflow);
    rich->SetText(EmojiLine());
    rich->Rebuild();
    auto* plain = scene.Label<Text>({4000, 40}, HorizontalWrapMode::Overflow);
    plain->SetText(rich->rewrittenText());
    Paired(state, Relayout(plain), Relayout(rich));
}

// The chat input's emoji table (one code) packed in its bundle and read in bundle mode; undone at
// the end.
struct EmojiTable {
    std::filesystem::path content = std::filesystem::temp_directory_path() / "corvane_bench_emoji";
    EmojiTable() {
        Corvane::SingletonState::ResetAll();
        std::filesystem::create_directories(content / "emoji_conf");
        std::ofstream(content / "emoji_conf" / "emoji_conf.lua", std::ios::binary)
            << "id\tcode\tname\tx\ty\tsize\n1\t[bq01]\tsmile\t0.5\t0.25\t0.25\n";
        std::string why;
        if (!BundlePacker::PackAll(content, Application::streamingAssetsPath(),
                                   uint32_t(Corvane::Util::AB_Offset), why))
            std::fprintf(stderr, "emoji table not packed: %s\n", why.c_str());
        ::Asset::AssetBundleCore::Register(::Asset::CompileConditions::Android, ::Asset::ResType::AB_MODE);
    }
    ~EmojiTable() {
        if (auto* store = ::Asset::AssetManager::Instance()) store->Dispose();
        ::Asset::AssetBundleCore::Register(::Asset::CompileConditions::Editor, ::Asset::ResType::Resource);
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
        std::filesystem::remove(std::filesystem::path(Application::streamingAssetsPath()) / "emoji_conf", ec);
        Corvane::SingletonState::ResetAll();
    }
};

// The chat input's text of 40 times "abc" and an emoji code: 200 characters shown, 40 emoji,
// against a plain text of its display text.
void BM_PairedEmojiTextMesh(benchmark::State& state) {
    Scene scene;
    EmojiTable table;
    std::string line;
    for (int k = 0; k < 40; ++k) line += "abc[bq01]";
    auto* emoji = scene.Label<Corvane::EmojiText>({4000, 40}, HorizontalWrapMode::Overflow);
    emoji->SetText(line);
    emoji->Rebuild();
    auto* plain = scene.Label<Text>({4000, 40}, HorizontalWrapMode::Overflow);
    plain->SetText(emoji->emojiText());
    if (!Corvane::EmojiText::m_EmojiIndexDict()) state.SkipWithError("no emoji table");
    Paired(state, Relayout(plain), Relayout(emoji));
    state.counters["chars"] = double(Utf8::Length(emoji->emojiText()));
}

}  // namespace

BENCHMARK(BM_PairedTextRebuild)->Arg(1)->Arg(2);
BENCHMARK(BM_PairedLayout)->Arg(10000)->Arg(1000);
BENCHMARK(BM_PairedOutputFloor)->Arg(10000)->Arg(1000);
BENCHMARK(BM_PairedLineMesh);
BENCHMARK(BM_PairedEmojiTextMesh);
BENCHMARK(BM_PlainTextRebuild)->Arg(1)->Arg(2);
BENCHMARK(BM_RichTextRebuild)->Arg(1)->Arg(2);
BENCHMARK(BM_AdvanceLoop10k);
BENCHMARK(BM_GeneratorLayout10k);
BENCHMARK(BM_PlainLineMesh);
BENCHMARK(BM_EmojiLineMesh);
BENCHMARK_MAIN();

// Small widgets and UI helpers beside plain loops doing the same work on the same objects in the
// same run: a frame of 200 five-digit hit numbers, the widening line fit at its worst beside one
// layout of the same text, a top-down stack of 200 children, and greying a 500-node page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "framework/core/SingletonState.h"
#include "ui/framework/GameUtil.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/LayoutComponents.h"
#include "ui/widgets/NumberWidgets.h"

using namespace Corvane;
using Engine::GameObject;
using Engine::RectTransform;

namespace {

// Creates the object with a `RectTransform`, which is what makes the cast here and the one in
// `Rect` valid. A null parent gives a root.
GameObject* Node(const std::string& name, GameObject* parent, Engine::Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent ? parent->transform() : nullptr);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
    return go;
}

RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// --- hit numbers ---------------------------------------------------------------------------------

constexpr int kNumbers = 200;
// The generated values, the images per row and the opening "00000" all have this length, and the
// plain loop indexes images by digit position, so they must change together.
constexpr int kDigits = 5;
constexpr int kFrames = 64;  // distinct frames of values, cycled

// The page both hit number benchmarks use: 200 rows of five images, ten digit sprites and 64
// prepared frames of values. Strings are made here, so neither timed loop pays for formatting
// numbers.
struct HitNumbers {
    Engine::TestWorld world;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    std::vector<SpriteNumber*> numbers;
    std::vector<std::vector<Engine::Image*>> images;  // the same images, for the plain loop
    std::vector<std::vector<std::string>> values;     // [frame][number]

    HitNumbers() {
        for (int d = 0; d < 10; ++d) {
            Engine::SpriteData data;
            // Each digit gets its own size, from 20 and 30 for digit 0 up to 29 and 39 for digit
            // 9, so a changed digit changes the image's size as well as its sprite.
            data.rect[2] = float(20 + d);
            data.rect[3] = float(30 + d);
            sprites.push_back(std::make_shared<Engine::Sprite>("digit" + std::to_string(d), data));
        }
        GameObject* page = Node("page", nullptr, {720, 1280});
        for (int n = 0; n < kNumbers; ++n) {
            GameObject* row = Node("hit", page, {200, 40});
            // The images are created before the number component is added to the row, and the
            // component gets its sprites before the first tick.
            for (int d = 0; d < kDigits; ++d) Node("Image", row, {20, 30})->AddComponent<Engine::Image>();
            auto* number = row->AddComponent<SpriteNumber>();
            number->sprites = sprites;
            numbers.push_back(number);
        }
        world.Tick();  // each number initialises on its first frame
        for (SpriteNumber* number : numbers) number->SetValue("00000");  // all five shown, as in play
        for (SpriteNumber* number : numbers) {
            std::vector<Engine::Image*> row;
            // Read only after the tick and the first value, when the numbers have their images.
            // The plain loop then writes to the very same objects in the same order.
            for (const auto& image : number->images) row.push_back(image.Get());
            images.push_back(std::move(row));
        }
        uint32_t seed = 12345;
        for (int f = 0; f < kFrames; ++f) {
            std::vector<std::string> frame;
            for (int n = 0; n < kNumbers; ++n) {
                // The fixed seed and the unsigned arithmetic, which wraps by definition, give the
                // same values on every run and in both benchmarks.
                seed = seed * 1664525u + 1013904223u;
                // The remainder is 0 to 89,999, so the value lies between 10,000 and 99,999 and
                // has five digits each time.
                std::string v = std::to_string(10000 + seed % 90000);
                frame.push_back(std::move(v));
            }
            values.push_back(std::move(frame));
        }
    }
};

void BM_SpriteNumberReBuild(benchmark::State& state) {
    HitNumbers hits;
    size_t frame = 0;
    for (auto _ : state) {
        // Steps through the 64 frames and starts over, so consecutive rounds show different sets
        // of values.
        const std::vector<std::string>& values = hits.values[frame++ % kFrames];
        for (int n = 0; n < kNumbers; ++n) hits.numbers[size_t(n)]->SetValue(values[size_t(n)]);
    }
    float width = 0;
    // Adds up the widths of the last number's images after the loop, so the sizes written are also
    // read.
    for (Engine::Image* image : hits.images.back()) width += Rect(image->gameObject())->sizeDelta().x;
    benchmark::DoNotOptimize(width);
    state.counters["numbers"] = kNumbers;
}
BENCHMARK(BM_SpriteNumberReBuild);

void BM_PlainSpriteLoop(benchmark::State& state) {
    HitNumbers hits;
    size_t frame = 0;
    for (auto _ : state) {
        const std::vector<std::string>& values = hits.values[frame++ % kFrames];
        for (int n = 0; n < kNumbers; ++n) {
            const std::string& v = values[size_t(n)];
            const std::vector<Engine::Image*>& row = hits.images[size_t(n)];
            for (size_t d = 0; d < v.size(); ++d) {
                // The digit character gives the sprite's index: '7' - '0' = 7. The sprite is set
                // before the native size, since that size comes from the sprite. Digits that did
                // not change are written again too.
                row[d]->SetSprite(hits.sprites[size_t(v[d] - '0')]);
                row[d]->SetNativeSize();
            }
        }
    }
    float width = 0;
    for (Engine::Image* image : hits.images.back()) width += Rect(image->gameObject())->sizeDelta().x;
    benchmark::DoNotOptimize(width);
    state.counters["numbers"] = kNumbers;
}
BENCHMARK(BM_PlainSpriteLoop);

// --- line fitting ----------------------------------------------------------------------------------

struct LineText {
    Engine::TestWorld world;
    Engine::Text* text = nullptr;
    std::string str;
    LineText() {
        text = GameObject::Create("label")->AddComponent<Engine::Text>();
        text->SetFontSize(20);
        for (int i = 0; i < 200; ++i) str.push_back(char('a' + i % 26));  // one word: no break
    }
};

// The worst case: one line wanted, the start width far below the text's, so the box widens step
// by step until the text fits on one line.
void BM_SetStrByLineWorst(benchmark::State& state) {
    LineText line;
    for (auto _ : state) {
        // The same start size of 100 by 100 is passed each round, and the single-layout benchmark
        // uses it as well.
        GameUtil::SetStrByLine(line.text, line.str, 1, {100, 100});
        benchmark::DoNotOptimize(line.text->text().size());
    }
}
BENCHMARK(BM_SetStrByLineWorst);

void BM_OneLayout(benchmark::State& state) {
    LineText line;
    Engine::TextGenerator generator;
    for (auto _ : state) {
        // Text and settings are the same each round, so the earlier result is thrown away first to
        // make the generator lay the text out again.
        generator.Invalidate();
        generator.Populate(line.str, line.text->GetGenerationSettings({100, 100}));
        benchmark::DoNotOptimize(generator.lineCount());
    }
}
BENCHMARK(BM_OneLayout);

// --- stacking ------------------------------------------------------------------------------------

constexpr int kChildren = 200;

// A list of 200 rows, 400 wide and 20 to 26 high, shared by the layout component and the plain
// loop.
struct Stack {
    Engine::TestWorld world;
    SynLayoutGroup* group = nullptr;
    std::vector<RectTransform*> children;
    Stack() {
        GameObject* root = Node("list", nullptr, {400, 800});
        group = root->AddComponent<SynLayoutGroup>();
        for (int i = 0; i < kChildren; ++i) children.push_back(Rect(Node("row", root, {400, float(20 + i % 7)})));
    }
    // The heights change each round, untimed, so every round moves the rows.
    void NextRound(benchmark::State& state) {
        state.PauseTiming();
        // Shifts the pattern of heights by one row. Row 0 goes from 20 to 21 and row 6 from 26
        // back to 20, so each row's height differs from the round before.
        ++round;
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->SetSizeDelta({400, float(20 + (int(i) + round) % 7)});
        state.ResumeTiming();
    }
    int round = 0;
};

void BM_SynLayoutGroup(benchmark::State& state) {
    Stack stack;
    for (auto _ : state) {
        stack.NextRound(state);
        // Called directly, with no world tick, so the rest of a frame's work stays out of the
        // measurement.
        stack.group->LateUpdate();
        benchmark::DoNotOptimize(stack.group->height);
    }
}
BENCHMARK(BM_SynLayoutGroup);

void BM_PlainStackLoop(benchmark::State& state) {
    Stack stack;
    for (auto _ : state) {
        stack.NextRound(state);
        float y = 0;
        for (RectTransform* r : stack.children) {
            // Keeps x and sets y to minus the heights so far. In the first round the rows are 21,
            // 22 and 23 high, so they start at 0, -21 and -43, and the total after 200 rows is
            // 4,598.
            r->SetAnchoredPosition({r->anchoredPosition().x, -y});
            y += r->rect().height;
        }
        benchmark::DoNotOptimize(y);
    }
}
BENCHMARK(BM_PlainStackLoop);

// --- greying a page ------------------------------------------------------------------------------

constexpr int kPanels = 20, kPerPanel = 24;  // 20 + 480 nodes under the root

// A page of mixed components with lists of them by kind. Per panel there are 12 images, 2 raw
// images, 6 texts and 4 bare containers, so 240, 40, 120 and 80 on the page.
struct GreyPage {
    Engine::TestWorld world;
    GameObject* root = nullptr;
    std::vector<Engine::Image*> images;
    std::vector<Engine::RawImage*> raws;
    std::vector<Engine::Text*> texts;
    std::vector<Engine::Outline*> outlines;  // per text; null without one
    XUIManager* ui = nullptr;

    GreyPage() {
        // The reset comes before the manager is fetched, so `ui` and the material names set on it
        // belong to the new instance.
        SingletonState::ResetAll();
        ui = XUIManager::Instance();
        ui->GrayscaleMat = "UI/Material/grayscalemat";
        ui->GrayscaleMat2 = "UI/Material/grayscalemat2";
        ui->MaskDefault = "UI/Material/maskdefault";
        root = Node("page", nullptr, {720, 1280});
        for (int p = 0; p < kPanels; ++p) {
            GameObject* panel = Node("panel", root, {720, 64});
            for (int c = 0; c < kPerPanel; ++c) {
                GameObject* node = Node("node", panel, {30, 30});
                switch (c % 10) {
                    case 0: case 1: case 2: case 3:
                        images.push_back(node->AddComponent<Engine::Image>());
                        break;
                    case 4:
                        raws.push_back(node->AddComponent<Engine::RawImage>());
                        break;
                    case 5: case 6: case 7: {
                        texts.push_back(node->AddComponent<Engine::Text>());
                        // Pushed for each text, null included, so that `outlines[i]` always goes
                        // with `texts[i]`. Nodes 5, 7, 15 and 17 of a panel get an outline, 6 and
                        // 16 do not.
                        outlines.push_back(c % 2 ? node->AddComponent<Engine::Outline>() : nullptr);
                        break;
                    }
                    default:
                        break;  // containers
                }
            }
        }
    }
    // Resets the singletons before the members are destroyed, so the material names set here do
    // not carry over to a later user of the manager.
    ~GreyPage() { SingletonState::ResetAll(); }
};

void BM_GrayscaleObject(benchmark::State& state) {
    GreyPage page;
    int type = 1;
    for (auto _ : state) {
        GameUtil::GrayscaleObject(page.root, type);
        type = 3 - type;  // alternating grey materials, so every round sets them anew
    }
    benchmark::DoNotOptimize(page.images.back()->material().size());
}
BENCHMARK(BM_GrayscaleObject);

void BM_PlainGreyLoop(benchmark::State& state) {
    GreyPage page;
    // Lives across rounds, so the 120 entries are inserted in the first round and later rounds
    // only look them up.
    std::unordered_map<uint64_t, Engine::Color> cache;
    int type = 1;
    for (auto _ : state) {
        // Type 1 picks the first grey material and type 2 the second. As `type = 3 - type` swaps 1
        // and 2, the material to write differs from the last round's.
        const std::string& grey = type == 1 ? page.ui->GrayscaleMat : page.ui->GrayscaleMat2;
        for (Engine::Image* image : page.images)
            if (image->material() != page.ui->MaskDefault) image->SetMaterial(grey);
        for (Engine::RawImage* raw : page.raws) raw->SetMaterial(grey);
        for (size_t i = 0; i < page.texts.size(); ++i) {
            Engine::Text* text = page.texts[i];
            const Engine::ComponentId id = text->id();
            // The key holds the index in its upper 32 bits and the generation in the lower; index
            // 3, generation 1 gives 0x300000001. The cast comes before the shift so the index is
            // not lost. `try_emplace` keeps an existing entry, so the first colour stays stored
            // although later rounds find the text already grey. It must run before `SetColor`.
            cache.try_emplace(uint64_t(id.index) << 32 | id.generation, text->color());
            if (page.outlines[i]) page.outlines[i]->SetEnabled(false);
            text->SetColor({0.5f, 0.5f, 0.5f, 1});
        }
        type = 3 - type;
    }
    benchmark::DoNotOptimize(page.images.back()->material().size());
    benchmark::DoNotOptimize(cache.size());
}
BENCHMARK(BM_PlainGreyLoop);

// The same work finding its objects as the helper must: one plain recursive walk of the page,
// each component's kind tested once.
void GreyWalk(GameObject* node, const std::string& grey, const std::string& mask,
              std::unordered_map<uint64_t, Engine::Color>& cache) {
    for (size_t i = 0; i < node->componentCount(); ++i) {
        Engine::Component* c = node->GetComponentAt(i);
        // A component takes the first branch that matches, and one that matches none is passed
        // over. Images already on the mask material keep it.
        if (auto* image = dynamic_cast<Engine::Image*>(c)) {
            if (image->material() != mask) image->SetMaterial(grey);
        } else if (auto* raw = dynamic_cast<Engine::RawImage*>(c)) {
            raw->SetMaterial(grey);
        } else if (auto* text = dynamic_cast<Engine::Text*>(c)) {
            const Engine::ComponentId id = text->id();
            cache.try_emplace(uint64_t(id.index) << 32 | id.generation, text->color());
            // The outline sits on the same object as the text, so it is looked up on the node; the
            // prepared lists of the other loop are not used here.
            if (auto* outline = node->GetComponent<Engine::Outline>()) outline->SetEnabled(false);
            text->SetColor({0.5f, 0.5f, 0.5f, 1});
        }
    }
    // The node's own components are done before its children. On this page the walk goes three
    // levels deep, from root to panel to node, and ends at objects without children.
    for (Engine::Transform* child : node->transform()->children()) GreyWalk(child->gameObject(), grey, mask, cache);
}

void BM_PlainGreyWalk(benchmark::State& state) {
    GreyPage page;
    std::unordered_map<uint64_t, Engine::Color> cache;
    int type = 1;
    for (auto _ : state) {
        // Starts from the root and visits the containers too, so the gap to `BM_PlainGreyLoop` is
        // the cost of finding the components.
        GreyWalk(page.root, type == 1 ? page.ui->GrayscaleMat : page.ui->GrayscaleMat2, page.ui->MaskDefault, cache);
        type = 3 - type;
    }
    benchmark::DoNotOptimize(page.images.back()->material().size());
    benchmark::DoNotOptimize(cache.size());
}
BENCHMARK(BM_PlainGreyWalk);

}  // namespace

// Defines `main`, which runs the benchmarks registered before it starts. A program can have only
// one, so other benchmark sources linked with this one only register theirs.
BENCHMARK_MAIN();

// Re-anchoring the root of a 1,000-node rect tree (1 + 9 stretched bands + 90 stretched cells +
// 900 point-anchored leaves, under a fixed 720 x 1280 screen rect) and reading every node's world
// corners, beside a plain recursive computation of the same corners from the same anchors,
// pivots, sizes and positions (pose composed down the tree, four corners per node). Both sum every
// corner coordinate.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/TestWorld.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Engine;

// With anchors apart on an axis, size is that span of the parent plus sizeDelta; with anchors
// equal, it is sizeDelta alone.
struct Shape {
    Vector2 anchorMin, anchorMax, pivot{0.5f, 0.5f}, sizeDelta, anchored;
};

// The tree's shape: parent index (-1 for the root) and placement, in creation order.
struct TreeShape {
    // Both vectors share one index per node, and a parent is added before its children, so
    // parent[i] < i holds for every node.
    std::vector<int> parent;
    std::vector<Shape> shape;
    TreeShape() {
        Add(-1, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        for (int b = 0; b < 9; ++b) {
            // Band b takes the slice from b/9 to (b+1)/9 of the root's height; the negative
            // sizeDelta makes it 4 units smaller than that slice on both axes.
            const int band = Add(0, {{0, b / 9.0f}, {1, (b + 1) / 9.0f}, {0.5f, 0.5f}, {-4, -4}, {0, 0}});
            for (int c = 0; c < 10; ++c) {
                const int cell =
                    Add(band, {{c / 10.0f, 0}, {(c + 1) / 10.0f, 1}, {0.5f, 0.5f}, {-2, -2}, {0, 0}});
                // Both anchors coincide, so a leaf stays 4 x 6 whatever its cell's size; only its
                // position follows the cell.
                for (int l = 0; l < 10; ++l)
                    Add(cell,
                        {{(l + 0.5f) / 10.0f, 0.5f}, {(l + 0.5f) / 10.0f, 0.5f}, {0, 0}, {4, 6}, {1, -1}});
            }
        }
    }
    // Returns the new node's index, which the constructor passes on as the parent of the next
    // level.
    int Add(int p, Shape s) {
        parent.push_back(p);
        shape.push_back(s);
        return int(parent.size()) - 1;
    }
};

constexpr Vector2 kScreen{720, 1280};
// kAnchorA equals the root's initial anchorMin. kAnchorB moves the root's left edge in by 72 and
// its bottom by 64 on the 720 x 1280 screen.
constexpr Vector2 kAnchorA{0, 0}, kAnchorB{0.1f, 0.05f};

// The plain computation: nodes with child lists, the pose composed on the way down.
struct PlainNode {
    Shape s;
    std::vector<int> children;
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Returns the coordinate sum of the whole subtree at node i. parentMin is the parent's lower-left
// corner measured from the parent's pivot, in the parent's local space.
float PlainVisit(const std::vector<PlainNode>& nodes, int i, Vector2 parentMin, Vector2 parentSize,
                 const Pose& parent) {
    const Shape& s = nodes[size_t(i)].s;
    const Vector2 size = Vector2::Scale(parentSize, s.anchorMax - s.anchorMin) + s.sizeDelta;
    // Finds the pivot's place between the anchors, then offsets it from the parent's pivot. For
    // the root with kAnchorB, size is 648 x 1216 and x is -360 + 720 * 0.55 = 36, y is -640 + 1280
    // * 0.525 = 32.
    const Vector2 local =
        parentMin + Vector2::Scale(parentSize, Lerp(s.anchorMin, s.anchorMax, s.pivot)) + s.anchored;
    const Quaternion localRotation{};
    const Vector3 localScale = Vector3::one();
    Pose pose;
    pose.position = parent.position + parent.rotation * Vector3::Scale({local.x, local.y, 0}, parent.scale);
    pose.rotation = parent.rotation * localRotation;
    pose.scale = Vector3::Scale(parent.scale, localScale);
    // Corners are taken relative to the node's own pivot, so a pivot of (0, 0) puts min at the
    // origin.
    const Vector2 min{-s.pivot.x * size.x, -s.pivot.y * size.y};
    float sum = 0;
    for (const Vector2 c :
         {min, Vector2{min.x, min.y + size.y}, min + size, Vector2{min.x + size.x, min.y}}) {
        const Vector3 w = pose.position + pose.rotation * Vector3::Scale({c.x, c.y, 0}, pose.scale);
        sum += w.x + w.y + w.z;
    }
    // Children need this node's finished min, size and pose, so the recursion comes after all
    // three are computed.
    for (int child : nodes[size_t(i)].children) sum += PlainVisit(nodes, child, min, size, pose);
    return sum;
}

void BM_PlainRecursiveCorners(benchmark::State& state) {
    const TreeShape tree;
    std::vector<PlainNode> nodes(tree.shape.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].s = tree.shape[i];
        // Turns parent links into child lists; the root's -1 must be skipped before it is used as
        // an index.
        if (tree.parent[i] >= 0) nodes[size_t(tree.parent[i])].children.push_back(int(i));
    }
    // The screen's pivot is its centre, (360, 640); with the parentMin of (-360, -640) passed
    // below, its lower-left corner lands on the world origin.
    const Pose screen{{kScreen.x / 2, kScreen.y / 2, 0}, {}, Vector3::one()};
    bool flip = false;
    for (auto _ : state) {
        // Flipping first makes iteration one use kAnchorB, so every iteration changes the root's
        // anchor, the first included.
        flip = !flip;
        nodes[0].s.anchorMin = flip ? kAnchorB : kAnchorA;
        benchmark::DoNotOptimize(PlainVisit(nodes, 0, {-kScreen.x / 2, -kScreen.y / 2}, kScreen, screen));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(nodes.size()));
}

void BM_RectTransformCorners(benchmark::State& state) {
    TestWorld world;
    const TreeShape tree;
    GameObject* screen = GameObject::CreateWith<RectTransform>("screen");
    auto* screenRect = static_cast<RectTransform*>(screen->transform());
    screenRect->SetSizeDelta(kScreen);
    // Matches the screen pose of the plain computation, so both trees hang under the same rect.
    screenRect->SetLocalPosition({kScreen.x / 2, kScreen.y / 2, 0});
    std::vector<RectTransform*> rects;
    for (size_t i = 0; i < tree.shape.size(); ++i) {
        // Creation order guarantees that the parent's entry is already in rects. The screen itself
        // is not added, so its corners are neither summed nor counted.
        Transform* parent = tree.parent[i] < 0 ? screenRect : rects[size_t(tree.parent[i])];
        auto* rect =
            static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("n", parent)->transform());
        const Shape& s = tree.shape[i];
        rect->SetAnchorMin(s.anchorMin);
        rect->SetAnchorMax(s.anchorMax);
        rect->SetPivot(s.pivot);
        rect->SetSizeDelta(s.sizeDelta);
        rect->SetAnchoredPosition(s.anchored);
        rects.push_back(rect);
    }
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Only the root is written, yet the stretched sizes and the positions below depend on it,
        // so the reads that follow must reflect the change throughout the tree.
        rects[0]->SetAnchorMin(flip ? kAnchorB : kAnchorA);
        float sum = 0;
        for (const RectTransform* rect : rects) {
            for (const Vector3& w : rect->GetWorldCorners()) sum += w.x + w.y + w.z;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rects.size()));
}

BENCHMARK(BM_PlainRecursiveCorners);
BENCHMARK(BM_RectTransformCorners);

}  // namespace

/*
 * Builds the node map of the mode and answers which steps it allows. The constructor fills
 * indexMap and levelIndexMap row by row; Enter ties the mode to a record's visited list, GetPath
 * looks up single steps, and EndAction appends the node reached. Rows have to be built in
 * ascending order, because AddNode links from the row before.
 */
#include "battle_modes/Escape.h"

#include <algorithm>

#include "battle/BattleLog.h"

namespace Corvane {

namespace {

constexpr int32_t kRows = 12;
constexpr int32_t kJoinRow = 10;  // a single node every node of the row before links to

// Link sources by position in a row, as positions in the row before.
const std::vector<std::vector<int32_t>> kTwoNodes = {{0, 1}, {1, 2}};
// After a row of two nodes position 2 does not exist and is dropped: with nodes 1 and 2 in row 1,
// node 1 links to 3 and 4, node 2 to 4 and 5.
const std::vector<std::vector<int32_t>> kThreeNodes = {{0}, {0, 1}, {1, 2}};

}  // namespace

Escape::Escape() { InitMap(); }

void Escape::InitMap() {
    BaseDungeon::InitMap();
    indexMap.Clear();
    levelIndexMap.Clear();
    for (int32_t row = 0; row < kRows; ++row) {
        if (row == 0) {
            AddNode(row, {});
        } else if (row == kJoinRow) {
            std::vector<int32_t> all(levelIndexMap.Find(row - 1)->size());
            for (std::size_t p = 0; p < all.size(); ++p) all[p] = int32_t(p);
            AddNode(row, all);
        } else {
            for (const auto& from : row % 2 == 1 ? kTwoNodes : kThreeNodes) AddNode(row, from);
        }
    }
}

void Escape::AddNode(int32_t row, const std::vector<int32_t>& fromPositions) {
    // The count before the Add is the next number, so nodes run 0, 1, 2 without gaps.
    const int32_t node = int32_t(indexMap.Count());
    indexMap.Add(node, {});
    levelIndexMap.GetOrAdd(row).push_back(node);
    mapActions.push_back(node == 0 ? -1 : node - 1);
    if (row == 0) return;
    const std::vector<int32_t> previous = *levelIndexMap.Find(row - 1);
    for (int32_t p : fromPositions)
        if (p >= 0 && std::size_t(p) < previous.size())
            indexMap.Find(previous[std::size_t(p)])->push_back(node);
}

void Escape::Enter(const std::shared_ptr<BaseDungeonData>& record) {
    BaseDungeon::Enter(record);
    if (!record) return;
    auto escape = std::dynamic_pointer_cast<EscapeData>(record);
    if (!escape) {
        BattleLog::Error("escape: entered with a record of type " + std::to_string(record->type) +
                         " that is not an escape record");
        return;
    }
    data = escape;
    // EndAction writes through selectedIndexs without a null test, so a record without a list gets
    // one here.
    if (!escape->selectedIndexs) escape->selectedIndexs = std::make_shared<std::vector<int32_t>>();
    selectedIndexs = escape->selectedIndexs;
    if (!actions.empty()) actions.erase(actions.begin());
}

BaseDungeon::Path Escape::GetPath(int32_t start, int32_t end) {
    const std::vector<int32_t>* links = indexMap.Find(start);
    if (links == nullptr || std::find(links->begin(), links->end(), end) == links->end()) return std::nullopt;
    return std::vector<int32_t>{end};
}

void Escape::EndAction() {
    BaseDungeon::EndAction();
    selectedIndexs->push_back(posIndex);
}

}  // namespace Corvane

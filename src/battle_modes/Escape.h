#pragma once
// The escape mode: a fixed map of twelve rows (26 nodes) climbed one linked node at a time; the
// nodes reached are appended to the entering record's list of visited nodes.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/OrderedMap.h"
#include "battle_modes/BaseDungeon.h"
#include "battle_modes/EscapeData.h"

namespace Corvane {

class Escape : public BaseDungeon {
public:
    // Builds the map.
    Escape();

    OrderedMap<int32_t, std::vector<int32_t>> indexMap;       // node -> the nodes it links to
    OrderedMap<int32_t, std::vector<int32_t>> levelIndexMap;  // row -> the row's nodes
    std::shared_ptr<EscapeData> data;
    std::shared_ptr<std::vector<int32_t>> selectedIndexs = std::make_shared<std::vector<int32_t>>();

    // Rebuilds the map from scratch: nodes numbered in creation order, row by row.
    void InitMap() override;
    // The base entry, then the record's list of visited nodes is taken over (shared) and the
    // first action dropped.
    void Enter(const std::shared_ptr<BaseDungeonData>& data) override;
    // [end] when end is among start's links; none otherwise (or when start is not a node).
    Path GetPath(int32_t start, int32_t end) override;
    void EndAction() override;

private:
    // A new node of the row, linked from the nodes at the given positions of the row before
    // (positions past that row's end do not count).
    void AddNode(int32_t row, const std::vector<int32_t>& fromPositions);
};

}  // namespace Corvane

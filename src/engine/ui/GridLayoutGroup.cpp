/*
 * Lays children out in equal cells, first reporting the size the grid needs and then placing it.
 * The horizontal input pass refreshes the child list through the base class, and the later passes
 * read that list. SetLayoutHorizontal only sizes the children; SetLayoutVertical positions them on
 * both axes, because a flexible grid needs the rect's final width and height to settle its columns
 * and rows.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Division rounded up without the overflow that adding `per - 1` could cause: 7 children at 3 per
// line give 3 lines. A `per` of zero or less gives one line per child.
int CeilDiv(int count, int per) { return per > 0 ? count / per + (count % per > 0 ? 1 : 0) : count; }

}  // namespace

void GridLayoutGroup::SetConstraintCount(int value) { SetProperty(constraintCount_, std::max(1, value)); }

int GridLayoutGroup::CellsThatFit(float length, int padding, float cell, float spacing) {
    const float pitch = cell + spacing;
    // Cells that don't advance would fit without end, and dividing by a zero pitch is avoided.
    if (!(pitch > 0)) return INT_MAX;
    // One spacing is added because n cells have only n - 1 gaps: length 320, cell 100 and spacing
    // 10 give 330 / 110 = 3. The small extra keeps an exact fit from being rounded down to one
    // cell fewer.
    const float fit = std::floor((length - float(padding) + spacing + 0.001f) / pitch);
    // The limit is compared as a float first, since converting a float too large for int is
    // undefined.
    return fit >= float(INT_MAX) ? INT_MAX : std::max(1, int(fit));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = int(rectChildren().size());
    int minColumns, preferredColumns;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            minColumns = preferredColumns = constraintCount_;
            break;
        case Constraint::FixedRowCount:
            minColumns = preferredColumns = CeilDiv(count, constraintCount_);
            break;
        default:
            minColumns = 1;
            // Aims at a roughly square block: 7 children prefer 3 columns.
            preferredColumns = int(std::ceil(std::sqrt(double(count))));
            break;
    }
    const float pad = float(padding().horizontal());
    const float pitch = cellSize_.x + spacing_.x;
    // The pitch counts a gap after the last column too, so one spacing is taken off: 3 columns of
    // 100, spacing 10 and padding 20 need 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + pitch * float(minColumns) - spacing_.x,
                          pad + pitch * float(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = int(rectChildren().size());
    int rows;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            rows = CeilDiv(count, constraintCount_);
            break;
        case Constraint::FixedRowCount:
            rows = constraintCount_;
            break;
        default: {
            const RectTransform* rect = rectTransform();
            // The height depends on the width here, so the rect's width must be settled before
            // this pass; otherwise the rows are counted for an old width.
            const float width = rect ? rect->rect().width : 0;
            const int columns = CellsThatFit(width, padding().horizontal(), cellSize_.x, spacing_.x);
            rows = CeilDiv(count, columns);
            break;
        }
    }
    const float height = float(padding().vertical()) + (cellSize_.y + spacing_.y) * float(rows) - spacing_.y;
    SetLayoutInputForAxis(height, height, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    // Every child takes the cell's size, on both axes, from the top-left corner.
    const Vector2 corner{0, 1};
    for (RectTransform* child : rectChildren()) {
        // Most passes find every child already so: three plain reads instead of three calls.
        if (child->anchorMin() == corner && child->anchorMax() == corner && child->sizeDelta() == cellSize_) continue;
        child->SetAnchorMin(corner);
        child->SetAnchorMax(corner);
        child->SetSizeDelta(cellSize_);
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    const RectTransform* rect = rectTransform();
    const int count = int(rectChildren().size());
    if (!rect || count == 0) return;
    const Vector2 size = rect->rect().size();
    int cellsX = 1, cellsY = 1;
    switch (constraint_) {
        case Constraint::FixedColumnCount:
            cellsX = constraintCount_;
            if (count > cellsX) cellsY = CeilDiv(count, cellsX);
            break;
        case Constraint::FixedRowCount:
            cellsY = constraintCount_;
            if (count > cellsY) cellsX = CeilDiv(count, cellsY);
            break;
        default:
            cellsX = CellsThatFit(size.x, padding().horizontal(), cellSize_.x, spacing_.x);
            cellsY = CellsThatFit(size.y, padding().vertical(), cellSize_.y, spacing_.y);
            break;
    }
    // Splits the corner's number into two flags, right and bottom: UpperRight (1) gives 1 and 0,
    // LowerLeft (2) gives 0 and 1. The enum values must keep this pattern.
    const int cornerX = int(startCorner_) % 2;
    const int cornerY = int(startCorner_) / 2;
    int perLine, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        perLine = cellsX;
        // Limits the block to cells in use, so alignment centres the children and not empty
        // columns: 2 children where 5 columns fit make a block 2 wide. The early return for no
        // children keeps the clamp's upper bound at least 1.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perLine));
    } else {
        perLine = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perLine));
    }
    const float requiredX = float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x;
    const float requiredY = float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y;
    const float startX = GetStartOffset(0, requiredX);
    const float startY = GetStartOffset(1, requiredY);
    const Vector2 corner{0, 1};
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis_ == Axis::Horizontal) {
            x = i % perLine;
            y = i / perLine;
        } else {
            x = i / perLine;
            y = i % perLine;
        }
        // Mirrors the cell within the used block. With 5 children, 3 columns and LowerRight, child
        // 4 starts at x 1, y 1 and ends at x 3 - 1 - 1 = 1, y 2 - 1 - 1 = 0.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform* child = rectChildren()[size_t(i)];
        // Both axes at once: anchored at the top-left corner, the cell's size, the edge at the cell.
        const float left = startX + (cellSize_.x + spacing_.x) * float(x);
        const float top = startY + (cellSize_.y + spacing_.y) * float(y);
        const Vector2 pivot = child->pivot();
        // The position is that of the pivot, with y pointing up, so distances from the top are
        // negated. A 100 x 100 cell at left 100, top 0 with a centred pivot gives (150, -50).
        child->SetPlacement(corner, corner, cellSize_,
                            {left + cellSize_.x * pivot.x, -top - cellSize_.y * (1 - pivot.y)});
    }
}

}  // namespace Engine

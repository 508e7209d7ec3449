/*
 * Hands a text's fields to the generator and turns the pixel quads it gives back into a mesh in
 * units. The setters compare before storing, so writing an equal value causes no redraw, and a
 * real change only marks the graphic dirty. Preferred sizes go through the layout generator, which
 * leaves the mesh generator's cached result alone. The outline's setters and enable hooks mark the
 * graphic on the same object dirty in turn.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Tells whether the field changed, and moves the value in only when it differs. A NaN never equals
// itself, so it counts as a change each time.
template <class T>
bool Change(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}
}  // namespace

void Text::SetText(std::string value) {
    if (Change(text_, std::move(value))) SetVerticesDirty();
}
void Text::SetFont(std::shared_ptr<Font> font) {
    // Fonts compare by pointer, not by content, and a new one dirties everything rather than the
    // vertices alone.
    if (Change(font_, std::move(font))) SetAllDirty();
}
void Text::SetFontSize(int size) {
    if (Change(fontSize_, size)) SetVerticesDirty();
}
void Text::SetFontStyle(FontStyle style) {
    if (Change(fontStyle_, style)) SetVerticesDirty();
}
void Text::SetLineSpacing(float spacing) {
    if (Change(lineSpacing_, spacing)) SetVerticesDirty();
}
void Text::SetSupportRichText(bool value) {
    if (Change(richText_, value)) SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor anchor) {
    if (Change(alignment_, anchor)) SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (Change(horizontalOverflow_, mode)) SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (Change(verticalOverflow_, mode)) SetVerticesDirty();
}
void Text::SetResizeTextForBestFit(bool value) {
    if (Change(bestFit_, value)) SetVerticesDirty();
}
void Text::SetResizeTextMinSize(int size) {
    if (Change(bestFitMin_, size)) SetVerticesDirty();
}
void Text::SetResizeTextMaxSize(int size) {
    if (Change(bestFitMax_, size)) SetVerticesDirty();
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font_;
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.scaleFactor = pixelsPerUnit();
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestFitMin_;
    s.resizeTextMaxSize = bestFitMax_;
    s.generationExtents = extents;
    if (const RectTransform* rect = rectTransform()) s.pivot = rect->pivot();
    s.color = color();
    return s;
}

void Text::FontTextureChanged() {
    if (disableFontTextureRebuiltCallback_) return;
    SetVerticesDirty();
}

float Text::PreferredWidthOf(const std::string& value) const {
    if (!font_) return 0;
    // Zero extents are fine here, as the generator turns wrapping off for this question. It
    // answers in pixels: 120 at a scale factor of 2 gives 60 units.
    return layoutGenerator_.GetPreferredWidth(value, GetGenerationSettings({0, 0})) / pixelsPerUnit();
}

float Text::PreferredHeightOf(const std::string& value) const {
    if (!font_) return 0;
    const RectTransform* rect = rectTransform();
    // Without a rect the width is 0, which the generator treats as no wrapping.
    const float width = rect ? rect->rect().width : 0;
    return layoutGenerator_.GetPreferredHeight(value, GetGenerationSettings({width, 0})) / pixelsPerUnit();
}

float Text::preferredWidth() const { return PreferredWidthOf(text_); }
float Text::preferredHeight() const { return PreferredHeightOf(text_); }

Vector2 Text::PixelAdjustPoint(Vector2 point) const {
    const Canvas* c = canvas();
    if (!c || !c->pixelPerfect()) return point;
    const float ppu = pixelsPerUnit();
    // At a scale factor of 2, 10.3 becomes 20.6 pixels, rounds to 21 and comes back as 10.5.
    return {std::round(point.x * ppu) / ppu, std::round(point.y * ppu) / ppu};
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the font check, so a text without a font leaves no old quads behind.
    vh.Clear();
    if (!font_) return;
    disableFontTextureRebuiltCallback_ = true;
    const RectTransform* rect = rectTransform();
    const Vector2 extents = rect ? rect->rect().size() : Vector2{};
    generator_.Populate(text_, GetGenerationSettings(extents));
    const std::vector<UIVertex>& verts = generator_.verts();
    const float unit = 1 / pixelsPerUnit();
    if (!verts.empty()) {
        const Vector2 first{verts[0].position.x * unit, verts[0].position.y * unit};
        // One offset, taken from the first vertex, shifts the whole mesh: rounding each vertex by
        // itself would change glyph widths and gaps.
        const Vector2 offset = PixelAdjustPoint(first) - first;
        vh.AddQuadsScaled(verts.data(), verts.size() / 4, unit, offset);
    }
    disableFontTextureRebuiltCallback_ = false;
}

void Outline::SetEffectColor(Color color) {
    effectColor_ = color;
    Touch();
}
void Outline::SetEffectDistance(Vector2 distance) {
    effectDistance_ = distance;
    Touch();
}
void Outline::SetUseGraphicAlpha(bool value) {
    useGraphicAlpha_ = value;
    Touch();
}
// Runs on each setter call, even when the value is the same, and does nothing without an object or
// a graphic on it.
void Outline::Touch() {
    if (gameObject())
        if (Graphic* g = gameObject()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

}  // namespace Engine

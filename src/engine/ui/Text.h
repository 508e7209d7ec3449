#pragma once
// A graphic showing text laid out by the TextGenerator over its rect. The generator's settings
// are its fields; pixels per unit is its canvas's scale factor (1 outside a canvas). It keeps two
// generators: one for its mesh and one for layout questions (preferred sizes), each caching its
// last result. The default mesh is the generator's quads scaled to units, shifted to the pixel
// grid when the canvas is pixel perfect. A text reports its preferred sizes to layouts.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextGenerator.h"

namespace Engine {

class Text : public Graphic, public ILayoutElement {
public:
    Text() = default;

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    // The font; "Default" until set. Null: nothing is drawn and the preferred sizes are 0.
    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool value);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return bestFit_; }
    void SetResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return bestFitMin_; }
    void SetResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return bestFitMax_; }
    void SetResizeTextMaxSize(int size);

    // The canvas's scale factor; 1 outside a canvas.
    float pixelsPerUnit() const;
    // The settings for laying the text out in a box of `extents` units.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    TextGenerator& cachedTextGenerator() { return generator_; }
    TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }

    // A font texture was rebuilt: the text redraws, unless it is drawing itself right now.
    void FontTextureChanged();

    // Layout element: preferred width unwrapped, preferred height wrapped at the rect's width,
    // both in units; min 0, flexible -1.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The point moved to whole pixels of a pixel-perfect canvas (unchanged otherwise).
    Vector2 PixelAdjustPoint(Vector2 point) const;
    // The preferred sizes of any string with this text's settings (units).
    float PreferredWidthOf(const std::string& value) const;
    float PreferredHeightOf(const std::string& value) const;

    // Set while the text builds its mesh: font texture rebuilds then leave it alone.
    bool disableFontTextureRebuiltCallback_ = false;

private:
    std::string text_;
    std::shared_ptr<Font> font_ = Font::Default();
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    float lineSpacing_ = 1;
    bool richText_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestFitMin_ = 10;
    int bestFitMax_ = 40;
    TextGenerator generator_;
    mutable TextGenerator layoutGenerator_;
};

// A graphic's outline effect: kept as settings (nothing is drawn headless); its enabled flag is
// what the code that greys and restores texts switches.
class Outline : public MonoBehaviour {
public:
    Color effectColor() const { return effectColor_; }
    void SetEffectColor(Color color);
    Vector2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(Vector2 distance);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool value);

    void OnEnable() override { Touch(); }
    void OnDisable() override { Touch(); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Outline>(*this); }

private:
    // The graphic on the object redraws.
    void Touch();
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

}  // namespace Engine

#include "engine/tween/TextTween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/Utf8.h"

namespace Engine {

namespace {

class TextPlugin : public TweenPlugin {
public:
    TextPlugin(Handle<Text> target, std::string end, bool rich) : target_(target), end_(Utf8::Decode(end)) {
        // cuts_[k]: where the prefix of k typed characters ends, tags after the k-th included.
        cuts_.push_back(0);
        size_t i = 0;
        const auto skipTags = [&] {
            while (rich && i < end_.size() && end_[i] == '<') {
                const size_t tag = RichTextTagLength(std::u32string_view(end_).substr(i));
                if (tag == 0) break;
                i += tag;
            }
        };
        skipTags();
        while (i < end_.size()) {
            ++i;
            skipTags();
            cuts_.push_back(i);
        }
    }

    // The steps: the longer of the end text's characters and the start text's, so a longer start
    // text is worn away to the end text.
    float Begin(bool /*relative*/) override {
        if (Text* text = target_.Get()) start_ = Utf8::Decode(text->text());
        steps_ = std::max(cuts_.size() - 1, start_.size());
        return float(steps_);
    }

    void Apply(float eased, float increments, bool /*snapping*/) override {
        Text* text = target_.Get();
        if (!text) return;
        const float at = std::round(float(steps_) * (eased + increments));
        const size_t k = std::isfinite(at) ? size_t(std::clamp(at, 0.0f, float(steps_))) : steps_;
        std::u32string shown = end_.substr(0, cuts_[std::min(k, cuts_.size() - 1)]);
        if (start_.size() > k) shown.append(start_, k, std::u32string::npos);
        text->SetText(Utf8::Encode(shown));
    }

private:
    Handle<Text> target_;
    std::u32string end_;
    std::u32string start_;
    std::vector<size_t> cuts_;
    size_t steps_ = 0;
};

}  // namespace

Tween DOText(Text* target, std::string endValue, float duration, bool richTextEnabled) {
    if (!target) {
        Log::Error("tween: no target");
        return {};
    }
    Tween t = Tween::Make(
        std::make_unique<TextPlugin>(Handle<Text>(target), std::move(endValue), richTextEnabled), duration);
    t.SetTarget(static_cast<const Component*>(target));
    return t;
}

}  // namespace Engine

/*
 * Puts the language pack's entry for an id onto a text or an image and repeats this when the
 * language changes. Start applies the current language and then subscribes. A later change either
 * runs SetTarget at once or sets isChange, which OnEnable uses up. Without a language manager the
 * helpers fall back to language 1 and an empty string.
 */
#include "ui/widgets/MultilingualText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/language/LanguageManager.h"
#include "ui/framework/GameUtil.h"

namespace Corvane {

namespace {

// The current language's entry, else language 1's; the first in list order.
template <typename Entry>
const Entry* FindEntry(const std::vector<Entry>& entries, int32_t language) {
    // The language is the outer loop, so with entries for 1 and 3 in that order, language 3 gets
    // the second entry and language 5 the first.
    for (int32_t wanted : {language, int32_t(1)})
        for (const Entry& entry : entries)
            if (entry.lantype == wanted) return &entry;
    return nullptr;
}

int32_t CurrentLanguage() {
    LanguageManager* manager = LanguageManager::Instance();
    return manager ? manager->GetLanguage() : 1;
}

std::string PackText(int32_t id) {
    LanguageManager* manager = LanguageManager::Instance();
    return manager ? manager->Get(id) : std::string();
}

}  // namespace

void MultilingualText::SetTarget() {
    const int32_t language = CurrentLanguage();
    if (type == MultilingualType::Image) {
        if (!image) image = gameObject()->GetComponent<Engine::Image>();
        if (Engine::Image* img = image.Get()) {
            GameUtil::SetImage(img, PackText(id));
            img->SetNativeSize();
            // The scale is absolute, so repeated calls do not shrink the image further.
            transform()->SetLocalScale({0.625f, 0.625f, 0.625f});
        } else {
            Engine::Log::Error("MultilingualText: no image on " + gameObject()->name());
        }
    } else {
        if (!text) text = gameObject()->GetComponent<Engine::Text>();
        Engine::Text* t = text.Get();
        if (!t) Engine::Log::Error("MultilingualText: no text on " + gameObject()->name());
        if (t && id != -1) t->SetText(PackText(id));
        const FontType* font = FindEntry(fontTypes, language);
        // This ends the whole method: a text without a font entry does not reach the position
        // step, while an image does.
        if (!font) return;
        if (t) {
            t->SetResizeTextForBestFit(font->bestFit);
            if (font->setSize) t->SetFontSize(font->fontSize);
        }
    }
    const PosType* pos = FindEntry(posTypes, language);
    if (!pos) return;
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) rect->SetAnchoredPosition(pos->anchorPos);
}

void MultilingualText::OnLanguageChanged() {
    if (gameObject()->activeInHierarchy())
        SetTarget();
    else
        isChange = true;
}

void MultilingualText::Start() {
    SetTarget();
    if (LanguageManager* manager = LanguageManager::Instance()) {
        // The callback holds a handle instead of this and resolves it at each call, so it does
        // nothing once the handle gives null.
        Engine::Handle<MultilingualText> self(this);
        listenerId_ = manager->onLanugageChanged.Add([self] {
            if (MultilingualText* me = self.Get()) me->OnLanguageChanged();
        });
    }
}

void MultilingualText::OnEnable() {
    if (!isChange) return;
    SetTarget();
    isChange = false;
}

void MultilingualText::OnDestroy() {
    // 0 means nothing was registered, as when Start found no manager.
    if (listenerId_ == 0) return;
    if (LanguageManager* manager = LanguageManager::Instance()) manager->onLanugageChanged.Remove(listenerId_);
    listenerId_ = 0;
}

std::unique_ptr<Engine::Component> MultilingualText::Clone() const {
    auto copy = std::make_unique<MultilingualText>(*this);
    copy->listenerId_ = 0;  // the copy registers its own listener on its first frame
    return copy;
}

}  // namespace Corvane

#pragma once
// The battle HUD pages for tests: the packed pages "ui_hud", "ui_hurt" and "ui_state1" (language
// 1) in tests/fixtures/battle_view/content, made available to XUIManager::GetBattleUI under a
// battle UI root.
//
// The content folder is packed with the fixture models (MapTest::AddFixtureModels adds every
// bundle of it). After Pack(), HudTest::ParkHudPages() installs a UI root with its battle node
// (when none is installed) and parks the pages in the object pool, their fonts given sprites
// (sprites are given by code in this stand-in): digits, and one sprite per glyph the hit and
// state tables use, named "glyph_<character>".
//
// The pages' nodes: "ui_hud" has "List/hp/hp_di", "List/hp/hp1", "List/hp/hp2" (filled images at
// 1), "List/shield" (inactive, fill 0), "List/rage" (fill 0), "BuffContainer" with its template
// "buff" and an inactive "bossSign". "ui_hurt" has rows for the kinds 1-7 (the default springs,
// duration 2, flight 60 at rate 5), the fonts "font0".."font5" and the number signs
// (10000, 1000, "K") and (0, 1, ""). "ui_state1" has rows (the same values, flyInterval 1) for
// Kill -1, PAtk 3, MAtk 4, PDef 5, MDef 6, Quicken 9, Dodge 108, Immune 115 and Absorb 117, and
// one font "font". The atlases "sa_buff_icon" (sprites "burn", "shield_up", "stun") and
// "sa_camp_icon" ("camp_3") hold the icons GameUtil::SetImage sets on the pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle_view/BattleHud.h"
#include "battle_view/BattleViewPrefabTypes.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/language/LanguageManager.h"
#include "ui/framework/XUIManager.h"
#include "ui/widgets/NumberWidgets.h"

namespace Corvane::HudTest {

inline constexpr const char* kHudPage = "ui_hud";
inline constexpr const char* kHurtPage = "ui_hurt";
inline constexpr const char* kStatePage = "ui_state1";
// Every character the hit and state tables draw besides digits.
inline constexpr const char* kGlyphs = "-+*KGAgabBFfQqsSMmIiXx<";

inline GameObjectPool& Pool() { return *GamePoolManager::Instance()->ObjPool(); }

inline std::shared_ptr<Engine::Sprite> GlyphSprite(char c) {
    Engine::SpriteData data;
    data.texture = "fixture_glyphs";
    data.rect[2] = data.rect[3] = 16;
    return std::make_shared<Engine::Sprite>(std::string("glyph_") + c, data);
}

// Digit sprites and one sprite per glyph character.
inline void GiveGlyphs(SpriteNumber& font) {
    font.sprites.clear();
    for (char d = '0'; d <= '9'; ++d) font.sprites.push_back(GlyphSprite(d));
    font.extends.clear();
    for (const char* c = kGlyphs; *c; ++c) font.extends.push_back({std::string(1, *c), GlyphSprite(*c)});
}

inline Engine::GameObject* UiNode(const std::string& name, Engine::GameObject* parent) {
    return Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent ? parent->transform() : nullptr);
}

// A UI root "uiroot_main" with "Canvas/CenterPageNode", "Canvas/BattleUINode" and "Canvas/Top",
// installed unless the manager has a battle node already. Answers the battle node.
inline Engine::Transform* InstallBattleUIRoot() {
    XUIManager* ui = XUIManager::Instance();
    if (!ui->battleUIRoot.Get()) {
        Engine::GameObject* root = UiNode("uiroot_main", nullptr);
        Engine::GameObject* canvas = UiNode("Canvas", root);
        for (const char* name : {"CenterPageNode", "BattleUINode", "Top"}) UiNode(name, canvas);
        GamePoolManager::Instance()->ObjPool()->RetrunToCache(root, "", false);
        ui->ChangeUIRoot("uiroot_main");
    }
    return ui->battleUIRoot.Get();
}

// Installs the battle UI root and parks `count` copies of each packed page in the object pool
// (GetBattleUI takes them and copies more when they run out). False (with a test failure) when
// a page is not packed or the root could not be installed.
inline bool ParkHudPages(int count = 1) {
    BattleViewPrefabTypes::Register();
    // GetBattleUI reads the language for "ui_state"; made here, its own start-up lines come
    // before the test's.
    (void)LanguageManager::Instance();
    if (!InstallBattleUIRoot()) {
        ADD_FAILURE() << "no battle UI root";
        return false;
    }
    GameObjectPool& pool = *GamePoolManager::Instance()->ObjPool();
    bool all = true;
    for (const char* name : {kHudPage, kHurtPage, kStatePage}) {
        std::vector<Engine::GameObject*> pages;
        for (int i = 0; i < count; ++i)
            if (Engine::GameObject* page = pool.GetToCache(std::string(name) + ".ui", true)) pages.push_back(page);
        if (int(pages.size()) != count) {
            ADD_FAILURE() << "the page " << name << " is not packed";
            all = false;
        }
        for (Engine::GameObject* page : pages) {
            for (SpriteNumber* font : page->GetComponentsInChildren<SpriteNumber>(true)) GiveGlyphs(*font);
            page->SetActive(false);
            page->SetName(name);
            pool.RetrunToCache(page, "", false);
        }
    }
    return all;
}

}  // namespace Corvane::HudTest

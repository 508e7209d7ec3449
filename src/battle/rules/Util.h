#pragma once
// Small helpers of the battle rules.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "battle/GameCtrl.h"
#include "battle/combat/ICombatBattle.h"

namespace Corvane::Util {

// A copy of list in random order: one draw of the battle's generator per element, in list order,
// then the elements by their draws, highest first, equal draws keeping their order. Without a
// battle (or whose rules do not draw), or with at most one element, a plain copy.
template <class T>
std::vector<T> RandomSortList(const std::vector<T>& list, GameCtrl* ctrl) {
    ICombatBattle* battle = ctrl && ctrl->BattleCtrl ? ctrl->BattleCtrl->CombatBattle() : nullptr;
    if (!battle || list.size() <= 1) return list;
    std::vector<std::pair<int32_t, std::size_t>> keys;
    keys.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(battle->Draw("RandomSortList"), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& k : keys) out.push_back(list[k.second]);
    return out;
}

}  // namespace Corvane::Util

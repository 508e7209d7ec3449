#pragma once
// The load modes of the asset core and the static loads of game-object assets used by the pool
// and the preloader. Outside bundle mode nothing loads.
#include <functional>
#include <string>

#include "framework/assets/AppConst.h"
#include "framework/assets/AssetBundleInfo.h"

namespace Asset {

enum class ResType : int { Resource = 0, AB_MODE = 1 };

class AssetBundleCore {
public:
    static CompileConditions compileType;
    static ResType resType;

    // Stores both modes (the compile type also in AppConst) and creates the loading facade's
    // singleton when there is none.
    static void Register(CompileConditions compileType, ResType resType);
    // Bundle mode holds when either mode is non-zero.
    static bool IsBundleMode();

    // Loads the key as a game object (counted) and calls `p` with it; when nothing loaded (or
    // outside bundle mode) logs "No Asset:" with the key and does not call back.
    static void LoadAssetSync(const std::string& v, const std::function<void(AssetBundleInfo)>& p);
    // The same, asynchronously: `p` is called once the store answers with an object; an empty
    // answer logs "No Asset:" with the key, and `p` is not called but `missing` is: the store
    // counted the request's reference all the same (a bundle that does not open answers
    // nobody and counts nothing).
    static void LoadAssetAsync(const std::string& v, std::function<void(AssetBundleInfo)> p,
                               std::function<void()> missing = {});
};

}  // namespace Asset

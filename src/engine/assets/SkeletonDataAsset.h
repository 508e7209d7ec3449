#pragma once
// A skeletal-animation data entry loaded from a bundle: the records its skeletons and animation
// states are built from, shared by every skeleton made from it.
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/SkeletonDataReader.h"

namespace Engine {

class SkeletonDataAsset : public Asset {
public:
    SkeletonDataAsset(std::string name, SkeletonRecords records)
        : Asset(std::move(name), AssetKind::SkeletonData), records_(std::move(records)) {}
    const SkeletonRecords& records() const { return records_; }
    static bool OfKind(AssetKind k) { return k == AssetKind::SkeletonData; }

    // Lookups by name; null (and no log: callers decide) when there is none.
    const SkeletonAnimationData* FindAnimation(std::string_view name) const {
        return Find(records_.animations, name);
    }
    const SkeletonSkinData* FindSkin(std::string_view name) const { return Find(records_.skins, name); }
    const SkeletonEventData* FindEvent(std::string_view name) const { return Find(records_.events, name); }
    int FindBoneIndex(std::string_view name) const {
        for (size_t i = 0; i < records_.bones.size(); ++i)
            if (records_.bones[i].name == name) return int(i);
        return -1;
    }

private:
    template <class T>
    static const T* Find(const std::vector<T>& items, std::string_view name) {
        for (const T& item : items)
            if (item.name == name) return &item;
        return nullptr;
    }

    SkeletonRecords records_;
};

}  // namespace Engine

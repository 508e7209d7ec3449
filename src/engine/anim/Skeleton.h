#pragma once
// A skeleton made from skeletal-animation data: its bones with their current pose, and the skin
// it wears. The set-up pose is the data's; a bone's world values are relative to the skeleton's
// own object and are brought up to date by UpdateWorldTransform (set-up calls it).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/SkeletonDataAsset.h"
#include "engine/core/Vector3.h"
#include "engine/ui/Signal.h"

namespace Engine {

class Transform;

using Skin = SkeletonSkinData;

struct Bone {
    const SkeletonBoneData* data = nullptr;
    int parent = -1;  // index of the parent bone; -1 for a root
    // The current local pose.
    float x = 0;
    float y = 0;
    float rotation = 0;  // degrees
    float scaleX = 1;
    float scaleY = 1;
    // The pose composed up the tree, in the skeleton's space: x and y axes of the bone (a, c)
    // and (b, d), and its origin.
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0;
    float worldY = 0;

    const std::string& name() const { return data->name; }
    void SetToSetupPose();
    // The bone's origin in the world, the skeleton's object being at `skeletonTransform` (as of
    // the last UpdateWorldTransform).
    Vector3 GetWorldPosition(const Transform& skeletonTransform) const;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonDataAsset> data);

    const SkeletonDataAsset& data() const { return *data_; }
    const std::vector<Bone>& bones() const { return bones_; }
    // The bone of that name; null when there is none.
    Bone* FindBone(std::string_view name);

    // Every bone back to its set-up pose (the skin is kept).
    void SetToSetupPose();
    void SetBonesToSetupPose() { SetToSetupPose(); }
    void UpdateWorldTransform();

    // The skin worn; null for none.
    const Skin* skin() const { return skin_; }
    // False and an error line when the data has no skin of that name (the skin is kept).
    // Each skin set fires SkinChanged with the skeleton (also when it wears that skin already).
    bool SetSkin(std::string_view name);
    Signal<Skeleton&> SkinChanged;

private:
    std::shared_ptr<const SkeletonDataAsset> data_;
    std::vector<Bone> bones_;
    const Skin* skin_ = nullptr;
};

}  // namespace Engine

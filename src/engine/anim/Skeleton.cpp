/*
 * Turns the local pose of each bone into values in the skeleton's space and keeps the chosen skin.
 * Bones are copied from the data's records once, in the constructor, and from then on changed in
 * place. A change to a bone's local pose shows in its world values only after the next
 * UpdateWorldTransform.
 */
#include "engine/anim/Skeleton.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

void Bone::SetToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

Vector3 Bone::GetWorldPosition(const Transform& skeletonTransform) const {
    const Vector3 local = Vector3::Scale(Vector3{worldX, worldY, 0}, skeletonTransform.lossyScale());
    return skeletonTransform.position() + skeletonTransform.rotation() * local;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonDataAsset> data) : data_(std::move(data)) {
    const auto& records = data_->records().bones;
    bones_.reserve(records.size());
    // Each bone points into the records of the data asset, so data_ must stay held as long as the
    // bones are used.
    for (const SkeletonBoneData& record : records) bones_.push_back(Bone{&record, record.parent});
    SetToSetupPose();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const int index = data_->FindBoneIndex(name);
    return index < 0 ? nullptr : &bones_[size_t(index)];
}

void Skeleton::SetToSetupPose() {
    for (Bone& bone : bones_) bone.SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before their children, so one pass in order composes the whole tree.
    for (Bone& bone : bones_) {
        const double r = double(bone.rotation) * std::numbers::pi / 180.0;
        const float la = float(std::cos(r)) * bone.scaleX, lb = float(-std::sin(r)) * bone.scaleY;
        const float lc = float(std::sin(r)) * bone.scaleX, ld = float(std::cos(r)) * bone.scaleY;
        if (bone.parent < 0) {
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
            bone.worldX = bone.x, bone.worldY = bone.y;
            continue;
        }
        const Bone& p = bones_[size_t(bone.parent)];
        // The parent's axes carry the child's offset. With a parent turned 90 degrees at scale 1
        // (a 0, b -1, c 1, d 0), a child at (10, 0) lands at the parent's origin plus (0, 10).
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        bone.a = p.a * la + p.b * lc, bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc, bone.d = p.c * lb + p.d * ld;
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (!skin) {
        Log::Error("Skeleton: no skin \"" + std::string(name) + "\" in " + data_->name());
        return false;
    }
    skin_ = skin;
    SkinChanged.Invoke(*this);
    return true;
}

}  // namespace Engine

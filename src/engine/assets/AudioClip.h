#pragma once
// An audio clip: its length, frequency and channels (nothing is played headless).
#include "engine/assets/Asset.h"
#include "engine/assets/AssetDecoder.h"

namespace Engine {

class AudioClip : public Asset {
public:
    AudioClip(std::string name, AudioClipData data)
        : Asset(std::move(name), AssetKind::AudioClip), data_(data) {}
    float length() const { return data_.length; }
    int frequency() const { return data_.frequency; }
    int channels() const { return data_.channels; }
    static bool OfKind(AssetKind k) { return k == AssetKind::AudioClip; }

private:
    AudioClipData data_;
};

}  // namespace Engine

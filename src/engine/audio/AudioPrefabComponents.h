#pragma once
// Registers the audio prefab component types with PrefabComponents: "AudioSource" (clip, loop,
// volume). The clip is named by its packaged resource path (see Resources); a clip not
// found leaves the source without one. Once at start-up.
namespace Engine {

class AudioPrefabComponents {
public:
    static void Register();
};

}  // namespace Engine

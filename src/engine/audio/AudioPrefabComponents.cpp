/*
 * Registers the function that fills an AudioSource from a prefab's JSON fields, resolving the clip
 * by resource path.
 */
#include "engine/audio/AudioPrefabComponents.h"

#include <string>

#include "engine/assets/PrefabComponents.h"
#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"

namespace Engine {

void AudioPrefabComponents::Register() {
    using P = PrefabComponents;
    P::RegisterType<AudioSource>("AudioSource", [](AudioSource& s, const nlohmann::json& f) {
        std::string clip;
        P::Read(f, "clip", clip);
        if (!clip.empty()) s.SetClip(Resources::Load<AudioClip>(clip));  // a missing one is logged
        // Starts from the source's present value, so that value is set back if Read leaves the
        // variable untouched; volume works alike.
        bool flag = s.loop();
        P::Read(f, "loop", flag);
        s.SetLoop(flag);
        float volume = s.volume();
        P::Read(f, "volume", volume);
        s.SetVolume(volume);
    });
}

}  // namespace Engine

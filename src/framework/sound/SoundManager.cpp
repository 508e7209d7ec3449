/*
 * Plays music and effects from asynchronously loaded clips and tracks the bundle references those
 * loads take. PlayBacksound numbers its requests, and only the latest may change the source when
 * its clip arrives; its bundle stays held until other music replaces it or an empty name stops it.
 * Effects and preloads are counted per bundle through NoteEffect, and ClearSoundEffect hands the
 * counts to a delayed release. Load callbacks hold a handle instead of a plain pointer, because
 * the manager can be destroyed before they run.
 */
#include "framework/sound/SoundManager.h"

#include <typeinfo>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetManager.h"
#include "framework/core/LocalSave.h"
#include "framework/core/TimerManager.h"
#include "framework/facade/AppFacade.h"
#include "framework/facade/StartUpCommand.h"

namespace Corvane {

namespace {

// Takes the key by value because GetBunldName rewrites its argument in place.
std::string BundleOf(std::string key) {
    Asset::AssetManager::GetBunldName(key);
    return key;
}

// The clip of a load's result; anything else is logged and yields nothing.
SoundManager::Clip ClipOf(const Asset::AssetBundleInfo& info, const std::string& key) {
    if (!info.target) {
        Engine::Log::Warning("SoundManager: no audio clip at " + key);
        return nullptr;
    }
    auto clip = std::dynamic_pointer_cast<Engine::AudioClip>(info.target);
    if (!clip) Engine::Log::Error("SoundManager: " + key + " is not an audio clip");
    return clip;
}

}  // namespace

void SoundManager::BindStartUp() { StartUpCommand::BindManager<SoundManager>(ManagerName::Sound); }

void SoundManager::OnEnable() {
    // Later enables return here, so volumes changed meanwhile are not reset to the saved switches.
    if (started_) return;
    started_ = true;
    bgVolume = LocalSave::IsOn("Music") ? 1.0f : 0.0f;
    effVolume = LocalSave::IsOn("Audio") ? 1.0f : 0.0f;
    Engine::GameObject* go = gameObject();
    if (!go->GetComponent<Engine::AudioListener>()) go->AddComponent<Engine::AudioListener>();
    Engine::AudioSource* source = go->GetComponent<Engine::AudioSource>();
    if (!source) source = go->AddComponent<Engine::AudioSource>();
    source->SetVolume(bgVolume);
}

Engine::AudioSource* SoundManager::musicSource() const {
    // Looked up at each call and null until the first enable has added the source, so callers
    // check it.
    return gameObject()->GetComponent<Engine::AudioSource>();
}
Engine::AudioListener* SoundManager::listener() const {
    return gameObject()->GetComponent<Engine::AudioListener>();
}

void SoundManager::SetBackSoundVolume(float value) {
    bgVolume = value;
    if (Engine::AudioSource* source = musicSource()) source->SetVolume(value);
}

SoundManager::Clip SoundManager::LoadAudioClip(const std::string& path) {
    // The load is not recorded, so ClearSoundEffect gives back nothing for it; the same holds for
    // the overload below.
    return ClipOf(Asset::AssetBundleManager::Instance()->LoadAssetSync(path), path);
}

void SoundManager::LoadAudioClip(const std::string& path, std::function<void(Clip)> callback) {
    Asset::AssetBundleManager::Instance()->LoadAssetAsync(path,
                                                          [path, callback](Asset::AssetBundleInfo info) {
                                                              Clip clip = ClipOf(info, path);
                                                              if (callback) callback(clip);
                                                          });
}

void SoundManager::LoadClip(const std::string& key, std::function<void(Clip)> done) {
    Asset::AssetBundleManager::Instance()->LoadAssetAsync(
        key, [key, done](Asset::AssetBundleInfo info) { done(ClipOf(info, key)); });
}

void SoundManager::PlayBacksound(const std::string& name) {
    Engine::AudioSource* source = musicSource();
    if (!source) {
        Engine::Log::Error("SoundManager: PlayBacksound before the manager was enabled");
        return;
    }
    const uint64_t request = ++musicRequest_;  // any load still on its way is superseded
    const Clip& current = source->clip();
    // The clip's name is searched for within the key, as "city" in "music/city". The request
    // number has already risen, so asking for the current music also cancels a change still
    // loading.
    if (current && name.find(current->name()) != std::string::npos) return;  // the same music plays on
    if (name.empty()) {
        // The old music's reference goes back now; for a new music it goes back when that
        // arrives, as the old one plays on until then.
        if (!heldMusicBundle_.empty()) Remove(heldMusicBundle_);
        heldMusicBundle_.clear();
        source->Stop();
        source->SetClip(nullptr);
        return;
    }
    const std::string bundle = BundleOf(name);
    Engine::Handle<SoundManager> self(this);
    LoadClip(name, [self, request, bundle](Clip clip) {
        SoundManager* m = self.Get();
        Engine::AudioSource* source = m ? m->musicSource() : nullptr;
        // If request 1 arrives after request 2 was made, 1 != 2 and its clip is not played.
        if (!source || request != m->musicRequest_) {
            // Superseded (or the manager is gone): this load's reference goes back.
            if (auto* store = Asset::AssetManager::Instance()) store->UnLoadBundle(bundle);
            return;
        }
        // The new load already holds its own reference, so a bundle shared by the old and new
        // music stays referenced through this release.
        if (!m->heldMusicBundle_.empty()) m->Remove(m->heldMusicBundle_);
        m->heldMusicBundle_ = bundle;
        source->SetLoop(true);
        source->SetClip(clip);
        source->Play();
    });
}

void SoundManager::PlaySoundEffect(const std::string& name) {
    // Tested when the effect is requested; the volume it plays at is read when the clip arrives.
    if (name.empty() || effVolume < kEffectFloor) return;
    const std::string bundle = BundleOf(name);
    Engine::Handle<SoundManager> self(this);
    LoadClip(name, [self, bundle](Clip clip) {
        // Counted before the clip is looked at, so a load without a usable clip still has its
        // reference released.
        NoteEffect(self, bundle, true);
        SoundManager* m = self.Get();
        if (m && clip)
            Engine::AudioSource::PlayClipAtPoint(clip, Engine::Vector3::zero(),
                                                 m->effVolume * m->baseEffVolume);
    });
    NoteEffect(self, bundle, false);  // listed from the start of the load, whether or not it arrives
}

void SoundManager::NoteEffect(Engine::Handle<SoundManager> self, const std::string& bundle, bool tookReference) {
    SoundManager* m = self.Get();
    if (!m) {
        if (tookReference)
            if (auto* store = Asset::AssetManager::Instance()) store->UnLoadBundle(bundle);
        return;
    }
    // One entry per bundle, whichever of the two notes comes first: playing an effect twice gives
    // one entry with 2 references once both loads arrive.
    for (EffectUse& e : m->soundEffectNames)
        if (e.name == bundle) {
            e.references += tookReference ? 1 : 0;
            return;
        }
    m->soundEffectNames.push_back({bundle, tookReference ? 1 : 0});
}

void SoundManager::PreloadAudioClip(const std::string& path) {
    const std::string bundle = BundleOf(path);
    Engine::Handle<SoundManager> self(this);
    // Unlike a played effect, a preload is listed only once its load arrives.
    LoadClip(path, [self, bundle](Clip) { NoteEffect(self, bundle, true); });
}

void SoundManager::ClearSoundEffect() {
    std::vector<EffectUse> copy;
    // The swap empties the list at once, so effects played during the delay wait for the next
    // clear. A load still under way now is counted in the new list when it arrives.
    copy.swap(soundEffectNames);
    Corvane::TimerManager* timer = Corvane::TimerManager::Instance();
    if (!timer) return;
    // The callback owns its copy and looks the store up when it fires, so it needs neither this
    // manager nor a store that has since gone.
    timer->DelayCall(kReleaseDelay, [copy] {
        auto* store = Asset::AssetManager::Instance();
        if (!store) return;
        // Releases once per counted reference; an entry with 0 references releases nothing.
        for (const EffectUse& e : copy)
            for (int i = 0; i < e.references; ++i) store->UnLoadBundle(e.name);
    });
}

void SoundManager::Remove(const std::string& name) {
    if (auto* store = Asset::AssetManager::Instance()) store->UnLoadBundle(name);
}

void SoundManager::Play(const Clip& clip, Engine::Vector3 position) {
    // An effVolume of 0.5 plays at 0.5 * 0.6 = 0.3; kEffectFloor is not applied here.
    Engine::AudioSource::PlayClipAtPoint(clip, position, effVolume * baseEffVolume);
}

void SoundManager::Add(const std::string&, const Clip&) {}

SoundManager::Clip SoundManager::Get(const std::string&) { return nullptr; }

}  // namespace Corvane

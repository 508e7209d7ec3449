#include "framework/assets/AssetManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "framework/assets/AppConst.h"
#include "framework/assets/AssetBundleCore.h"
#include "framework/core/Util.h"

namespace Asset {

std::string AssetManager::GetBunldName(std::string& key) {
    AssetKeyParts parts = AssetKey::Split(key);
    key = std::move(parts.bundle);
    return parts.asset;
}

bool AssetManager::Refuse(const std::string& name) const {
    if (AssetKey::IsBareBundleName(name)) return false;
    Engine::Log::Error("AssetManager: refused bundle name \"" + name + "\"");
    return true;
}

void AssetManager::NoteMissingAsset(const std::string& bundle, const std::string& asset) const {
    Engine::Log::Warning("AssetManager: no asset " + asset + " in bundle " + bundle);
}

std::string AssetManager::BundlePath(const std::string& name) const { return AppConst::GetAssetPath(name); }

AssetWrap* AssetManager::_GetBundle(const std::string& name) {
    auto it = _assets.find(name);
    return it == _assets.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetManager::DependenciesOf(const std::string& name) {
    if (name == kManifestBundle) return {};
    AssetDependency* resolver = GetAssetDependency();
    return resolver ? resolver->GetAllDependencies(name) : std::vector<std::string>{};
}

AssetDependency* AssetManager::GetAssetDependency() {
    if (assetDependency) return assetDependency.get();
    _UnLoadBundle(kManifestBundle, {});
    // The atlas table is read at each use: the config holder binds it after the first loads.
    AssetDependency::AtlasSource atlases = [this] { return atlasTable_; };
    if (!AssetBundleCore::IsBundleMode()) {
        assetDependency = std::make_unique<AssetDependency>(std::move(atlases));  // reads the file itself
        return assetDependency.get();
    }
    auto manifest = LoadAssetBundle<Engine::AssetBundleManifest>(kManifestKey);
    // A re-entrant call during the manifest's own load may have built it already.
    if (!assetDependency) assetDependency = std::make_unique<AssetDependency>(manifest, std::move(atlases));
    return assetDependency.get();
}

AssetWrap* AssetManager::OpenForLoad(const std::string& key, bool isAtlasRequest, std::string& asset) {
    AssetKeyParts parts = AssetKey::Split(key);
    asset = std::move(parts.asset);
    if (!OpenSync(parts.bundle, isAtlasRequest)) return nullptr;
    return _GetBundle(parts.bundle);
}

bool AssetManager::OpenSync(const std::string& name, bool isAtlasRequest) {
    if (Refuse(name)) return false;
    if (AssetWrap* wrap = _GetBundle(name)) {
        if (!isAtlasRequest) ++wrap->Count;
        return true;
    }
    // An asynchronous open whose file is being read: finish it now instead of opening the
    // file a second time. One still opening its dependencies is overtaken: this load opens the
    // bundle, and the routine finds it open when it gets there.
    auto job = jobs_.find(name);
    if (job != jobs_.end() && job->second->opening) {
        FinishOpen(name);
        AssetWrap* wrap = _GetBundle(name);
        if (wrap && !isAtlasRequest) ++wrap->Count;
        return wrap != nullptr;
    }
    std::vector<std::string> deps = DependenciesOf(name);
    if (AssetWrap* wrap = _GetBundle(name)) {  // the manifest's load may have opened it
        if (!isAtlasRequest) ++wrap->Count;
        return true;
    }
    if (openChain_.size() >= kMaxDependencyDepth) {
        Engine::Log::Error("AssetManager: dependency chain deeper than " +
                           std::to_string(kMaxDependencyDepth) + " levels at " + name);
        return false;
    }
    // A dependency whose open is under way further up this chain depends on this bundle:
    // taking a reference on it would close a circle that no release could undo.
    std::erase_if(deps, [&](const std::string& d) {
        const bool up = d == name || std::find(openChain_.begin(), openChain_.end(), d) != openChain_.end();
        if (up) NoteCycle(name, d);
        return up;
    });
    const std::string path = BundlePath(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Engine::Log::Error("AssetManager: no bundle file for " + name);
        return false;
    }
    auto bundle = Engine::AssetBundle::LoadFromFile(path, Corvane::Util::AB_Offset);
    // A bundle that does not open takes no references on its dependencies.
    if (!bundle) return false;
    AssetWrap* wrap =
        (_assets[name] = std::make_unique<AssetWrap>(std::move(bundle), name, isAtlasRequest ? 0 : 1, deps))
            .get();
    // Each dependency is loaded with its own name as the key, which also asks it for an asset
    // of that name (usually none: not worth a log line). One that does not open holds no
    // reference of this bundle, so it leaves the list the release walks.
    openChain_.push_back(name);
    std::vector<std::string> opened;
    for (const std::string& d : deps)
        if (OpenSync(d, false))
            if (AssetWrap* dep = _GetBundle(d)) {
                dep->LoadAsset(d);
                opened.push_back(d);
            }
    openChain_.pop_back();
    if (_GetBundle(name) == wrap) wrap->Dependencies = std::move(opened);
    return true;
}

void AssetManager::NoteCycle(const std::string& name, const std::string& dep) const {
    Engine::Log::Warning("AssetManager: dependency cycle: " + name + " -> " + dep + " left out");
}

void AssetManager::_UnLoadBundle(const std::string& name, const std::string& dName) {
    (void)dName;
    // Walked with a list of its own, depth first in list order: chains of dependencies come
    // from outside data.
    std::vector<std::string> todo{name};  // releases still to make, the next one last
    while (!todo.empty()) {
        const std::string n = std::move(todo.back());
        todo.pop_back();
        AssetWrap* wrap = _GetBundle(n);
        if (!wrap) continue;
        if (--wrap->Count > 0) continue;
        if (IsLoading(n)) {
            m_AssetBundleUnloadingList.push_back(n);
            continue;
        }
        const std::vector<std::string> deps = Close(n);
        todo.insert(todo.end(), deps.rbegin(), deps.rend());
    }
}

std::vector<std::string> AssetManager::Close(const std::string& name) {
    auto it = _assets.find(name);
    if (it == _assets.end()) return {};
    std::unique_ptr<AssetWrap> wrap = std::move(it->second);
    _assets.erase(it);
    std::vector<std::string> deps = std::move(wrap->Dependencies);
    wrap->Dispose();
    return deps;
}

void AssetManager::TryUnloadAssetBundle() {
    if (m_AssetBundleUnloadingList.empty()) return;
    std::vector<std::string> names = std::move(m_AssetBundleUnloadingList);
    m_AssetBundleUnloadingList.clear();
    for (const std::string& name : names) {
        if (IsLoading(name)) {
            m_AssetBundleUnloadingList.push_back(name);
            continue;
        }
        // The release already came off the count; the unload it put off happens only when
        // nobody took a reference since (the open's own requests and dependents keep theirs).
        AssetWrap* wrap = _GetBundle(name);
        if (wrap && wrap->Count <= 0)
            for (const std::string& d : Close(name)) _UnLoadBundle(d, {});
    }
}

void AssetManager::LoadAssetAsync(const std::string& name, AssetCallback callback) {
    AssetKeyParts parts = AssetKey::Split(name);
    const std::string bundle = parts.bundle;
    if (Refuse(bundle)) return;
    auto pending = m_LoadRequests.find(bundle);
    if (pending != m_LoadRequests.end()) {
        pending->second.push_back({name, std::move(parts.asset), std::move(callback)});
        return;
    }
    m_LoadRequests[bundle].push_back({name, std::move(parts.asset), std::move(callback)});
    if (_GetBundle(bundle)) {
        Serve(bundle, false);
        return;
    }
    if (StartBundle(bundle)) {
        // Ended at once: the file is missing or was refused, or it opened synchronously.
        if (_GetBundle(bundle))
            Serve(bundle, true);
        else
            m_LoadRequests.erase(bundle);
        return;
    }
    assetJobs_[bundle] = AssetJob{};
}

void AssetManager::Serve(const std::string& bundle, bool carry) {
    const uint64_t generation = generation_;
    size_t counted = 0;  // requests whose reference is on the count already
    for (size_t i = 0;; ++i) {
        auto list = m_LoadRequests.find(bundle);
        if (list == m_LoadRequests.end() || i >= list->second.size()) break;
        AssetWrap* wrap = _GetBundle(bundle);
        if (!wrap) {
            // An earlier callback released more than its own reference: the rest start over.
            std::vector<Request> rest(list->second.begin() + long(i), list->second.end());
            m_LoadRequests.erase(list);
            for (Request& r : rest) LoadAssetAsync(r.key, std::move(r.callback));
            return;
        }
        // Every request queued so far is counted before the first callback runs, so a callback
        // that releases its own reference leaves the others' in place. The first takes over the
        // reference of the bundle routine that opened the bundle.
        for (; counted < list->second.size(); ++counted) {
            if (carry)
                carry = false;
            else
                ++wrap->Count;
        }
        Request request = list->second[i];
        std::shared_ptr<Engine::Asset> asset = wrap->LoadAsset(request.asset);
        if (request.callback) request.callback(asset);
        if (generation != generation_) return;  // disposed by the callback
    }
    m_LoadRequests.erase(bundle);
}

bool AssetManager::StartBundle(const std::string& name) {
    if (AssetWrap* wrap = _GetBundle(name)) {
        ++wrap->Count;
        return true;
    }
    auto loading = m_AssetBundleLoadingList.find(name);
    if (loading != m_AssetBundleLoadingList.end()) {
        ++loading->second;
        return false;
    }
    if (Refuse(name)) return true;
    if (startDepth_ >= kMaxDependencyDepth) {
        Engine::Log::Error("AssetManager: dependency chain deeper than " +
                           std::to_string(kMaxDependencyDepth) + " levels at " + name);
        return true;
    }
    m_AssetBundleLoadingList[name] = 1;
    auto job = std::make_unique<BundleJob>();
    job->name = name;
    job->deps = DependenciesOf(name);
    BundleJob& ref = *job;
    jobs_[name] = std::move(job);
    ++startDepth_;
    Advance(ref);
    --startDepth_;
    return !IsLoading(name);
}

bool AssetManager::WaitsFor(const std::string& from, const std::string& target) const {
    std::string at = from;
    for (size_t step = 0; step <= jobs_.size(); ++step) {
        if (at == target) return true;
        auto it = jobs_.find(at);
        if (it == jobs_.end()) return false;
        at = it->second->waitingFor;
        if (at.empty() || !IsLoading(at)) return false;
    }
    return false;
}

bool AssetManager::Advance(BundleJob& job) {
    bool progressed = false;
    if (!job.opening) {
        while (true) {
            if (!job.waitingFor.empty()) {
                if (IsLoading(job.waitingFor)) return progressed;
                // Its routine ended. One that did not open holds no reference of this bundle,
                // so it leaves the list the release walks.
                if (_GetBundle(job.waitingFor))
                    ++job.next;
                else
                    job.deps.erase(job.deps.begin() + long(job.next));
                job.waitingFor.clear();
                progressed = true;
            }
            if (job.next >= job.deps.size()) break;
            const std::string dep = job.deps[job.next];
            progressed = true;
            // Waiting for a routine that waits for this one would never end: that dependency
            // is left out and takes no reference.
            if (WaitsFor(dep, job.name)) {
                NoteCycle(job.name, dep);
                job.deps.erase(job.deps.begin() + long(job.next));
                continue;
            }
            // Marked before its routine starts, so a dependency reaching back here sees it.
            job.waitingFor = dep;
            StartBundle(dep);
        }
        if (_GetBundle(job.name)) {  // a synchronous load overtook this open
            FinishOpen(job.name);
            return true;
        }
        const std::string path = BundlePath(job.name);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            Engine::Log::Error("AssetManager: no bundle file for " + job.name);
            FinishOpen(job.name);
            return true;
        }
        job.request = Engine::AssetBundle::LoadFromFileAsync(path, Corvane::Util::AB_Offset);
        job.opening = true;
        return true;
    }
    if (!job.request->isDone()) return progressed;
    FinishOpen(job.name);
    return true;
}

void AssetManager::FinishOpen(const std::string& name) {
    auto it = jobs_.find(name);
    if (it == jobs_.end()) return;
    std::unique_ptr<BundleJob> job = std::move(it->second);
    jobs_.erase(it);
    const int32_t count = m_AssetBundleLoadingList[name];
    m_AssetBundleLoadingList.erase(name);
    std::shared_ptr<Engine::AssetBundle> bundle = job->request ? job->request->assetBundle() : nullptr;
    const size_t depsTaken = job->next;
    if (AssetWrap* existing = _GetBundle(name)) {
        // Opened meanwhile by a synchronous load, whose record holds one reference on each
        // dependency already: this routine's references on them go back.
        existing->Count += count;
        for (size_t i = 0; i < depsTaken; ++i) _UnLoadBundle(job->deps[i], {});
        return;
    }
    if (!bundle) {
        // The open failed: the references taken on its dependencies go back.
        for (size_t i = 0; i < depsTaken; ++i) _UnLoadBundle(job->deps[i], {});
        return;
    }
    _assets[name] = std::make_unique<AssetWrap>(std::move(bundle), name, count, std::move(job->deps));
}

void AssetManager::Update() {
    TryUnloadAssetBundle();
    // Each pass advances every routine; one whose dependency ended goes on in the same frame.
    for (int pass = 0; pass < 64; ++pass) {
        bool progressed = false;
        std::vector<std::string> names;
        for (const auto& [name, job] : jobs_) names.push_back(name);
        for (const std::string& name : names) {
            auto it = jobs_.find(name);
            if (it != jobs_.end() && Advance(*it->second)) progressed = true;
        }
        std::vector<std::string> waiting;
        for (const auto& [name, job] : assetJobs_)
            if (!IsLoading(name)) waiting.push_back(name);
        for (const std::string& name : waiting) {
            const bool carry = assetJobs_[name].carry;
            assetJobs_.erase(name);
            progressed = true;
            if (_GetBundle(name))
                Serve(name, carry);
            else
                m_LoadRequests.erase(name);  // the open failed: nobody is called back
        }
        if (!progressed) break;
    }
}

void AssetManager::Dispose(bool disposing) {
    generation_ = NextGeneration();
    for (auto& [name, job] : jobs_)
        if (job->request)
            if (auto bundle = job->request->assetBundle()) bundle->Unload(true);
    jobs_.clear();
    assetJobs_.clear();
    AssetSingleton<AssetManager>::Dispose(disposing);
    if (assetDependency) assetDependency->Dispose();
    assetDependency.reset();
    std::map<std::string, std::unique_ptr<AssetWrap>> open = std::move(_assets);
    _assets.clear();
    for (auto& [name, wrap] : open) wrap->Dispose();
    m_LoadRequests.clear();
    m_AssetBundleLoadingList.clear();
    m_AssetBundleUnloadingList.clear();
}

}  // namespace Asset

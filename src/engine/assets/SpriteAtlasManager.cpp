/*
 * Keeps the atlas request's subscribers and a map from tag to bound atlas in one static state.
 * RequestIfUnbound checks Bound and raises Request only on a miss; a handler answers through the
 * bind callback, and later Bound calls see the result.
 */
#include "engine/assets/SpriteAtlasManager.h"

#include <map>
#include <utility>
#include <vector>

namespace Engine {

namespace {

struct State {
    int nextToken = 1;
    std::vector<std::pair<int, SpriteAtlasManager::Handler>> handlers;
    // Weak, so a binding does not keep its atlas alive; whoever loaded it must hold it.
    std::map<std::string, std::weak_ptr<SpriteAtlas>> bound;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

int SpriteAtlasManager::Subscribe(Handler handler) {
    const int token = state().nextToken++;
    state().handlers.emplace_back(token, std::move(handler));
    return token;
}

void SpriteAtlasManager::Unsubscribe(int token) {
    auto& hs = state().handlers;
    for (auto it = hs.begin(); it != hs.end(); ++it)
        if (it->first == token) {
            hs.erase(it);
            return;
        }
}

void SpriteAtlasManager::Request(const std::string& tag) {
    // A copy: a handler may subscribe or unsubscribe while it runs.
    const auto handlers = state().handlers;
    for (const auto& [token, handler] : handlers) {
        // The tag is captured by copy, so bind may be called after Request has returned. A null or
        // unloaded atlas leaves the existing binding alone.
        handler(tag, [tag](std::shared_ptr<SpriteAtlas> atlas) {
            if (atlas && atlas->alive()) state().bound[tag] = atlas;
        });
    }
}

std::shared_ptr<SpriteAtlas> SpriteAtlasManager::Bound(const std::string& tag) {
    auto it = state().bound.find(tag);
    if (it == state().bound.end()) return nullptr;
    auto atlas = it->second.lock();
    return atlas && atlas->alive() ? atlas : nullptr;
}

void SpriteAtlasManager::RequestIfUnbound(const std::string& tag) {
    if (!tag.empty() && !Bound(tag)) Request(tag);
}

void SpriteAtlasManager::Reset() { state() = State{}; }

}  // namespace Engine

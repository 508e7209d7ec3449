#pragma once
// Late binding of sprite atlases. A sprite packed with an atlas tag does not carry its atlas:
// when such a sprite is loaded and no live atlas is bound to the tag, the engine raises the atlas
// request; a subscriber loads the atlas and hands it to the callback, which binds it.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/SpriteAtlas.h"

namespace Engine {

class SpriteAtlasManager {
public:
    using Bind = std::function<void(std::shared_ptr<SpriteAtlas>)>;
    using Handler = std::function<void(const std::string& tag, const Bind& bind)>;

    // Subscribes to the atlas request; answers a token for Unsubscribe (never 0).
    static int Subscribe(Handler handler);
    static void Unsubscribe(int token);
    // Raises the request for `tag` to every subscriber, in subscription order.
    static void Request(const std::string& tag);
    // The live atlas bound to `tag`, or null.
    static std::shared_ptr<SpriteAtlas> Bound(const std::string& tag);
    // Raises the request when `tag` is not empty and has no live atlas bound.
    static void RequestIfUnbound(const std::string& tag);
    // Forgets every subscriber and binding (a fresh engine world).
    static void Reset();
};

}  // namespace Engine

/*
 * Awake caches handles to the object's parts, and Start relies on the image handle to launch one
 * endless fade tween.
 */
#include "ui/widgets/ImageColorFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"

namespace Corvane {

void ImageColorFade::Awake() {
    obj = Engine::Handle<Engine::GameObject>(gameObject());
    trans = Engine::Handle<Engine::Transform>(transform());
    target = Engine::Handle<Engine::Image>(gameObject()->GetComponent<Engine::Image>());
}

void ImageColorFade::Start() {
    Engine::Image* image = target.Get();
    if (!image) {
        Engine::Log::Error("ImageColorFade on " + gameObject()->name() + ": no image to fade");
        return;
    }
    // One call is enough: -1 loops without end, and Yoyo plays every second pass backwards,
    // returning to the starting alpha.
    Engine::DOFade(image, 0, 1).SetLoops(-1, Engine::LoopType::Yoyo);
}

}  // namespace Corvane

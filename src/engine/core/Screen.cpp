/*
 * Reads and writes the screen values kept in the current world's platform state; without a world
 * the setters drop their value, the sizes read 0 and the sleep timeout reads SystemSetting.
 */
#include "engine/core/Screen.h"

#include "engine/core/World.h"

namespace Engine {

namespace {
PlatformState* State() {
    World* w = World::Current();
    return w ? &w->platform() : nullptr;
}
}  // namespace

int Screen::sleepTimeout() { return State() ? State()->sleepTimeout : SleepTimeout::SystemSetting; }
void Screen::SetSleepTimeout(int timeout) {
    if (PlatformState* s = State()) s->sleepTimeout = timeout;
}
int Screen::width() { return State() ? State()->screenWidth : 0; }
int Screen::height() { return State() ? State()->screenHeight : 0; }
void Screen::SetResolution(int width, int height) {
    if (PlatformState* s = State()) {
        s->screenWidth = width;
        s->screenHeight = height;
    }
}

}  // namespace Engine

#pragma once
// Frame time of the current world, advanced only by World::Tick: tests step it with a fixed dt.
// Values are 0 when no world exists.
#include <cstdint>

namespace Engine {

struct TimeState {
    float deltaTime = 0;          // scaled seconds of this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // seconds handed to Tick
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;          // sum of scaled frame times
    double unscaledTime = 0;  // sum of unscaled frame times
    double fixedTime = 0;
    int frameCount = 0;  // frames begun; 1 during the first Tick
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();  // the unscaled time: the engine clock, never the wall clock
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // values <= 0 are refused with an error line
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are refused with an error line
    static int frameCount();
};

}  // namespace Engine

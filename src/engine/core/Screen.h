#pragma once
// Screen settings the system sets or reads; headless, so they are only recorded.
namespace Engine {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
    static int width();
    static int height();
    static void SetResolution(int width, int height);
};

}  // namespace Engine

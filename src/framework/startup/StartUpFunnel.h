#pragma once
// The start-up's account of itself: one line per step as the chain passes it (settings, scene
// states, the server record, the managers, the config tables, the hand-over to the scripts), the
// progress of the config load, and the reason when a step stops the chain. The client program
// prints it; tests read it. Main thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane {

class StartUpFunnel {
public:
    using StepSink = std::function<void(std::string_view step, std::string_view detail)>;
    using ProgressSink = std::function<void(int done, int total, std::string_view item)>;

    static void Step(std::string_view step, std::string_view detail = {});
    static void Progress(int done, int total, std::string_view item);
    // Stops the chain: the reason is kept (the first one wins) and reported as a step "stopped".
    static void Stop(std::string_view reason);

    static bool Stopped() { return !StopReason().empty(); }
    static const std::string& StopReason();
    // Every step so far as "step: detail", in order.
    static const std::vector<std::string>& Steps();

    static void SetSinks(StepSink steps, ProgressSink progress);
    // Forgets steps, reason and sinks (a new run, tests).
    static void Reset();
};

}  // namespace Corvane

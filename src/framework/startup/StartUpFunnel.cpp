/*
 * Keeps one process-wide record of the start-up and passes each event on to optional sinks. Steps
 * are stored as well as forwarded, while progress is only forwarded, so it is lost when no sink is
 * set.
 */
#include "framework/startup/StartUpFunnel.h"

namespace Corvane {

namespace {

struct Funnel {
    std::vector<std::string> steps;
    std::string reason;
    StartUpFunnel::StepSink stepSink;
    StartUpFunnel::ProgressSink progressSink;
};

Funnel& State() {
    static Funnel funnel;
    return funnel;
}

}  // namespace

void StartUpFunnel::Step(std::string_view step, std::string_view detail) {
    std::string line(step);
    if (!detail.empty()) line.append(": ").append(detail);
    // Stored before the sink runs, so a sink that reads Steps already finds this line.
    State().steps.push_back(std::move(line));
    if (State().stepSink) State().stepSink(step, detail);
}

void StartUpFunnel::Progress(int done, int total, std::string_view item) {
    if (State().progressSink) State().progressSink(done, total, item);
}

void StartUpFunnel::Stop(std::string_view reason) {
    if (!State().reason.empty()) return;
    // Set before the step is reported, so a step sink that asks Stopped gets true.
    State().reason = std::string(reason);
    Step("stopped", reason);
}

const std::string& StartUpFunnel::StopReason() { return State().reason; }
const std::vector<std::string>& StartUpFunnel::Steps() { return State().steps; }

void StartUpFunnel::SetSinks(StepSink steps, ProgressSink progress) {
    State().stepSink = std::move(steps);
    State().progressSink = std::move(progress);
}

void StartUpFunnel::Reset() { State() = Funnel{}; }

}  // namespace Corvane

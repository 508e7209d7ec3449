#pragma once
// The names of the animations every role model has.
namespace Corvane {

struct ComAnimName {
    static constexpr const char* Idle = "Idle";
    static constexpr const char* Move = "Move";
    static constexpr const char* Falldown = "Falldown";
    static constexpr const char* Getup = "Getup";
    static constexpr const char* Attacked = "Attacked";
    static constexpr const char* Admission = "Admission";
};

}  // namespace Corvane

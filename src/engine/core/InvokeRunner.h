#pragma once
// Repeated timed calls on a behaviour: a first call after `time` seconds, then one every
// `repeatRate` seconds, on the world's scaled frame time. The clock of an entry stands still while
// its behaviour is not active and enabled (no calls then), and a long frame makes at most one
// call (no catch-up). Entries end with their behaviour. Main thread only; run by the world right
// after the routines that wait a frame or a time.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

namespace Engine {

class InvokeRunner {
public:
    // A repeatRate of 0 or less calls once. Non-finite or negative times are refused with an error
    // line (answer 0). Answers the entry's id.
    uint64_t Add(ComponentId owner, std::function<void()> call, float time, float repeatRate);
    void Cancel(uint64_t id);
    void CancelAll(ComponentId owner);
    bool IsInvoking(ComponentId owner) const;
    size_t count() const;

    // The frame phase: advances every entry by the scaled frame time and calls the due ones.
    void Run(float deltaTime);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        uint64_t id = 0;
        ComponentId owner{};
        std::function<void()> call;
        float remaining = 0;
        float repeatRate = 0;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace Engine

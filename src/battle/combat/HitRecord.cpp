/*
 * Stamps each new record with a replaceable clock shared by all records, falling back to
 * Util::GetTime when none is set; SetClock returns the previous clock for restoring.
 */
#include "battle/combat/HitRecord.h"

#include <utility>

#include "framework/core/Util.h"

namespace Corvane {

namespace {
HitRecord::Clock& RecordClock() {
    static HitRecord::Clock clock;
    return clock;
}
}  // namespace

HitRecord::HitRecord() {
    const Clock& clock = RecordClock();
    id = clock ? clock() : Util::GetTime();
}

HitRecord::HitRecord(bool /*state*/) : HitRecord() {}

HitRecord::Clock HitRecord::SetClock(Clock clock) { return std::exchange(RecordClock(), std::move(clock)); }

}  // namespace Corvane

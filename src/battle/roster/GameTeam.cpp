/*
 * Keeps one unowned, process-wide pointer that Bind replaces and Get returns.
 */
#include "battle/roster/GameTeam.h"

namespace Corvane {

namespace {
Team* boundTeam = nullptr;
}  // namespace

Team* GameTeam::Get() { return boundTeam; }
void GameTeam::Bind(Team* team) { boundTeam = team; }

}  // namespace Corvane

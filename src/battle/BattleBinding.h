#pragma once
// The battle's one binding to the rest of the client, called once by the start-up before the
// config tables load (calling it again is harmless): GameCtrl::Create builds real battles, and
// the attribute table hands its combat-power weights to the attribute arithmetic after every
// load (tables already loaded are copied at once), so a role's combat power counts.
namespace Corvane::BattleBinding {

void Bind();

}  // namespace Corvane::BattleBinding

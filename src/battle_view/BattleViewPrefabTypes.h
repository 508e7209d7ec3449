#pragma once
// Every component type the battle's effect, model and map prefabs may name, registered in one
// call for the start-up binding: the engine's UI, render, skeletal-animation, physics and audio
// types and this library's own.
namespace Corvane {

class BattleViewPrefabTypes {
public:
    // Once at start-up; a second call changes nothing.
    static void Register();
};

}  // namespace Corvane

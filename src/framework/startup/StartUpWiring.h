#pragma once
// The bindings the libraries give the start-up: each library that needs a part built after it
// (or the start-up itself) declares a binding point, and this is the one place that binds them
// before "StartUp" runs. Safe to run again: every binding replaces its earlier one.
namespace Corvane {

class StartUpWiring {
public:
    // The Lua host's, sound, download queue, game and pre-download managers and the script
    // facade's members the host binds; the game start's singletons (unless bound already); the
    // battle's rules controllers and attribute weights; then every binding added below, in order.
    static void BindAll();
    // Libraries built after the start-up (the network manager's) cannot be named here: the
    // program adds their binding once before the first start, and every BindAll runs it again.
    // Adding the same binding twice keeps one.
    static void AddBinding(void (*bind)());
    // The pool's view of the scene states (run once the pool's manager exists).
    static void BindPool();
};

}  // namespace Corvane

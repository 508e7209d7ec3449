#pragma once
// Base of the component managers: one instance of T per run, created on first use under the
// hidden persistent object "Singleton" (one child per type), or adopted when a component T
// already exists (the facade adds TimerManager to "GameManager" itself). Once the instance is
// destroyed, Instance() answers null for the rest of the run and never creates another.
// Main thread only.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "framework/core/SingletonState.h"
#include "framework/core/TransformEx.h"

namespace Corvane {

// The full name of a type as the system writes it ("Corvane.TimerManager").
template <class T>
std::string SingletonTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
        name.replace(at, 2, ".");
    return name;
}

template <class T>
class Singleton : public Engine::MonoBehaviour {
public:
    // Null once the singleton was destroyed; otherwise the instance, created on first use.
    static T* Instance() {
        State& s = GetState();
        if (s.destroyed) return nullptr;
        if (T* live = s.instance.Get()) return live;
        if (s.instance.id()) {
            // Gone without its destroy hook having run (it was never woken): still destroyed.
            s.destroyed = true;
            return nullptr;
        }
        return Create();
    }
    static void SetInstance(T* value) { GetState().instance = Engine::Handle<T>(value); }
    // Creates the instance now when none is stored.
    static void Register() {
        if (!GetState().instance.Get()) Instance();
    }

    // Calls Dispose(true); the singleton stays registered and usable.
    virtual void Dispose() { Dispose(true); }
    // Marks the type destroyed. An override must call this one.
    void OnDestroy() override { GetState().destroyed = true; }
    // Runs on the instance right after it was created or adopted.
    virtual void Initialise() {}

protected:
    // Derived managers release their state in their override.
    virtual void Dispose(bool /*disposing*/) {
        if (!disposedValue) disposedValue = true;
    }
    bool disposedValue = false;

private:
    struct State {
        Engine::Handle<T> instance;
        bool destroyed = false;
    };
    static State& GetState() {
        static State state = [] {
            SingletonState::Track([] { GetState() = State{}; });
            return State{};
        }();
        return state;
    }

    static T* Create() {
        std::vector<T*> existing = Engine::Object::FindObjectsOfType<T>();
        T* instance = nullptr;
        if (!existing.empty()) {
            if (existing.size() > 1) Engine::Log::Error("Singleton error.multi-object");
            instance = existing.front();
        } else {
            Engine::GameObject* holder = TransformEx::FindRoot("Singleton");
            if (holder == nullptr) {
                holder = Engine::GameObject::Create("Singleton");
                TransformEx::Reset(holder);
                Engine::Object::DontDestroyOnLoad(holder);
            }
            Engine::GameObject* child =
                Engine::GameObject::Create(SingletonTypeName<T>(), holder->transform());
            Engine::Object::DontDestroyOnLoad(child);
            TransformEx::Reset(child);
            instance = child->AddComponent<T>();
            if (instance == nullptr) return nullptr;
        }
        // Stored before Initialise, so that an Initialise reaching Instance() finds this one
        // instead of creating another.
        GetState().instance = Engine::Handle<T>(instance);
        instance->Initialise();
        return GetState().instance.Get();
    }
};

}  // namespace Corvane

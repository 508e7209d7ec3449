#pragma once
#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/facade/Controller.h"

namespace Corvane {

// The switchboard of the framework: a registry of long-lived managers by name (components of the
// persistent object "GameManager") and the controller of named commands. Main thread only, apart
// from the controller, which has its own lock.
class Facade {
public:
    virtual ~Facade() = default;

    // Creates the controller when none is held.
    virtual void InitFramework();
    virtual void RegisterCommand(const std::string& commandName, CommandFactory command);
    virtual void RemoveCommand(const std::string& commandName);
    virtual bool HasCommand(const std::string& commandName);
    template <class T>
    void RegisterCommand(const std::string& commandName) {
        RegisterCommand(commandName, [] { return std::make_unique<T>(); });
    }
    void RegisterMultiCommand(const CommandFactory& command, const std::vector<std::string>& names);
    void RemoveMultiCommand(const std::vector<std::string>& names);
    // Wraps name and body in a new message and hands it to the controller; a failure raised by the
    // command reaches the caller.
    void SendMessageCommand(std::string message, std::any body = {});

    // The object "GameManager": the stored one, else the root object of that name, else a new one.
    static Engine::GameObject* AppGameManager();

    // Adds a component T to AppGameManager and registers it under `typeName`; returns null. When the
    // name is registered already, adds nothing and returns that object as T (null once it was
    // destroyed); an object of another type is an error (std::logic_error).
    template <class T>
    T* AddManager(std::string_view typeName);
    // Registers `obj` unless the name is taken.
    void AddManager(std::string_view typeName, Engine::Component* obj);
    // The registered object as T; null when the name is not registered or the object is gone; an
    // object of another type is an error (std::logic_error).
    template <class T>
    T* GetManager(std::string_view typeName) const;
    // Destroys the registered component (at the end of the frame) and unregisters the name at once.
    void RemoveManager(std::string_view typeName);
    bool HasManager(std::string_view typeName) const;

    // Forgets every registration and the stored "GameManager" object (for a fresh world).
    static void ResetRegistry();

protected:
    IController* m_controller = nullptr;

private:
    static Engine::Component* Registered(std::string_view typeName, bool& found);
    static void Register(std::string_view typeName, Engine::Component* obj);
    [[noreturn]] static void WrongType(std::string_view typeName);

    static inline Engine::Handle<Engine::GameObject> m_GameManager;
    static inline std::map<std::string, Engine::Handle<Engine::Component>, std::less<>> m_Managers;
};

template <class T>
T* Facade::AddManager(std::string_view typeName) {
    bool found = false;
    Engine::Component* existing = Registered(typeName, found);
    if (found) {
        if (existing == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(existing);
        if (typed == nullptr) WrongType(typeName);
        return typed;
    }
    Engine::GameObject* host = AppGameManager();
    if (host == nullptr) return nullptr;
    T* added = host->AddComponent<T>();
    Register(typeName, added);
    return nullptr;
}

template <class T>
T* Facade::GetManager(std::string_view typeName) const {
    bool found = false;
    Engine::Component* existing = Registered(typeName, found);
    if (existing == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(existing);
    if (typed == nullptr) WrongType(typeName);
    return typed;
}

}  // namespace Corvane

/*
 * Holds the registry of managers and forwards command calls to the controller. InitFramework must
 * run before any command call, since m_controller is null until then. The registry and the
 * "GameManager" handle are static, so all facades share them, and they work without InitFramework.
 */
#include "framework/facade/Facade.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/facade/Message.h"

namespace Corvane {

void Facade::InitFramework() {
    if (m_controller == nullptr) m_controller = &Controller::Instance();
}

void Facade::RegisterCommand(const std::string& commandName, CommandFactory command) {
    m_controller->RegisterCommand(commandName, std::move(command));
}

void Facade::RemoveCommand(const std::string& commandName) { m_controller->RemoveCommand(commandName); }

bool Facade::HasCommand(const std::string& commandName) { return m_controller->HasCommand(commandName); }

void Facade::RegisterMultiCommand(const CommandFactory& command, const std::vector<std::string>& names) {
    // Goes through the virtual RegisterCommand, so an override sees each name; every name gets its
    // own copy of the factory.
    for (const auto& name : names) RegisterCommand(name, command);
}

void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
    for (const auto& name : names) RemoveCommand(name);
}

// The message lives on this stack frame, so a receiver must not keep a reference to it after
// returning.
void Facade::SendMessageCommand(std::string message, std::any body) {
    Message m(std::move(message), std::move(body));
    m_controller->ExecuteCommand(m);
}

Engine::GameObject* Facade::AppGameManager() {
    if (Engine::GameObject* stored = m_GameManager.Get()) return stored;
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        Engine::Log::Error("Facade: no world for the object \"GameManager\"");
        return nullptr;
    }
    Engine::GameObject* found = nullptr;
    for (Engine::GameObject* root : world->rootObjects()) {
        // A root already marked for destruction can still be listed; taking it would lose the
        // managers added to it.
        if (!root->isDestroyed() && root->name() == "GameManager") {
            found = root;
            break;
        }
    }
    if (found == nullptr) found = Engine::GameObject::Create("GameManager");
    m_GameManager = Engine::Handle<Engine::GameObject>(found);
    return found;
}

void Facade::AddManager(std::string_view typeName, Engine::Component* obj) {
    bool found = false;
    Registered(typeName, found);
    // A name whose component is gone still counts as taken, so it must go through RemoveManager
    // before another object can be registered under it.
    if (!found) Register(typeName, obj);
}

void Facade::RemoveManager(std::string_view typeName) {
    auto it = m_Managers.find(typeName);
    if (it == m_Managers.end()) return;
    // When the component is already gone there is nothing to destroy, but the name is still erased
    // below.
    if (Engine::Component* component = it->second.Get()) Engine::Object::Destroy(component);
    m_Managers.erase(it);
}

bool Facade::HasManager(std::string_view typeName) const {
    return m_Managers.find(typeName) != m_Managers.end();
}

void Facade::ResetRegistry() {
    m_Managers.clear();
    m_GameManager.Reset();
}

Engine::Component* Facade::Registered(std::string_view typeName, bool& found) {
    auto it = m_Managers.find(typeName);
    found = it != m_Managers.end();
    // Null has two meanings here, which found tells apart: no such name, or a registered object
    // that no longer exists.
    return found ? it->second.Get() : nullptr;
}

void Facade::Register(std::string_view typeName, Engine::Component* obj) {
    m_Managers.insert_or_assign(std::string(typeName), Engine::Handle<Engine::Component>(obj));
}

void Facade::WrongType(std::string_view typeName) {
    throw std::logic_error("manager \"" + std::string(typeName) + "\" is registered with another type");
}

}  // namespace Corvane

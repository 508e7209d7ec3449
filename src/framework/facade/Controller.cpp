/*
 * Routes a message by name, to a registered command or else to the views that list the name.
 * ExecuteCommand copies what it needs under m_syncRoot and calls out after releasing it, so a
 * command or view can register, remove or send again without deadlocking on the non-recursive
 * mutex. Because the copied view list can go stale during the dispatch, Listening checks each
 * entry again before its call.
 */
#include "framework/facade/Controller.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Corvane {

Controller& Controller::Instance() {
    Controller* instance = m_instance.load(std::memory_order_acquire);
    if (instance == nullptr) {
        std::lock_guard lock(m_staticSyncRoot);
        // A second look under the lock: another thread may have created the instance since the
        // first load. The release store pairs with the acquire load above, so whoever sees the
        // pointer sees a fully built object.
        instance = m_instance.load(std::memory_order_relaxed);
        if (instance == nullptr) {
            instance = new Controller();
            m_instance.store(instance, std::memory_order_release);
        }
    }
    return *instance;
}

void Controller::InitializeController() {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.clear();
    m_viewCmdMap.clear();
}

void Controller::ExecuteCommand(IMessage& message) {
    CommandFactory factory;
    std::vector<std::pair<IView*, uint64_t>> views;
    {
        std::lock_guard lock(m_syncRoot);
        auto it = m_commandMap.find(message.Name());
        if (it != m_commandMap.end()) {
            // A command takes the name for itself: views listening to it hear nothing while it is
            // registered. The copied factory stays usable if the command unregisters its own name.
            factory = it->second;
        } else {
            for (const ViewEntry& entry : m_viewCmdMap) {
                if (std::find(entry.names.begin(), entry.names.end(), message.Name()) != entry.names.end())
                    views.emplace_back(entry.view, entry.serial);
            }
        }
    }
    if (factory) {
        // A factory that returns null ends the dispatch too; the views are not tried.
        if (std::unique_ptr<ICommand> command = factory()) command->Execute(message);
        return;
    }
    // An earlier view may forget or destroy a later one: each is checked just before its call.
    for (const auto& [view, serial] : views) {
        if (Listening(view, serial)) view->OnMessage(message);
    }
}

bool Controller::Listening(IView* view, uint64_t serial) const {
    {
        std::lock_guard lock(m_syncRoot);
        const bool known = std::any_of(m_viewCmdMap.begin(), m_viewCmdMap.end(), [&](const ViewEntry& e) {
            // The address alone could match a newcomer: if the view with serial 3 is removed and
            // another registers at the same address as 4, the collected pair no longer matches.
            return e.view == view && e.serial == serial;
        });
        if (!known) return false;
    }
    // Still registered, so still alive: a view component forgets itself when it is destroyed.
    const auto* component = dynamic_cast<const Engine::Component*>(view);
    // A view that is no component has no destroyed mark, so its registration alone decides.
    if (component == nullptr) return true;
    if (component->isDestroyed()) return false;
    // Destroying an object destroys its subtree: an ancestor marked for destruction counts too.
    const Engine::GameObject* object = component->gameObject();
    for (const Engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject()->isDestroyed()) return false;
    }
    return true;
}

void Controller::RegisterCommand(const std::string& name, CommandFactory command) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap[name] = std::move(command);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& names) {
    if (view == nullptr) return;
    std::lock_guard lock(m_syncRoot);
    for (ViewEntry& entry : m_viewCmdMap) {
        if (entry.view != view) continue;
        for (const auto& name : names) {
            if (std::find(entry.names.begin(), entry.names.end(), name) == entry.names.end())
                entry.names.push_back(name);
        }
        // Each view has one entry, so registering again adds only the missing names and keeps its
        // serial and its place in the call order.
        return;
    }
    m_viewCmdMap.push_back(ViewEntry{view, ++m_lastViewSerial, names});
}

bool Controller::HasCommand(const std::string& name) const {
    std::lock_guard lock(m_syncRoot);
    return m_commandMap.count(name) != 0;
}

void Controller::RemoveCommand(const std::string& name) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.erase(name);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& names) {
    std::lock_guard lock(m_syncRoot);
    for (ViewEntry& entry : m_viewCmdMap) {
        if (entry.view != view) continue;
        // The entry stays even with no names left; only RemoveView drops it.
        for (const auto& name : names) std::erase(entry.names, name);
    }
}

}  // namespace Corvane

namespace Corvane {

void Controller::RemoveView(IView* view) {
    std::lock_guard lock(m_syncRoot);
    std::erase_if(m_viewCmdMap, [view](const ViewEntry& entry) { return entry.view == view; });
}

}  // namespace Corvane

#include "framework/facade/Controller.h"

#include <algorithm>

namespace Corvane {

Controller& Controller::Instance() {
    Controller* instance = m_instance.load(std::memory_order_acquire);
    if (instance == nullptr) {
        std::lock_guard lock(m_staticSyncRoot);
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
    std::vector<IView*> views;
    {
        std::lock_guard lock(m_syncRoot);
        auto it = m_commandMap.find(message.Name());
        if (it != m_commandMap.end()) {
            factory = it->second;
        } else {
            for (const auto& [view, names] : m_viewCmdMap) {
                if (std::find(names.begin(), names.end(), message.Name()) != names.end())
                    views.push_back(view);
            }
        }
    }
    if (factory) {
        if (std::unique_ptr<ICommand> command = factory()) command->Execute(message);
        return;
    }
    for (IView* view : views) view->OnMessage(message);
}

void Controller::RegisterCommand(const std::string& name, CommandFactory command) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap[name] = std::move(command);
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& names) {
    if (view == nullptr) return;
    std::lock_guard lock(m_syncRoot);
    for (auto& [known, list] : m_viewCmdMap) {
        if (known != view) continue;
        for (const auto& name : names) {
            if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        return;
    }
    m_viewCmdMap.emplace_back(view, names);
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
    for (auto& [known, list] : m_viewCmdMap) {
        if (known != view) continue;
        for (const auto& name : names) list.erase(std::remove(list.begin(), list.end(), name), list.end());
    }
}

}  // namespace Corvane

namespace Corvane {

void Controller::RemoveView(IView* view) {
    std::lock_guard lock(m_syncRoot);
    std::erase_if(m_viewCmdMap, [view](const auto& entry) { return entry.first == view; });
}

}  // namespace Corvane

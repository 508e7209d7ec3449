#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/facade/Interfaces.h"

namespace Corvane {

// Makes a fresh command object; each message gets its own.
using CommandFactory = std::function<std::unique_ptr<ICommand>()>;

class IController {
public:
    virtual ~IController() = default;
    virtual void RegisterCommand(const std::string& name, CommandFactory command) = 0;
    virtual void RegisterViewCommand(IView* view, const std::vector<std::string>& names) = 0;
    virtual void ExecuteCommand(IMessage& message) = 0;
    virtual void RemoveCommand(const std::string& name) = 0;
    virtual void RemoveViewCommand(IView* view, const std::vector<std::string>& names) = 0;
    virtual bool HasCommand(const std::string& name) const = 0;
};

// Maps command names to command classes and views to the names they listen to. Both maps are
// guarded by one lock; commands and views run after it is released, on the sender's thread.
// A message goes to the views that listened when it was sent, less those forgotten or destroyed
// (a view component marked for destruction) by an earlier view of the same dispatch.
class Controller : public IController {
public:
    static Controller& Instance();

    virtual void InitializeController();
    void ExecuteCommand(IMessage& message) override;
    // A later registration under the same name replaces the earlier one.
    void RegisterCommand(const std::string& name, CommandFactory command) override;
    template <class T>
    void RegisterCommand(const std::string& name) {
        RegisterCommand(name, [] { return std::make_unique<T>(); });
    }
    void RegisterViewCommand(IView* view, const std::vector<std::string>& names) override;
    bool HasCommand(const std::string& name) const override;
    void RemoveCommand(const std::string& name) override;
    void RemoveViewCommand(IView* view, const std::vector<std::string>& names) override;
    // Forgets a view entirely (a view component being destroyed), so no message reaches it after.
    void RemoveView(IView* view);

protected:
    Controller() { InitializeController(); }

private:
    static inline std::atomic<Controller*> m_instance{nullptr};  // lives for the whole run
    static inline std::mutex m_staticSyncRoot;

    struct ViewEntry {
        IView* view;
        uint64_t serial;  // tells a forgotten view from a new one at the same address
        std::vector<std::string> names;
    };
    bool Listening(IView* view, uint64_t serial) const;

    std::map<std::string, CommandFactory> m_commandMap;
    // Views in the order they were first seen, each with the names it listens to.
    std::vector<ViewEntry> m_viewCmdMap;
    uint64_t m_lastViewSerial = 0;
    mutable std::mutex m_syncRoot;
};

}  // namespace Corvane

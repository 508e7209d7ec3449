#pragma once
// The contracts of the framework's named commands and views.
#include <any>
#include <string>
#include <vector>

namespace Corvane {

class IMessage {
public:
    virtual ~IMessage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::any& Body() const = 0;
    virtual void SetBody(std::any body) = 0;
    virtual const std::string* Type() const = 0;  // null when the message has no type
    virtual void SetType(std::string type) = 0;
    virtual std::string ToString() const = 0;
};

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(IMessage& message) = 0;
};

class IView {
public:
    virtual ~IView() = default;
    virtual void OnMessage(IMessage& message) = 0;
};

class IManager {
public:
    virtual ~IManager() = default;
};

}  // namespace Corvane

#pragma once
// Base of the small logic modules: three hooks, in this order.
namespace Corvane {

class LogicBase {
public:
    virtual ~LogicBase() = default;
    virtual void Register() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Corvane

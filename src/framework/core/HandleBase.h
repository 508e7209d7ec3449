#pragma once
// Base of a handler with registration, per-frame and release steps, each empty here.
namespace Corvane {

class HandleBase {
public:
    virtual ~HandleBase() = default;
    virtual void Register() {}
    virtual void Update() {}
    virtual void Dispose() {}

protected:
    HandleBase() = default;  // only derived handlers exist
};

}  // namespace Corvane

#pragma once
// Base of the plain (non-component) managers: one instance of T for the run, built with its
// parameterless constructor on first use. Main thread only.
#include <memory>

namespace Corvane {

template <class T>
class MSingleton {
public:
    virtual ~MSingleton() = default;

    static T* Instance() {
        std::unique_ptr<T>& slot = Slot();
        if (!slot) {
            slot = std::make_unique<T>();
            slot->Initialise();
        }
        return slot.get();
    }
    static void Register() { Instance(); }
    virtual void Initialise() {}

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};

}  // namespace Corvane

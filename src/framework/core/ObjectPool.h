#pragma once
// A stack of idle objects handed out and taken back, with an action run on each hand-out and
// each return. The pool never creates objects: whoever fills it sets `countAll`.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Corvane {

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    ObjectPool(Action actionOnGet, Action actionOnRelease)
        : onGet(std::move(actionOnGet)), onRelease(std::move(actionOnRelease)) {}

    int countAll = 0;
    int countActive() const { return countAll - countInactive(); }
    int countInactive() const { return int(stack.size()); }

    // The object released last, after the get action ran on it. An empty pool has nothing to
    // hand out: that is logged and answers nothing.
    std::optional<T> Get() {
        if (stack.empty()) {
            Engine::Log::Error("ObjectPool: Get on an empty pool");
            return std::nullopt;
        }
        T element = std::move(stack.back());
        stack.pop_back();
        if (onGet) onGet(element);
        return element;
    }

    // Runs the release action and keeps the object. Releasing the object that is already on
    // top of the stack is logged; it is still kept.
    void Release(T element) {
        if (!stack.empty() && stack.back() == element)
            Engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
        if (onRelease) onRelease(element);
        stack.push_back(std::move(element));
    }

private:
    std::vector<T> stack;
    Action onGet;
    Action onRelease;
};

}  // namespace Corvane

#pragma once
// A plain object with an id, an empty kind of it, and a component that sets the id through a
// checked downcast: on its first frame it makes an Ai with id 999 and hands it to Set, which
// makes it 888.
#include <memory>
#include <stdexcept>

#include "engine/core/MonoBehaviour.h"

namespace Corvane {

class TestBase {
public:
    virtual ~TestBase() = default;
    int testNumId = 0;
};

class Ai : public TestBase {};

// Thrown by TestCom::Set for an object that is not an Ai.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TestCom : public Engine::MonoBehaviour {
public:
    // `t` must be an Ai (else InvalidCastError, `t` unchanged); its testNumId becomes 888.
    static void Set(TestBase& t);
    // The Ai made on the first frame; null before.
    const Ai* made() const { return made_.get(); }

protected:
    void Start() override;

private:
    std::unique_ptr<Ai> made_;
};

}  // namespace Corvane

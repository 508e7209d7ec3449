// Developer aid placed in test scenes; nothing in the game's flow calls it.
#include "devtools/TestCom.h"

namespace Corvane {

void TestCom::Set(TestBase& t) {
    Ai* ai = dynamic_cast<Ai*>(&t);
    if (!ai) throw InvalidCastError("TestCom.Set: the object is not an Ai");
    ai->testNumId = 888;
}

void TestCom::Start() {
    made_ = std::make_unique<Ai>();
    made_->testNumId = 999;
    Set(*made_);
}

}  // namespace Corvane

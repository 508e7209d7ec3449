/*
 * Exercises the binding of C++ types to Lua by running short chunks and comparing the values or
 * error texts that come back. The first fixture binds a small class tree and a static table before
 * each test, and the tests read results both from Lua and from the C++ statics behind the
 * bindings. Ownership is checked by pushing objects through strong and weak pointers, dropping the
 * C++ side and then calling or collecting the Lua side. Other tests compare the inventory with
 * what the builders registered and push 64-bit integers across the 2^53 limit. A second fixture
 * repeats the lifetime check on engine game objects, with a world tick after the destroy.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LuaTestSupport.h"
#include "engine/core/TestWorld.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEngineBindings.h"

namespace {

// A small class tree standing for the bound classes of later parts.
struct Shape {
    virtual ~Shape() = default;
    std::string name = "shape";
    int sides = 0;
    virtual int Corners() const { return sides; }
    // Joins two fields, so a Square gives 'square/4' and a Circle 'circle/0'. Reading it through a
    // derived object shows that the base method sees the same data the inherited properties write.
    std::string Describe() const { return name + "/" + std::to_string(sides); }
};

struct Square : Shape {
    // The values are assigned in the body because sides and name belong to Shape, and an
    // initializer list cannot set members of a base.
    Square() {
        sides = 4;
        name = "square";
    }
    // Delegates first, so a sized Square also gets its name and four sides. The parameter hides
    // the member, hence this->size.
    explicit Square(int size) : Square() { this->size = size; }
    int size = 1;
    int secret = 0;
    int Area() const { return size * size; }
    // Returns the size after the addition, and the object keeps it, so successive calls in one
    // test build on each other.
    int Grow(int by) { return size += by; }
    std::string Grow(const std::string& label) { return name = label; }
    // Works from left to right in integers: size 5 with (4, 2) is 20 / 2 = 10. It is bound under
    // the name Grow, as the overload told apart by its argument count.
    int Scale(int a, int b) { return size = size * a / b; }
};

struct Circle : Shape {
    Circle() { name = "circle"; }
};

struct Registry {
    // Belongs to the process and not to a Lua state, so it would carry over from one test to the
    // next if SetUp did not reset it.
    static inline int counter = 0;
    static inline std::string mode = "idle";
    // Increments before returning, so the first call after a reset gives 1.
    static int Next() { return ++counter; }
    static int Add(int a, int b) { return a + b; }
    static std::string Add(const std::string& a, const std::string& b) { return a + b; }
    // Taking a vector makes the binder convert a whole Lua array table before the call. An empty
    // one would sum to 0.
    static int Sum(const std::vector<int>& values) {
        int total = 0;
        for (int v : values) total += v;
        return total;
    }
};

class LuaClassTest : public LuaTest::BindingTest {
protected:
    // Runs before every test. Shape is bound ahead of Square and Circle, so the base is already
    // registered when they name it.
    void SetUp() override {
        // The registered name, dot included, is what scripts see in errors, as in 'Corvane.Shape
        // expected', whatever the C++ type is called.
        state.BeginClass<Shape>("Corvane.Shape")
            .Method("Corners", &Shape::Corners)
            .Method("Describe", &Shape::Describe)
            .Property("name", &Shape::name)
            .ReadOnly("sides", &Shape::sides);
        // Repeating a name within one builder adds an overload, so Grow ends up with three. The
        // casts are needed because the address of an overloaded member function is ambiguous
        // without them, while Scale has a single signature and needs none. Unit has no self and
        // returns a shared_ptr, which hands Lua an object it co-owns.
        state.BeginClass<Square>("Square")
            .Base<Shape>()
            .Constructor<>()
            .Constructor<int>()
            .Method<&Square::Area>("Area")
            .Method("Grow", static_cast<int (Square::*)(int)>(&Square::Grow))
            .Method("Grow", static_cast<std::string (Square::*)(const std::string&)>(&Square::Grow))
            .Method("Grow", &Square::Scale)
            .Property("size", &Square::size)
            .WriteOnly("secret", &Square::secret)
            .Function("Unit", [] { return std::make_shared<Square>(1); });
        // Only a method of its own: its members, the base's properties among them, are still found.
        state.BeginClass<Circle>("Circle").Base<Shape>().Constructor<>().Method(
            "Round", [](const Circle&) { return true; });
        // The properties go through getters and a setter, so a script reads the present value of
        // the C++ static at each access and not a copy made at registration.
        state.BeginStaticClass("Registry")
            .Function("Next", &Registry::Next)
            .Function("Add", static_cast<int (*)(int, int)>(&Registry::Add))
            .Function("Add",
                      static_cast<std::string (*)(const std::string&, const std::string&)>(&Registry::Add))
            .Function("Sum", &Registry::Sum)
            .StaticReadOnly("counter", [] { return Registry::counter; })
            .StaticProperty(
                "mode", [] { return Registry::mode; }, [](std::string m) { Registry::mode = std::move(m); });
        Registry::counter = 0;
        Registry::mode = "idle";
    }
    // Gives the error text of a chunk, which is empty when the chunk succeeds. A find for a
    // message then returns npos, so a call that should have been refused but went through fails
    // its EXPECT_NE.
    std::string Error(const std::string& chunk) { return state.DoString(chunk).error; }
};

TEST_F(LuaClassTest, ConstructorsMethodsAndProperties) {
    // Covers the ways to get an object: New with a size, a call on the class itself with no
    // arguments (size 1), and a factory function.
    Run("s = Square.New(3) t = Square() u = Square.Unit()");
    EXPECT_EQ(Eval("tostring(s:Area()) .. ',' .. tostring(t:Area()) .. ',' .. tostring(u.size)"), "9,1,1");
    // name is a property of Shape written through a Square. Describe then gives 'big/4', and the
    // new size makes the area 25.
    Run("s.size = 5 s.name = 'big'");
    EXPECT_EQ(Eval("s:Describe() .. ':' .. s:Area()"), "big/4:25");
    Run("s.secret = 7");
    // Reading an unknown member gives nil, as with a plain table. Writing one is an error, which
    // the next test checks.
    EXPECT_EQ(Eval("tostring(s.missing)"), "nil");
}

TEST_F(LuaClassTest, PropertyModesAreEnforced) {
    Run("s = Square.New(2)");
    // sides is declared on Shape, yet the message names Square, the class of the object the script
    // holds.
    EXPECT_NE(Error("s.sides = 3").find("property 'sides' of Square is read-only"), std::string::npos);
    EXPECT_NE(Error("local x = s.secret").find("property 'secret' of Square is write-only"),
              std::string::npos);
    EXPECT_NE(Error("s.nothing = 1").find("Square has no member 'nothing'"), std::string::npos);
    EXPECT_NE(Error("s.size = 'wide'").find("integer in range expected, got string"), std::string::npos);
    // A number with a fraction is refused and not rounded, so size cannot silently become 2 or 3.
    EXPECT_NE(Error("s.size = 2.5").find("integer in range expected"), std::string::npos);
    EXPECT_EQ(Eval("tostring(s.size)"), "2");  // refused writes change nothing
}

TEST_F(LuaClassTest, OverloadsAreChosenByArgumentCountThenType) {
    Run("s = Square.New(2)");
    // The calls share one object: 2 + 3 = 5 here, the string call leaves size alone, and the last
    // one computes 5 * 4 / 2 = 10.
    EXPECT_EQ(Eval("tostring(s:Grow(3))"), "5");      // (int)
    EXPECT_EQ(Eval("s:Grow('renamed')"), "renamed");  // (string)
    EXPECT_EQ(Eval("tostring(s:Grow(4, 2))"), "10");  // (int, int)
    EXPECT_EQ(Eval("tostring(Registry.Add(2, 3)) .. Registry.Add('a', 'b')"), "5ab");
    // The colon call passes s itself, so the message counts two arguments for one written value.
    EXPECT_NE(Error("s:Grow(true)").find("no overload of 'Square.Grow' takes these 2 arguments"),
              std::string::npos);
}

TEST_F(LuaClassTest, DerivedObjectsCarryAndSatisfyTheirBase) {
    // The parameter is a const Shape&, so a Square must be accepted and converted to its base,
    // while other values must be refused with an error naming the argument.
    Engine::PushFunction(state.L(), "CornersOf", [](const Shape& shape) { return shape.Corners(); });
    lua_setglobal(state.L(), "CornersOf");
    Run("s = Square.New(2)");
    EXPECT_EQ(Eval("s:Describe() .. ':' .. CornersOf(s) .. ':' .. s.sides"), "square/4:4:4");
    EXPECT_NE(
        Error("CornersOf(42)").find("bad argument #1 to 'CornersOf' (Corvane.Shape expected, got number)"),
        std::string::npos);
    // A dot call puts its first argument in the place of self, so here the Registry table stands
    // where a Square is needed.
    EXPECT_NE(Error("s.Area(Registry)").find("bad argument #1 to 'Square.Area' (Square expected, got table)"),
              std::string::npos);
    // A userdata of another library, small or large, is never mistaken for a bound object.
    EXPECT_NE(Error("CornersOf(newproxy(true))").find("Corvane.Shape expected"), std::string::npos);
    EXPECT_NE(Error("CornersOf(io.stdout)").find("Corvane.Shape expected"), std::string::npos);
    EXPECT_NE(Error("s.Area(io.stdout)").find("Square expected"), std::string::npos);
}

TEST_F(LuaClassTest, AClassWithoutPropertiesOfItsOwnReachesThoseOfItsBase) {
    Run("c = Circle()");
    // Circle never sets sides, so Describe ends in 0. The missing member still reads as nil after
    // the lookup has gone through the base.
    EXPECT_EQ(
        Eval("c.name .. ':' .. tostring(c:Round()) .. ':' .. c:Describe() .. ':' .. tostring(c.nothing)"),
        "circle:true:circle/0:nil");
    Run("c.name = 'disc'");
    EXPECT_EQ(Eval("c.name"), "disc");
}

TEST_F(LuaClassTest, StaticClassesWithStaticProperties) {
    // The calls return 1 and 2, which add up to 3, and counter is then read as 2, the value they
    // left behind.
    EXPECT_EQ(Eval("tostring(Registry.Next() + Registry.Next()) .. ':' .. Registry.counter"), "3:2");
    Run("Registry.mode = 'busy'");
    EXPECT_EQ(Registry::mode, "busy");
    EXPECT_NE(Error("Registry.counter = 9").find("read-only"), std::string::npos);
    EXPECT_EQ(Eval("tostring(Registry.Sum({1, 2, 3}))"), "6");
    // One element of the wrong type refuses the whole table, so Sum does not run on a partial
    // list.
    EXPECT_NE(Error("Registry.Sum({1, 'x'})").find("array table expected"), std::string::npos);
    Run("Registry.helper = 1");  // scripts may still add their own fields
}

TEST_F(LuaClassTest, ObjectsOwnedByCppReadAsDestroyedOnceGone) {
    auto owned = std::make_shared<Square>(3);
    // Pushed as a weak_ptr, the object stays owned by C++ alone: the Lua value can reach it but
    // does not keep it alive.
    Engine::PushBound(state.L(), std::weak_ptr<Square>(owned));
    lua_setglobal(state.L(), "held");
    EXPECT_EQ(Eval("tostring(held:Area())"), "9");
    // Drops the only strong reference, so the Square dies here while the script still holds its
    // userdata.
    owned.reset();
    EXPECT_NE(Error("held:Area()").find("attempt to use destroyed Square"), std::string::npos);
    EXPECT_NE(Error("local x = held.size").find("attempt to use destroyed Square"), std::string::npos);
    // Unlike a method call or a property read, tostring on a destroyed object gives text and
    // raises no error, so scripts can still print it.
    EXPECT_EQ(Eval("tostring(held)"), "Square: destroyed");
    // The metatable is not handed to scripts, so its collector cannot be called twice.
    EXPECT_EQ(Eval("getmetatable(held)"), "Square");
}

// A call a function cannot take is an error naming it: arguments past its parameters (nil aside),
// and a destroyed object in place of a live one.
TEST_F(LuaClassTest, CallsAFunctionCannotTakeAreErrorsNamingIt) {
    Engine::PushFunction(state.L(), "Measure", [](const Square& s) { return s.size; });
    lua_setglobal(state.L(), "Measure");
    auto owned = std::make_shared<Square>(3);
    Engine::PushBound(state.L(), std::weak_ptr<Square>(owned));
    lua_setglobal(state.L(), "held");
    EXPECT_EQ(Eval("tostring(Measure(held))"), "3");
    // A trailing nil is let through although Measure has one parameter. The next line shows that
    // any other extra value is counted and refused.
    EXPECT_EQ(Eval("tostring(Measure(held, nil))"), "3");
    EXPECT_NE(Error("Measure(held, 1)").find("too many arguments to 'Measure' (1 expected, got 2)"), std::string::npos);
    EXPECT_NE(Error("Registry.Next(1)").find("too many arguments to "), std::string::npos);
    owned.reset();
    EXPECT_NE(Error("Measure(held)").find("attempt to use destroyed Square (argument #1 to 'Measure')"),
              std::string::npos);
}

TEST_F(LuaClassTest, ObjectsCreatedByScriptsAreFreedWithTheirUserdata) {
    auto keep = std::make_shared<Square>(2);
    std::weak_ptr<Square> watch = keep;
    // Pushed as a shared_ptr this time, so the userdata holds a strong reference of its own.
    Engine::PushBound(state.L(), keep);
    lua_setglobal(state.L(), "shared");
    keep.reset();
    EXPECT_FALSE(watch.expired());  // Lua co-owns it
    // Clearing the global only makes the userdata unreachable. The reference is dropped when the
    // collector runs, so Collect must come before the check.
    Run("shared = nil");
    state.Collect();
    EXPECT_TRUE(watch.expired());
}

TEST_F(LuaClassTest, CollectorsCalledByScriptsReleaseOnlyOnce) {
    // Through the debug library a script can reach hidden metatables and call their collectors;
    // each object is still released exactly once (AddressSanitizer checks the close below).
    Run(R"(
        s = Square.New(2)
        debug.getmetatable(s).__gc(s)
        for _, v in pairs(debug.getregistry()) do
          local mt = type(v) == "userdata" and debug.getmetatable(v)
          if mt and mt.__gc then mt.__gc(v) mt.__gc(v) end
        end
    )");
    // After its collector has run, s no longer passes as a Square at all, so the error is a type
    // mismatch and not the 'destroyed' message.
    EXPECT_NE(Error("s:Area()").find("Square expected"), std::string::npos);
    // Closing the state finalizes what is left, which includes values whose collectors the script
    // has already called. A second release would happen here.
    state.Close();
}

TEST_F(LuaClassTest, PushingAClassNotRegisteredInTheStateGivesNil) {
    // A type local to the test, so no builder can have registered it.
    struct Unbound {};
    Engine::PushBound(state.L(), std::make_shared<Unbound>());
    EXPECT_TRUE(lua_isnil(state.L(), -1));
    // The nil takes a stack slot like any pushed value, so it has to be popped to keep the stack
    // balanced.
    lua_pop(state.L(), 1);
    EXPECT_TRUE(log.Has("not registered"));
}

TEST_F(LuaClassTest, TheInventoryRecordsWhatTheBuildersRegistered) {
    state.RegisterDelegate<void()>("Tick");
    // A second builder of a class replaces a member it repeats (the Lua table holds the new set) and
    // adds the others; the inventory follows the table, not the sum of the calls.
    state.BeginStaticClass("Registry").Function("Next", [] { return 0; }).StaticWriteOnly("sink", [](int) {});
    // Rows are ordered by class and then by member in byte order, so capitals come first and 'Sum'
    // precedes 'counter'. The number counts overloads: Grow has 3, while Next stays at 1 because
    // the second builder replaced it. 'new' appears on classes bound with a constructor, so Shape
    // and Registry lack it.
    const std::vector<std::string> want = {
        "Circle - class new base=Corvane.Shape",
        "Circle Round method 1",
        "Corvane.Shape - class",
        "Corvane.Shape Corners method 1",
        "Corvane.Shape Describe method 1",
        "Corvane.Shape name property rw",
        "Corvane.Shape sides property r",
        "Registry - class",
        "Registry Add function 2",
        "Registry Next function 1",
        "Registry Sum function 1",
        "Registry counter property r",
        "Registry mode property rw",
        "Registry sink property w",
        "Square - class new base=Corvane.Shape",
        "Square Area method 1",
        "Square Grow method 3",
        "Square Unit function 1",
        "Square secret property w",
        "Square size property rw",
        "Tick - delegate new",
    };
    EXPECT_EQ(Engine::InventoryRows(Engine::Inventory(state.L())), want);

    // Kinds and static marks as the rows do not show them.
    for (const auto& cls : Engine::Inventory(state.L())) {
        for (const auto& m : cls.members) {
            SCOPED_TRACE(cls.name + "." + m.name);
            if (m.kind == Engine::InventoryMember::Kind::Property) {
                // Registry is the only static class here, so its properties alone must carry the
                // mark.
                EXPECT_EQ(m.isStatic, cls.name == "Registry");
            }
        }
    }
}

TEST_F(LuaClassTest, TheInventoryIsKeptPerState) {
    Engine::LuaState other;
    other.Start();
    EXPECT_TRUE(Engine::Inventory(other.L()).empty());
    // Binds the same C++ type without its base, so the row has no 'base=' part. What the fixture's
    // state knows about Circle does not leak in.
    other.BeginClass<Circle>("Circle").Constructor<>();
    EXPECT_EQ(Engine::InventoryRows(Engine::Inventory(other.L())),
              std::vector<std::string>{"Circle - class new"});
    // The four are Shape, Square, Circle and Registry from SetUp.
    EXPECT_EQ(Engine::Inventory(state.L()).size(), 4u);  // this state's records are untouched
    EXPECT_TRUE(Engine::Inventory(nullptr).empty());
}

// 64-bit ids cross as Lua numbers: exact up to 2^53, refused beyond it on the way in as on the way
// out, with an argument error naming the member, before anything is called.
TEST_F(LuaClassTest, WideIntegersAreExactUpToTwoToThe53AndRefusedBeyond) {
    // Static locals can be used by lambdas without a capture. They keep their values between runs
    // of the test, hence the explicit resets below.
    static int64_t received;
    static uint64_t receivedUnsigned;
    received = 0;
    receivedUnsigned = 0;
    state.BeginStaticClass("Ids")
        .Function("Take", [](int64_t id) { received = id; })
        .Function("TakeUnsigned", [](uint64_t id) { receivedUnsigned = id; })
        .Function("TakeAll", [](std::vector<int64_t> ids) { received = ids.empty() ? 0 : ids.back(); })
        .StaticProperty("current", [] { return received; }, [](int64_t id) { received = id; })
        .Function("Echo", [](int64_t id) { return id; });
    struct Case {
        const char* chunk;
        int64_t want;  // the value received, or 0 when refused
        const char* error;
    };
    // Doubles above 2^53 are 2 apart, so 2^53 + 2 is the next number Lua can hold after the limit,
    // and it serves as the first refused value. 2^53 itself is accepted.
    const Case cases[] = {
        {"Ids.Take(2^53 - 1)", (int64_t(1) << 53) - 1, nullptr},
        {"Ids.Take(-(2^53 - 1))", -((int64_t(1) << 53) - 1), nullptr},
        {"Ids.Take(2^53)", int64_t(1) << 53, nullptr},
        {"Ids.Take(2^53 + 2)", 0, "bad argument #1 to 'Ids.Take' (integer within 2^53 expected, got number)"},
        {"Ids.Take(-(2^53 + 2))", 0, "bad argument #1 to 'Ids.Take'"},
        {"Ids.Take(2^63)", 0, "bad argument #1 to 'Ids.Take'"},
        {"Ids.TakeAll({1, 2^53 + 2})", 0, "bad argument #1 to 'Ids.TakeAll' (array table expected"},
        {"Ids.current = 2^53 + 2", 0, "bad argument #1 to 'Ids.current'"},
        {"Ids.current = 2^53 - 1", (int64_t(1) << 53) - 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Cleared before each chunk, so a refused call must leave 0 behind. That proves the
        // function or setter was not entered.
        received = 0;
        const std::string error = Error(c.chunk);
        if (c.error == nullptr) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        EXPECT_EQ(received, c.want);
    }
    EXPECT_NE(Error("Ids.TakeUnsigned(2^53 + 2)").find("bad argument #1 to 'Ids.TakeUnsigned'"), std::string::npos);
    // A negative number is refused for an unsigned parameter and does not wrap round to a huge id.
    EXPECT_NE(Error("Ids.TakeUnsigned(-1)").find("bad argument #1 to 'Ids.TakeUnsigned'"), std::string::npos);
    Run("Ids.TakeUnsigned(2^53 - 1)");
    EXPECT_EQ(receivedUnsigned, (uint64_t(1) << 53) - 1);
    // Both ways at the limit: the value that went in comes back the same number.
    EXPECT_EQ(Eval("tostring(Ids.Echo(2^53 - 1) == 2^53 - 1)"), "true");
    // Formatted with '%.0f' because the default conversion of a Lua number keeps only 14
    // significant digits and would hide an error in the last ones.
    EXPECT_EQ(Eval("string.format('%.0f', Ids.Echo(2^53 - 1))"), "9007199254740991");
    // The narrow types keep their own ranges.
    Engine::PushFunction(state.L(), "Small", [](int32_t v) { return v; });
    lua_setglobal(state.L(), "Small");
    // 2^31 is one more than the largest int32_t, 2147483647.
    EXPECT_NE(Error("Small(2^31)").find("integer in range expected"), std::string::npos);
}

}  // namespace

namespace {

class LuaEngineObjectTest : public LuaTest::BindingTest {
protected:
    // The base class holds the state and world is a member, so both exist by the time this body
    // registers the engine classes.
    LuaEngineObjectTest() { Engine::LuaEngineBindings::Register(state); }
    Engine::TestWorld world;
};

TEST_F(LuaEngineObjectTest, EngineObjectsReadAsDestroyedOnceGone) {
    Engine::GameObject* parent = Engine::GameObject::Create("parent");
    Engine::GameObject* child = Engine::GameObject::Create("child", parent->transform());
    Engine::LuaEngineBindings::Push(state.L(), child);
    lua_setglobal(state.L(), "child");
    // Walks from the child through its transform to the parent and back to a game object, so each
    // step must return a bound object of the right class.
    EXPECT_EQ(Eval("child.name .. ':' .. tostring(child.activeSelf) .. ':' .. "
                   "child.transform.parent.gameObject.name"),
              "child:true:parent");
    Run("child:SetActive(false) child.name = 'renamed'");
    // Read from C++ to show that the script changed the real object.
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->name(), "renamed");
    EXPECT_EQ(Eval("tostring(child.transform.parent.childCount)"), "1");

    // Only the parent is destroyed, and the child goes with it. The tick comes before the checks
    // so that the destruction has been carried out.
    Engine::Object::Destroy(parent);
    world.Tick();
    EXPECT_NE(state.DoString("return child.name").error.find("attempt to use destroyed Engine.GameObject"),
              std::string::npos);
    EXPECT_EQ(Eval("tostring(child)"), "Engine.GameObject: destroyed");
    // The cast gives the null pointer a type for Push to work with. A null object reaches Lua as
    // nil and not as a destroyed userdata.
    Engine::LuaEngineBindings::Push(state.L(), static_cast<Engine::GameObject*>(nullptr));
    EXPECT_TRUE(lua_isnil(state.L(), -1));
    lua_pop(state.L(), 1);
}

}  // namespace

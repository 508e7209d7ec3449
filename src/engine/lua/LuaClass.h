#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/lua/GuardCall.h"
#include "engine/lua/LuaStack.h"

namespace Engine {

// What the binding layer knows of one C++ class, shared by every state that registers it.
struct ClassInfo {
    std::string name;                  // the name scripts see, e.g. "Corvane.ByteBuffer"
    const ClassInfo* base = nullptr;   // the bound base class, if any
    void* (*toBase)(void*) = nullptr;  // converts a pointer to this class into one to `base`
};

template <class T>
ClassInfo& ClassOf() {
    static ClassInfo info;
    return info;
}

// What a bound userdata holds: a handle on its object, never a bare pointer. `Get` answers null once
// the object is gone, so a destroyed object reads as destroyed in Lua.
struct BoundBox {
    const ClassInfo* cls = nullptr;
    virtual ~BoundBox() = default;
    virtual void* Get() const = 0;
};

// Lua co-owns the object (constructed by a script, or handed over by value).
template <class T>
struct SharedBox final : BoundBox {
    std::shared_ptr<T> object;
    explicit SharedBox(std::shared_ptr<T> p) : object(std::move(p)) {}
    void* Get() const override { return const_cast<std::remove_const_t<T>*>(object.get()); }
};

// The object belongs to C++; Lua sees it while it lives.
template <class T>
struct WeakBox final : BoundBox {
    std::weak_ptr<T> object;
    explicit WeakBox(std::weak_ptr<T> p) : object(std::move(p)) {}
    void* Get() const override { return const_cast<std::remove_const_t<T>*>(object.lock().get()); }
};

// An engine handle (index and generation): `LuaResolve(handle)`, found by argument-dependent lookup,
// answers the live object or null.
template <class T, class H>
struct HandleBox final : BoundBox {
    H handle;
    explicit HandleBox(H h) : handle(std::move(h)) {}
    void* Get() const override { return static_cast<void*>(LuaResolve(handle)); }
};

namespace Detail {

struct FunctionSet;

// A bound userdata: a mark, then the pointer to the box that follows (cleared once collected).
// Scripts cannot write the bytes of a userdata (the ffi library stays closed), so a userdata large
// enough for the header and carrying the mark is one of ours; any other (LPeg patterns, sockets)
// is never taken for a bound object.
inline constexpr uint64_t kBoxMark = 0xC0A7B0C5B17D1E55ull;
struct BoxHeader {
    uint64_t mark;
    BoundBox* box;
    alignas(8) unsigned char storage[1];
};
inline constexpr size_t kHeaderSize = offsetof(BoxHeader, storage);

// The bound box at `index`, or null when the value is not a bound object (or was collected).
// lua_touserdata answers null for anything but userdata; a light userdata has length 0.
inline BoundBox* ToBox(lua_State* L, int index) {
    auto* header = static_cast<BoxHeader*>(lua_touserdata(L, index));
    if (header == nullptr || lua_objlen(L, index) < kHeaderSize) return nullptr;
    return header->mark == kBoxMark ? header->box : nullptr;
}
inline bool IsA(const ClassInfo* cls, const ClassInfo& target) {
    for (; cls != nullptr; cls = cls->base) {
        if (cls == &target) return true;
    }
    return false;
}
// The object as a pointer to `target`, or null when gone.
inline void* Resolve(const BoundBox* box, const ClassInfo& target) {
    void* p = box->Get();
    for (const ClassInfo* cls = box->cls; p != nullptr && cls != &target; cls = cls->base) {
        if (cls->toBase == nullptr) return nullptr;
        p = cls->toBase(p);
    }
    return p;
}
// Pushes the metatable of a class registered in this state; false, with nothing pushed, otherwise.
bool PushClassMetatable(lua_State* L, const ClassInfo& cls);
// Pushes a new bound userdata holding a Box built from `args`; pushes nil and logs when the class
// is not registered in this state.
template <class Box, class... A>
void PushNewBox(lua_State* L, const ClassInfo& cls, A&&... args);
void* NewBoxMemory(lua_State* L, size_t size);
void SetBoxed(lua_State* L, BoundBox* box);
[[noreturn]] void RaiseArgument(lua_State* L, int index, const char* function, const char* expected);
// Names the call when there is one: "attempt to use destroyed T (argument #2 to 'F')".
[[noreturn]] void RaiseDestroyed(lua_State* L, const ClassInfo& cls, int index = 0, const char* function = nullptr);

template <class Box, class... A>
void PushNewBox(lua_State* L, const ClassInfo& cls, A&&... args) {
    if (!PushClassMetatable(L, cls)) {
        lua_pushnil(L);
        return;
    }
    void* memory = NewBoxMemory(L, sizeof(Box));
    static_assert(alignof(Box) <= alignof(std::max_align_t) && alignof(Box) <= 8);
    Box* box = new (memory) Box(std::forward<A>(args)...);
    box->cls = &cls;
    SetBoxed(L, box);  // sets the metatable below the userdata and drops it from the stack
}

}  // namespace Detail

template <class T>
void PushBound(lua_State* L, std::shared_ptr<T> object) {
    if (!object) return lua_pushnil(L);
    Detail::PushNewBox<SharedBox<T>>(L, ClassOf<std::remove_const_t<T>>(), std::move(object));
}

template <class T>
void PushBound(lua_State* L, std::weak_ptr<T> object) {
    if (object.expired()) return lua_pushnil(L);
    Detail::PushNewBox<WeakBox<T>>(L, ClassOf<std::remove_const_t<T>>(), std::move(object));
}

template <class T, class H>
void PushHandle(lua_State* L, H handle) {
    Detail::PushNewBox<HandleBox<T, H>>(L, ClassOf<T>(), std::move(handle));
}

// The bound T at `index`, or null when it is not a T or is gone. Never raises.
template <class T>
T* ToBound(lua_State* L, int index) {
    BoundBox* box = Detail::ToBox(L, index);
    if (box == nullptr || !Detail::IsA(box->cls, ClassOf<T>())) return nullptr;
    return static_cast<T*>(Detail::Resolve(box, ClassOf<T>()));
}

// The bound T at `index`; raises "attempt to use destroyed T" or an argument error otherwise.
template <class T>
T* CheckBound(lua_State* L, int index, const char* function = "?") {
    BoundBox* box = Detail::ToBox(L, index);
    if (box == nullptr || !Detail::IsA(box->cls, ClassOf<T>()))
        Detail::RaiseArgument(L, index, function, ClassOf<T>().name.c_str());
    void* p = Detail::Resolve(box, ClassOf<T>());
    if (p == nullptr) Detail::RaiseDestroyed(L, ClassOf<T>(), index, function);
    return static_cast<T*>(p);
}

// ---- Arguments and results of bound functions ----

template <class T>
inline constexpr bool IsLuaValueType = LuaStack<std::remove_cvref_t<T>>::isValue;

// One parameter of a bound function: a value type of LuaStack, or a bound class taken by reference
// or by pointer (a pointer also accepts nil).
template <class P, class = void>
struct LuaArg {
    using D = std::remove_cvref_t<P>;
    using Held = D;
    static bool Is(lua_State* L, int i) { return LuaStack<D>::Is(L, i); }
    static void Check(lua_State* L, int i, const char* f, void*&) {
        if (!LuaStack<D>::Is(L, i)) Detail::RaiseArgument(L, i, f, LuaStack<D>::Expected());
    }
    static Held Get(lua_State* L, int i, void*) { return LuaStack<D>::Get(L, i); }
    static D&& Pass(Held& h) { return std::move(h); }
};

template <class P>
struct LuaArg<P, std::enable_if_t<std::is_lvalue_reference_v<P> && !IsLuaValueType<P>>> {
    using T = std::remove_cvref_t<P>;
    using Held = T*;
    static bool Is(lua_State* L, int i) {
        BoundBox* box = Detail::ToBox(L, i);
        return box != nullptr && Detail::IsA(box->cls, ClassOf<T>());
    }
    // The object resolved by the check is kept in `slot` for Get.
    static void Check(lua_State* L, int i, const char* f, void*& slot) { slot = CheckBound<T>(L, i, f); }
    static Held Get(lua_State*, int, void* slot) { return static_cast<T*>(slot); }
    static P Pass(Held h) { return *h; }
};

template <class P>
struct LuaArg<P, std::enable_if_t<std::is_pointer_v<P> && !IsLuaValueType<P>>> {
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    using Held = T*;
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || LuaArg<T&>::Is(L, i); }
    static void Check(lua_State* L, int i, const char* f, void*& slot) {
        slot = lua_isnoneornil(L, i) ? nullptr : CheckBound<T>(L, i, f);
    }
    static Held Get(lua_State*, int, void* slot) { return static_cast<T*>(slot); }
    static P Pass(Held h) { return h; }
};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsWeakPtr : std::false_type {};
template <class T>
struct IsWeakPtr<std::weak_ptr<T>> : std::true_type {};

// Pushes one C++ value: a LuaStack value type, or a bound object by shared or weak pointer.
template <class V>
void PushAny(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<V>;
    if constexpr (LuaStack<D>::isValue) {
        LuaStack<D>::Push(L, v);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        lua_pushnil(L);
    } else if constexpr (std::is_array_v<D> &&
                         std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, char>) {
        lua_pushstring(L, v);
    } else if constexpr (IsSharedPtr<D>::value || IsWeakPtr<D>::value) {
        PushBound(L, std::forward<V>(v));
    } else {
        static_assert(sizeof(D) == 0,
                      "this type cannot be pushed to Lua: bind it and pass a shared or weak pointer");
    }
}

// ---- Signatures of callables ----

template <class... P>
struct TypeList {};

template <class M>
struct MemberSig;
#define CORVANE_MEMBER_SIG(QUAL, SELF)      \
    template <class R, class C, class... A> \
    struct MemberSig<R (C::*)(A...) QUAL> { \
        using Ret = R;                      \
        using Self = SELF;                  \
        using Args = TypeList<A...>;        \
    };
CORVANE_MEMBER_SIG(, C&)
CORVANE_MEMBER_SIG(const, const C&)
CORVANE_MEMBER_SIG(noexcept, C&)
CORVANE_MEMBER_SIG(const noexcept, const C&)
#undef CORVANE_MEMBER_SIG

template <class Self, class List>
struct Prepend;
template <class Self, class... A>
struct Prepend<Self, TypeList<A...>> {
    using Type = TypeList<Self, A...>;
};

template <class F, class = void>
struct FnTraits;
template <class R, class... A>
struct FnTraits<R (*)(A...), void> {
    using Ret = R;
    using Params = TypeList<A...>;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept, void> : FnTraits<R (*)(A...)> {};
template <class F>
struct FnTraits<F, std::enable_if_t<std::is_member_function_pointer_v<F>>> {
    using Ret = typename MemberSig<F>::Ret;
    using Params = typename Prepend<typename MemberSig<F>::Self, typename MemberSig<F>::Args>::Type;
};
template <class F>
struct FnTraits<F, std::enable_if_t<std::is_class_v<F>>> {
    using Ret = typename MemberSig<decltype(&F::operator())>::Ret;
    using Params = typename MemberSig<decltype(&F::operator())>::Args;
};

namespace Detail {

// One overload of a bound function.
struct OverloadBase {
    virtual ~OverloadBase() = default;
    virtual int Arity() const = 0;  // -1: takes the Lua stack as it is
    virtual bool Matches(lua_State* L) const = 0;
    virtual int Invoke(lua_State* L, const char* name) = 0;
};

// Checks the arguments of a call to `fn` with parameters P..., calls it and pushes its result.
// Every argument is checked, and any Lua error raised, before a C++ object exists; bound objects
// are resolved once, by the check.
template <class R, class... P>
struct Invoker {
    template <class F>
    static int Invoke(lua_State* L, F& fn, const char* name) {
        void* slots[sizeof...(P) + 1] = {};
        CheckAll(L, name, slots, std::index_sequence_for<P...>{});
        return GuardCall(L, name, [&] { return CallAndPush(L, fn, slots, std::index_sequence_for<P...>{}); });
    }
    template <size_t... I>
    static bool MatchAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
        return (LuaArg<P>::Is(L, int(I) + 1) && ...);
    }
    template <size_t... I>
    static void CheckAll([[maybe_unused]] lua_State* L, [[maybe_unused]] const char* name,
                         [[maybe_unused]] void** slots, std::index_sequence<I...>) {
        (LuaArg<P>::Check(L, int(I) + 1, name, slots[I]), ...);
    }
    template <class F, size_t... I>
    static int CallAndPush([[maybe_unused]] lua_State* L, F& fn, [[maybe_unused]] void** slots,
                           std::index_sequence<I...>) {
        std::tuple<typename LuaArg<P>::Held...> held{LuaArg<P>::Get(L, int(I) + 1, slots[I])...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(fn, LuaArg<P>::Pass(std::get<I>(held))...);
            return 0;
        } else {
            PushAny(L, std::invoke(fn, LuaArg<P>::Pass(std::get<I>(held))...));
            return 1;
        }
    }
};

template <class F, class R, class List>
struct Overload;

template <class F, class R, class... P>
struct Overload<F, R, TypeList<P...>> final : OverloadBase {
    F fn;
    explicit Overload(F f) : fn(std::move(f)) {}
    int Arity() const override { return int(sizeof...(P)); }
    bool Matches(lua_State* L) const override {
        return Invoker<R, P...>::MatchAll(L, std::index_sequence_for<P...>{});
    }
    int Invoke(lua_State* L, const char* name) override { return Invoker<R, P...>::Invoke(L, fn, name); }
};

// A function known at compile time, bound as a plain lua_CFunction: no upvalue, no dispatch. For
// hot methods without overloads.
template <auto F>
struct Thunk {
    static inline std::string name = "?";
    static int Call(lua_State* L) { return Dispatch(L, typename FnTraits<decltype(F)>::Params{}); }

private:
    template <class... P>
    static int Dispatch(lua_State* L, TypeList<P...>) {
        auto fn = F;
        return Invoker<typename FnTraits<decltype(F)>::Ret, P...>::Invoke(L, fn, name.c_str());
    }
};

// A plain lua_CFunction bound as it is, still guarded against C++ exceptions.
struct RawOverload final : OverloadBase {
    lua_CFunction fn;
    explicit RawOverload(lua_CFunction f) : fn(f) {}
    int Arity() const override { return -1; }
    bool Matches(lua_State*) const override { return true; }
    int Invoke(lua_State* L, const char* name) override {
        return GuardCall(L, name, [&] { return fn(L); });
    }
};

template <class F>
std::unique_ptr<OverloadBase> MakeOverload(F f) {
    if constexpr (std::is_convertible_v<F, lua_CFunction>) {
        return std::make_unique<RawOverload>(lua_CFunction(f));
    } else {
        using Traits = FnTraits<std::decay_t<F>>;
        return std::make_unique<Overload<std::decay_t<F>, typename Traits::Ret, typename Traits::Params>>(
            std::move(f));
    }
}

// Pushes a Lua function that dispatches to the overloads of `name`; returns the set to add to.
FunctionSet* PushFunctionSet(lua_State* L, std::string_view name);
void AddOverload(FunctionSet* set, std::unique_ptr<OverloadBase> overload);

}  // namespace Detail

// Pushes a C++ callable (function, member function, lambda or lua_CFunction) as a Lua function.
template <class F>
void PushFunction(lua_State* L, std::string_view name, F f) {
    Detail::AddOverload(Detail::PushFunctionSet(L, name), Detail::MakeOverload(std::move(f)));
}

// ---- Delegates: a C++ callback type that scripts supply as a Lua function ----

template <class Sig>
struct LuaDelegate {
    std::function<Sig> fn;
};

template <class R, class... A>
struct LuaStack<std::function<R(A...)>> {
    static constexpr bool isValue = true;
    static const char* Expected() { return "function"; }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i) || lua_isfunction(L, i)) return true;
        BoundBox* box = Detail::ToBox(L, i);
        return box != nullptr && Detail::IsA(box->cls, ClassOf<LuaDelegate<R(A...)>>());
    }
    static std::function<R(A...)> Get(lua_State* L, int i) {
        if (lua_isfunction(L, i)) return Wrap(LuaFunction(L, i));
        if (auto* d = ToBound<LuaDelegate<R(A...)>>(L, i)) return d->fn;
        return {};
    }
    static void Push(lua_State* L, const std::function<R(A...)>& f) {
        if (!f) return lua_pushnil(L);
        PushFunction(L, "delegate", f);
    }
    // A call after the function's state closed is refused (logged) and yields R's default; so does
    // a Lua error, which is logged with its traceback.
    static std::function<R(A...)> Wrap(LuaFunction f) {
        if (f.Empty()) return {};
        auto ref = std::make_shared<LuaFunction>(std::move(f));
        return [ref](A... args) -> R {
            LuaCallResult result = ref->CallWith([&](lua_State* S) {
                (void)S;
                if (!Detail::ArgsExact("delegate", args...)) return -1;
                (PushAny(S, args), ...);
                return int(sizeof...(A));
            });
            if constexpr (!std::is_void_v<R>) {
                if (!result.Ok() || result.values.empty()) return R{};
                return FromLuaValue<R>(result.values[0]);
            }
        };
    }
};

// ---- Registration ----

namespace Detail {
// Creates (or finds) the class's metatable and its table of static members at `name`.
void BeginClass(lua_State* L, ClassInfo& info, std::string_view name);
// Pushes one of the class's tables: "methods", "getters", "setters", "statics", "sgetters",
// "ssetters" (statics is the class table scripts see).
void PushClassPart(lua_State* L, const ClassInfo& info, const char* part);
// A base's members, properties included, are reachable once it is registered; register a base's
// properties before its derived classes.
bool SetBase(lua_State* L, ClassInfo& info, const ClassInfo& base);
// Member lookup through the getters as well as the methods (the class has properties).
void UsePropertyIndex(lua_State* L, const ClassInfo& info);
void EnableCall(lua_State* L, const ClassInfo& info);  // Class(...) calls Class.New(...)
// A getter that raises "property '<name>' of <class> is write-only".
void PushWriteOnlyGetter(lua_State* L, const ClassInfo& info, std::string_view name);
// The inventory's records, kept by the builders as they register (see Inventory).
void RecordFunction(lua_State* L, const ClassInfo& info, const char* part, std::string_view name, bool fresh);
void RecordProperty(lua_State* L, const ClassInfo& info, bool isStatic, std::string_view name, bool readable,
                    bool writable);
void RecordBase(lua_State* L, const ClassInfo& info, const ClassInfo* base);
void RecordDelegate(lua_State* L, const ClassInfo& info);
}  // namespace Detail

// The class with instances bound in this state under `name` ("Engine.GameObject"), or null.
const ClassInfo* FindClass(lua_State* L, std::string_view name);

// ---- Inventory: what the builders registered in one state, as the scripts can reach it ----

struct InventoryMember {
    enum class Kind { Function, Method, Property };
    std::string name;
    Kind kind = Kind::Function;
    bool isStatic = true;    // a property of the class table rather than of its instances
    bool readable = false;   // properties: a getter is bound
    bool writable = false;   // properties: a setter is bound
    int overloads = 0;       // functions and methods: the forms a call is matched against
};

struct InventoryClass {
    std::string name;
    std::string base;            // the bound base's name; empty without one
    bool constructible = false;  // a static "New" (a Constructor or a factory), which is not a member row
    bool delegate = false;       // a delegate type (RegisterDelegate)
    std::vector<InventoryMember> members;  // sorted by kind, then name
};

// Every class registered in this state, sorted by name; empty for a state without classes.
std::vector<InventoryClass> Inventory(lua_State* L);
// The stable text form, one row per class and one per member, sorted:
//   "<class> - class|delegate [new] [base=<base>]"
//   "<class> <member> function|method <overloads>"
//   "<class> <member> property r|w|rw"
std::vector<std::string> InventoryRows(const std::vector<InventoryClass>& classes);

// Registers a static class (a table of functions and properties) or, through ClassBuilder, a class
// with instances. Repeating a name adds an overload; overloads are matched by argument count and
// then by argument types, in the order they were added.
class StaticClassBuilder {
public:
    template <class F>
    StaticClassBuilder& Function(std::string_view name, F f) {
        AddTo("statics", name, Detail::MakeOverload(std::move(f)));
        return *this;
    }
    // Read and write: getter () -> T, setter (T).
    template <class G, class S>
    StaticClassBuilder& StaticProperty(std::string_view name, G getter, S setter) {
        AddProperty(true, name, Detail::MakeOverload(std::move(getter)),
                    Detail::MakeOverload(std::move(setter)));
        return *this;
    }
    template <class G>
    StaticClassBuilder& StaticReadOnly(std::string_view name, G getter) {
        AddProperty(true, name, Detail::MakeOverload(std::move(getter)), nullptr);
        return *this;
    }
    template <class S>
    StaticClassBuilder& StaticWriteOnly(std::string_view name, S setter) {
        AddProperty(true, name, nullptr, Detail::MakeOverload(std::move(setter)));
        return *this;
    }

protected:
    StaticClassBuilder(lua_State* L, ClassInfo& info) : L_(L), info_(&info) {}
    void AddTo(const char* part, std::string_view name, std::unique_ptr<Detail::OverloadBase> overload);
    void SetRaw(const char* part, std::string_view name, lua_CFunction function);
    // A property with a getter, a setter or both; without a getter, reading it raises "write-only".
    void AddProperty(bool isStatic, std::string_view name, std::unique_ptr<Detail::OverloadBase> getter,
                     std::unique_ptr<Detail::OverloadBase> setter);

    lua_State* L_;
    ClassInfo* info_;
    std::unordered_map<std::string, Detail::FunctionSet*> sets_;  // "part/name" -> its overloads

    friend StaticClassBuilder BeginStaticClass(lua_State* L, std::string_view name);
};

template <class T>
class ClassBuilder : public StaticClassBuilder {
public:
    ClassBuilder(lua_State* L, std::string_view name) : StaticClassBuilder(L, ClassOf<T>()) {
        Detail::BeginClass(L, ClassOf<T>(), name);
    }

    // The bound base B, registered before: its members are reachable on T and a T is accepted where
    // a B is expected.
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        ClassOf<T>().toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        Detail::SetBase(L_, ClassOf<T>(), ClassOf<B>());
        return *this;
    }
    // Scripts construct with Class.New(...) or Class(...); the object is co-owned by Lua.
    template <class... A>
    ClassBuilder& Constructor() {
        AddTo("statics", "New",
              Detail::MakeOverload([](A... args) { return std::make_shared<T>(std::move(args)...); }));
        Detail::EnableCall(L_, *info_);
        return *this;
    }
    template <class F>
    ClassBuilder& Method(std::string_view name, F f) {
        AddTo("methods", name, Detail::MakeOverload(std::move(f)));
        return *this;
    }
    // A method known at compile time, bound without dispatch (it cannot take overloads).
    template <auto F>
    ClassBuilder& Method(std::string_view name) {
        Detail::Thunk<F>::name = info_->name + "." + std::string(name);
        SetRaw("methods", name, &Detail::Thunk<F>::Call);
        return *this;
    }
    template <class F>
    ClassBuilder& Function(std::string_view name, F f) {
        StaticClassBuilder::Function(name, std::move(f));
        return *this;
    }
    // A field read and written by scripts.
    template <class V>
    ClassBuilder& Property(std::string_view name, V T::*field) {
        return Property(name, FieldGetter(field), FieldSetter(field));
    }
    template <class G, class S>
    ClassBuilder& Property(std::string_view name, G getter, S setter) {
        AddProperty(false, name, Detail::MakeOverload(std::move(getter)),
                    Detail::MakeOverload(std::move(setter)));
        return *this;
    }
    // Read-only: a field, or a getter (const T&) -> V.
    template <class G>
    ClassBuilder& ReadOnly(std::string_view name, G getter) {
        AddProperty(false, name, Detail::MakeOverload(FieldGetter(getter)), nullptr);
        return *this;
    }
    // Write-only: a field, or a setter (T&, V).
    template <class S>
    ClassBuilder& WriteOnly(std::string_view name, S setter) {
        AddProperty(false, name, nullptr, Detail::MakeOverload(FieldSetter(setter)));
        return *this;
    }

private:
    template <class G>
    static auto FieldGetter(G getter) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            return [getter](const T& self) { return self.*getter; };
        } else {
            return getter;
        }
    }
    template <class S>
    static auto FieldSetter(S setter) {
        if constexpr (std::is_member_object_pointer_v<S>) {
            using V = std::remove_cvref_t<decltype(std::declval<T&>().*setter)>;
            return [setter](T& self, V v) { self.*setter = std::move(v); };
        } else {
            return setter;
        }
    }
};

StaticClassBuilder BeginStaticClass(lua_State* L, std::string_view name);

template <class T>
ClassBuilder<T> BeginClass(lua_State* L, std::string_view name) {
    return ClassBuilder<T>(L, name);
}

// Registers a delegate type under `name`: `name(fn)` wraps a Lua function into a delegate object,
// and parameters of type std::function<Sig> accept such an object, a Lua function or nil.
template <class Sig>
void RegisterDelegate(lua_State* L, std::string_view name) {
    BeginClass<LuaDelegate<Sig>>(L, name).Function("New", [](LuaFunction f) {
        return std::make_shared<LuaDelegate<Sig>>(
            LuaDelegate<Sig>{LuaStack<std::function<Sig>>::Wrap(std::move(f))});
    });
    Detail::EnableCall(L, ClassOf<LuaDelegate<Sig>>());
    Detail::RecordDelegate(L, ClassOf<LuaDelegate<Sig>>());
}

}  // namespace Engine

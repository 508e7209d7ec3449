/*
 * Runs the prefab pool on top of the real store and checks three things together: idle copies,
 * objects in use and the references the pool holds on bundles. Taking an object loads its bundle
 * when nothing is idle, returning files it under a bundle name, and a trim or a dispose clears
 * entries and gives their references back. The fixture feeds the pool its Home flag, state time
 * and clock from plain fields, so a test moves time by changing them. Objects taken in a test need
 * to be returned or destroyed before the final dispose, because an entry with an object still out
 * keeps its reference.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/UtcClock.h"
#include "engine/ui/Image.h"
#include "framework/assets/AssetBundleManager.h"
#include "framework/assets/AssetsFixture.h"
#include "framework/assets/AutoUnLoadTexture.h"
#include "framework/assets/GamePoolManager.h"
#include "framework/assets/PoolGet.h"
#include "framework/assets/SerializeManagerField.h"

using namespace Corvane;
using Engine::LogLevel;

namespace {

// The pool files this key under ui_shangzheng, without the extension; the bundle and its prefab
// share that name.
constexpr const char* kKey = "ui_shangzheng.prefab";

class GamePoolManagerTest : public TestAssets::AssetsTest {
protected:
    // The bundles cover one prefab with a child, one plain prefab, one bundle lacking the prefab
    // of its name and one whose asset of that name is text.
    GamePoolManagerTest() {
        files
            .File("ui_shangzheng", "ui_shangzheng.prefab",
                  R"({"name":"ui_shangzheng","components":[{"type":"Image"}],"children":[{"name":"label"}]})")
            .File("fx_hit", "fx_hit.prefab", R"({"name":"fx_hit"})")
            .File("fx_none", "other.prefab", R"({"name":"other"})")
            .File("sa_icons", "sa_icons.spriteatlas", R"({"tag":"sa_icons","sprites":{"gold":{}}})")
            .File("cfg", "cfg.conf", "not a prefab");
        Pack();
        PoolServices services;
        // The services read the fixture's fields at each call, so a test can change Home or the
        // state time between frames.
        services.isHome = [this] { return home; };
        services.stateTimeCount = [this] { return stateTime; };
        services.clearMemory = [this] { ++cleanups; };
        pools().SetServices(services);
        Engine::UtcClock::Set([this] { return now; });
        store();
    }
    // Runs before the base destructor, which fails the test for any ordinary bundle still counted.
    // The pool's references have to be back by then.
    ~GamePoolManagerTest() override { pools().Dispose(); }
    GamePoolManager& pools() { return *GamePoolManager::Instance(); }
    PoolBase& pool() { return *pools().ObjPool(); }
    // Valid just for a name that has an entry, since Find answers null otherwise and the result is
    // dereferenced.
    PrefabItem& entry(const std::string& name) { return *pool().Find(name); }
    size_t objects() { return world->objectCount(); }
    // Steps whole seconds: the trim's own clock and the scene state's time advance together.
    void Seconds(int n) {
        // Both times move before the frame runs, so the managers see the new second within that
        // same tick.
        for (int i = 0; i < n; ++i) {
            now += 1000;
            stateTime += 1.0f;
            world.Tick(1.0f);
        }
    }

    bool home = false;
    float stateTime = 0;
    int cleanups = 0;
    // Milliseconds, as the steps of 1000 per second show.
    int64_t now = 1'000'000;
};

}  // namespace

// With false as the second argument a first take makes two copies from one load: one handed out
// and one left idle. The pool holds a single bundle reference for the whole entry, however many
// copies exist.
TEST_F(GamePoolManagerTest, FirstTakeLoadsOnceAndLeavesASpare) {
    const size_t before = objects();
    Engine::GameObject* go = pool().GetToCache(kKey, false);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "ui_shangzheng");
    EXPECT_EQ(Count("ui_shangzheng"), 1);
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 1);  // the spare
    EXPECT_EQ(entry("ui_shangzheng").UsedCount, 1);
    EXPECT_EQ(objects() - before, 4u);  // two copies of a two-object tree
    EXPECT_TRUE(pool().IsExist("ui_shangzheng"));
    EXPECT_TRUE(go->GetComponent<Engine::Image>());

    // The spare is taken next, without loading, and leaves another spare.
    Engine::GameObject* second = pool().GetToCache(kKey, false);
    ASSERT_TRUE(second);
    EXPECT_NE(second, go);
    EXPECT_EQ(Count("ui_shangzheng"), 1);
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 1);
    EXPECT_EQ(entry("ui_shangzheng").UsedCount, 2);
    // An empty key files the object under its own name. Returning both brings the use count to 0,
    // so the dispose in the destructor can release the bundle.
    pool().RetrunToCache(go, "", false);
    pool().RetrunToCache(second, "", false);
}

// With true, only the object asked for is made.
TEST_F(GamePoolManagerTest, TakingForItselfMakesOneCopyAndNoSpare) {
    const size_t before = objects();
    Engine::GameObject* go = pool().GetToCache(kKey, true);
    ASSERT_TRUE(go);
    EXPECT_EQ(objects() - before, 2u);
    // IsExist tells whether something idle is there, not whether the entry exists: the entry is
    // read on the next line.
    EXPECT_FALSE(pool().IsExist("ui_shangzheng"));
    EXPECT_EQ(entry("ui_shangzheng").UsedCount, 1);
    pool().RetrunToCache(go, "", false);
    EXPECT_EQ(entry("ui_shangzheng").UsedCount, 0);
    EXPECT_EQ(pool().GetToCache(kKey, true), go);  // the last returned is taken first
    pool().RetrunToCache(go, "", false);
}

// The entry keeps five idle objects and destroys the sixth on its return. The handle taken here
// shows the destruction without touching the dead object.
TEST_F(GamePoolManagerTest, AtMostFiveIdleObjectsAndNoDoubleReturn) {
    std::vector<Engine::GameObject*> objs;
    for (int i = 0; i < 6; ++i) objs.push_back(Engine::GameObject::Create("chip"));
    const Engine::Handle<Engine::GameObject> sixth = objs[5];
    for (auto* o : objs) pool().RetrunToCache(o, "", false);
    EXPECT_EQ(entry("chip").CacheCount(), 5);
    EXPECT_EQ(entry("chip").ids.size(), 5u);  // the destroyed sixth leaves no id behind
    world.Tick();
    EXPECT_FALSE(sixth);

    // objs[4] is the fifth object and already idle. Accepting it again would let two users take
    // the same object, so the pool logs an error and changes nothing.
    pool().RetrunToCache(objs[4], "", false);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "--------------------- exist gameobject:chip"));
    EXPECT_EQ(entry("chip").CacheCount(), 5);

    // Taking and returning many times keeps the ids to the idle objects.
    for (int round = 0; round < 50; ++round) {
        // Each round takes two and returns them, 5 to 3 to 5, then destroys one and returns a new
        // one, 5 to 4 to 5. If a taken object's id stayed behind, the list would outgrow the idle
        // objects.
        Engine::GameObject* a = pool().GetToCache("chip", true);
        Engine::GameObject* b = pool().GetToCache("chip", true);
        pool().RetrunToCache(a, "", false);
        pool().RetrunToCache(b, "", false);
        Engine::Object::Destroy(pool().GetToCache("chip", true));
        pool().RetrunToCache(Engine::GameObject::Create("chip"), "", false);
        world.Tick();
    }
    EXPECT_EQ(entry("chip").ids.size(), size_t(entry("chip").CacheCount()));
    EXPECT_LE(entry("chip").ids.size(), 5u);
}

// An object returned with a key goes to that key's entry, whatever the object itself is called.
TEST_F(GamePoolManagerTest, ReturnsAreFiledUnderTheKeysBundleName) {
    Engine::GameObject* a = Engine::GameObject::Create("own");
    Engine::GameObject* b = Engine::GameObject::Create("own");
    pool().RetrunToCache(a, "", false);
    pool().RetrunToCache(b, "login.ui", false);
    // Returning null is ignored.
    pool().RetrunToCache(nullptr, "", false);
    EXPECT_TRUE(pool().IsExist("own"));
    EXPECT_TRUE(pool().IsExist("login"));
    Engine::GameObject* taken = pool().GetToCache("login.ui", true);
    EXPECT_EQ(taken, b);
    // The taken object now carries the entry's name, so a later return with an empty key finds the
    // right entry.
    EXPECT_EQ(taken->name(), "login");
}

// b was returned last and would be taken first, but it was destroyed while idle. The take passes
// over it to a, and both ids have to leave the list.
TEST_F(GamePoolManagerTest, DestroyedIdleObjectsAreSkipped) {
    Engine::GameObject* a = Engine::GameObject::Create("chip");
    Engine::GameObject* b = Engine::GameObject::Create("chip");
    pool().RetrunToCache(a, "", false);
    pool().RetrunToCache(b, "", false);
    Engine::Object::DestroyImmediate(b);
    EXPECT_EQ(pool().GetToCache("chip", true), a);
    EXPECT_TRUE(entry("chip").ids.empty());
}

// Three kinds of miss: no bundle file, a bundle without the prefab, and an asset of the right name
// but the wrong type. The last two opened their bundle, so the entry keeps that reference until it
// is cleared.
TEST_F(GamePoolManagerTest, MissesThatLoadNothingAnswerNull) {
    EXPECT_EQ(pool().GetToCache("nothing.prefab", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:nothing.prefab"));
    EXPECT_EQ(pool().GetToCache("fx_none.prefab", false), nullptr);  // bundle without that prefab
    EXPECT_EQ(Count("fx_none"), 1);
    EXPECT_EQ(pool().GetToCache("cfg.prefab", false), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:cfg.prefab"));
    pools().Dispose();  // the counted references of the misses go back
    EXPECT_EQ(Of({"fx_none", "cfg"}), (Counts{{"fx_none", -1}, {"cfg", -1}}));
}

// A take that has to load answers on a later frame, while one with an idle copy answers before the
// call returns. A load that yields no prefab logs an error and does not call back.
TEST_F(GamePoolManagerTest, AsynchronousTakes) {
    std::vector<Engine::GameObject*> got;
    pool().GetToCacheAsync(
        "fx_hit.prefab", [&](Engine::GameObject* go) { got.push_back(go); }, false);
    EXPECT_TRUE(got.empty());
    world.Tick();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name(), "fx_hit");
    EXPECT_EQ(Count("fx_hit"), 1);
    pool().GetToCacheAsync(
        "fx_hit.prefab", [&](Engine::GameObject* go) { got.push_back(go); }, false);
    EXPECT_EQ(got.size(), 2u);  // the spare, at once
    bool called = false;
    pool().GetToCacheAsync(
        "fx_none.prefab", [&](Engine::GameObject*) { called = true; }, false);
    world.Frames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Asset:fx_none.prefab"));
    EXPECT_EQ(Count("fx_none"), 1);  // the request was counted: the entry holds it
    // Both objects go back first; with one still out, Dispose would keep the reference on fx_hit.
    pool().RetrunToCache(got[0], "", false);
    pool().RetrunToCache(got[1], "", false);
    pools().Dispose();
    EXPECT_EQ(Of({"fx_hit", "fx_none"}), (Counts{{"fx_hit", -1}, {"fx_none", -1}}));
}

// Walks the trim through its limits: it runs only in Home and only after more than 10 seconds, and
// then treats each entry by how long it has been unused.
TEST_F(GamePoolManagerTest, HomeTrimCutsRecentEntriesAndClearsStaleOnes) {
    Engine::GameObject* page = pool().GetToCache(kKey, false);
    pool().RetrunToCache(page, "", false);
    Engine::GameObject* hit = pool().GetToCache("fx_hit.prefab", false);
    pool().RetrunToCache(hit, "", false);
    // The object returned and the spare made by the first take.
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 2);
    world.Tick();  // managers start

    Seconds(20);  // not in Home: nothing happens
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 2);
    home = true;
    stateTime = 0;
    Seconds(5);
    // Taking and returning at once refreshes the entry's last use. fx_hit gets no such refresh,
    // and this is what separates the two entries in the first pass.
    pool().RetrunToCache(pool().GetToCache(kKey, true), "", false);  // used 5 s into Home
    Seconds(5);
    EXPECT_EQ(cleanups, 0);
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 2);
    // Second 11 of Home. ui_shangzheng was used at second 5, so 6 seconds ago, while fx_hit has
    // been idle for 31, counting the 20 before Home.
    Seconds(1);                                         // more than 10 s: the first pass
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 1);  // used 6 s ago: cut to one copy
    EXPECT_EQ(entry("fx_hit").CacheCount(), 0);         // unused for longer: cleared
    EXPECT_EQ(Of({"ui_shangzheng", "fx_hit"}), (Counts{{"ui_shangzheng", 1}, {"fx_hit", -1}}));
    EXPECT_EQ(cleanups, 1);  // the state has run for more than 10 s
    EXPECT_EQ(pools().gcCount, 1);

    // Six more passes of 11 seconds each. Memory cleanup does not run on every pass: after the
    // first, the next one comes with the seventh. By then ui_shangzheng has also gone unused long
    // enough to lose its last copy.
    for (int pass = 2; pass <= 7; ++pass) Seconds(11);
    EXPECT_EQ(cleanups, 2);  // passes 1 and 7
    EXPECT_EQ(Count("ui_shangzheng"), -1);

    pools().Release();  // leaving Home
    EXPECT_EQ(pools().gcCount, 0);
}

// Adding the component is enough to pass its values on; no frame is stepped in between.
TEST_F(GamePoolManagerTest, SceneSettingsReplaceTheTrimLimits) {
    Engine::GameObject* settings = Engine::GameObject::Create("settings");
    settings->AddComponent<SerializeManagerField>();
    EXPECT_EQ(pools().maxUnusedTime, 60000);
    EXPECT_EQ(pools().maxHomeStandbyTimeCount, 60);
    EXPECT_EQ(pools().maxTimeCount, 30);
}

// The entry disappears, but the bundle must stay open because the object still out was made from
// it.
TEST_F(GamePoolManagerTest, DisposeWhileAnObjectIsOutReleasesNothing) {
    Engine::GameObject* out = pool().GetToCache(kKey, false);
    pools().Dispose();
    EXPECT_EQ(Count("ui_shangzheng"), 1);
    EXPECT_EQ(pool().Find("ui_shangzheng"), nullptr);
    // The returned object forms a new entry that holds the reference; its clear returns it.
    pool().RetrunToCache(out, "", false);
    pools().Dispose();
    EXPECT_EQ(Count("ui_shangzheng"), -1);
}

// Once an entry has returned its reference, neither another trim nor a dispose may return it
// again. The reference taken in between belongs to someone else and would be the one lost.
TEST_F(GamePoolManagerTest, ClearAndDisposeNeverReleaseTwice) {
    pool().RetrunToCache(pool().GetToCache(kKey, false), "", false);
    // Only the clock moves; no frame runs, and Release does the trimming itself.
    now += 20000;
    pools().Release();  // idle for 20 s: cleared, the pool's reference returned
    EXPECT_EQ(Count("ui_shangzheng"), -1);
    ASSERT_TRUE(store().Instantiate(kKey));  // somebody else's reference
    pools().Release();
    pools().Dispose();
    EXPECT_EQ(Count("ui_shangzheng"), 1);
    store().UnLoadBundle("ui_shangzheng");
}

// A loader that parks its copy in the pool does not release the bundle itself, so the pool must
// take over that reference. Otherwise the bundle would stay open after Dispose.
TEST_F(GamePoolManagerTest, ParkedObjectsHandTheirLoadersReferenceToThePool) {
    struct Case {
        const char* what;
        bool reserve;
        bool oneOut;  // the entry has an object of its own out when the other loader parks
    };
    const Case cases[] = {
        {"as the preloader does, into an empty entry", true, false},
        {"as the preloader does, beside an object out", true, true},
        {"returned without reserve into an empty entry", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject* mine = c.oneOut ? pool().GetToCache(kKey, true) : nullptr;
        // Load counted, copy, park.
        Asset::AssetBundleCore::LoadAssetSync(kKey, [&](Asset::AssetBundleInfo info) {
            pool().RetrunToCache(info.Instantiate(), "ui_shangzheng", c.reserve);
        });
        // With an object out there are two references, the pool's own load and the parked
        // object's. Dispose has to return both.
        EXPECT_EQ(Count("ui_shangzheng"), c.oneOut ? 2 : 1);
        EXPECT_TRUE(pool().IsExist("ui_shangzheng"));
        // Returned before Dispose, which would otherwise treat the entry as still in use.
        if (mine) pool().RetrunToCache(mine, "", false);
        pools().Dispose();
        EXPECT_EQ(Count("ui_shangzheng"), -1);
    }
}

// A user may destroy a pooled object instead of returning it. The use count has to drop all the
// same, or the trim would take the entry for busy and keep its bundle open.
TEST_F(GamePoolManagerTest, ObjectsDestroyedByTheirUsersAreNoLongerInUse) {
    struct Case {
        const char* what;
        bool isSelf;  // false: a spare stays idle
        bool placed;  // put under an active parent (awake) before it is destroyed
    };
    const Case cases[] = {
        {"with a spare idle", false, true},
        {"nothing idle", true, true},
        {"never placed", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject* go = pool().GetToCache(kKey, c.isSelf);
        ASSERT_TRUE(go);
        // An object that skips this step has never been awake when it is destroyed, and the pool
        // must notice its end as well.
        if (c.placed) go->transform()->SetParent(nullptr);
        Engine::Object::Destroy(go);
        world.Tick();
        now += 20000;
        pools().Release();  // the trim finds the entry unused: its reference goes back
        EXPECT_EQ(entry("ui_shangzheng").UsedCount, 0);
        EXPECT_EQ(Count("ui_shangzheng"), -1);
    }
}

// The claim on a loaded sprite is a component on the object, and a spare is copied from such an
// object. If the copy kept the bundle name, destroying both would release one load twice.
TEST_F(GamePoolManagerTest, TheSpareCopyCarriesNoSecondClaim) {
    Engine::GameObject* go = pool().GetToCache(kKey, true);
    go->transform()->SetParent(nullptr);  // placed by its user: awake
    Asset::AssetBundleManager::Instance()->SetSpriteImage(go->GetComponent<Engine::Image>(),
                                                          "sa_icons.spriteatlas", "gold");
    // The second reference makes a double release visible: one release leaves 1, while two would
    // leave nothing for this holder.
    ASSERT_TRUE(store().LoadAssetBundle<Engine::Asset>("sa_icons.spriteatlas"));  // a second holder
    EXPECT_EQ(Count("sa_icons"), 2);
    pool().RetrunToCache(go, "", false);
    // go is the only idle object, so it is handed out again and the new spare is copied from it,
    // sprite claim included.
    Engine::GameObject* again = pool().GetToCache(kKey, false);  // leaves a spare copied from it
    ASSERT_EQ(again, go);
    Engine::GameObject* spare = pool().GetToCache(kKey, true);
    go->transform()->SetParent(nullptr);
    spare->transform()->SetParent(nullptr);
    ASSERT_TRUE(spare->GetComponent<Asset::AutoUnLoadTexture>());
    // An empty name means the copy has nothing to release.
    EXPECT_EQ(spare->GetComponent<Asset::AutoUnLoadTexture>()->abName, "");
    Engine::Object::Destroy(go);
    Engine::Object::Destroy(spare);
    // Gives the release 2.5 seconds of world time to happen after the two objects are destroyed.
    world.Frames(10, 0.25f);
    EXPECT_EQ(Count("sa_icons"), 1);  // one release, for the one tagged load
    store().UnLoadBundle("sa_icons");
    // Both were destroyed while taken: the entry's reference goes back when it is cleared.
    EXPECT_EQ(Count("ui_shangzheng"), 1);
    pools().Dispose();
    EXPECT_EQ(Count("ui_shangzheng"), -1);
}

TEST_F(GamePoolManagerTest, PoolGetShowsAndReturnsItsObject) {
    Engine::GameObject* host = Engine::GameObject::Create("host");
    // Kept inactive while the fields are set, so the component finds the prefab name when it
    // wakes.
    host->SetActive(false);
    auto* show = host->AddComponent<PoolGet>();
    show->prefabName = "ui_shangzheng";
    show->isAutoRecovery = true;
    host->SetActive(true);  // wakes: holder made, object taken
    Engine::Transform* holder = host->transform()->GetChild(0);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->gameObject()->name(), "PoolGet");
    ASSERT_TRUE(show->target.Get());
    EXPECT_EQ(show->target.Get()->transform()->parent(), holder);
    EXPECT_TRUE(show->target.Get()->activeSelf());
    // Deactivating gives the object back because isAutoRecovery is set. Together with the spare
    // from the first take, the entry then has two idle copies.
    host->SetActive(false);  // returned
    EXPECT_FALSE(show->target.Get());
    EXPECT_EQ(entry("ui_shangzheng").CacheCount(), 2);

    show->LoadPrefab("fx_hit");
    ASSERT_TRUE(show->target.Get());
    EXPECT_EQ(show->target.Get()->name(), "fx_hit");
    // The object being shown is returned before the new prefab is looked up, so even a failed
    // switch leaves fx_hit with both of its copies idle.
    show->LoadPrefab("missing");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing   加载失败！"));
    EXPECT_EQ(entry("fx_hit").CacheCount(), 2);
}

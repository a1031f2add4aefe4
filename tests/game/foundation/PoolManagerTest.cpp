/*
 * Tests the object pool inside a real application whose templates are written to a temporary
 * folder. Copies are taken, given back, refilled over time and returned by timers, while Steps
 * moves the world forward. Part and Listener write to one shared journal, which shows the order in
 * which resets and callbacks run. The fixture clears the journal for each test and Take empties it
 * in between, so an expectation covers only what happened since.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/pool/PoolObjectLifeTime.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using engine::Object;
using testing::ElementsAre;

// The static list outlives each fixture, so without the clear in PoolTest's constructor the lines
// of one test would show up in the next.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Notes each time it is reset, and whether its copy was active then.
class Part : public engine::Component, public IInitable {
public:
    std::string Label = "part";

    // Exposes the field under the key that the templates below set, which is how the copies of
    // crate, barrel and twins get different labels.
    static void Describe(engine::Fields<Part>& fields) { fields.Add("Label", &Part::Label); }

    void Init() override { Note("init"); }
    void DeInit() override { Note("deinit"); }

private:
    // The active state is read at the moment of the call. It shows that Init runs once the copy is
    // active, and DeInit once it has been switched off.
    void Note(const std::string& what) {
        Journal().push_back(Label + "." + what + (Owner().ActiveInHierarchy() ? " active" : " inactive"));
    }
};
REGISTER_TYPE(Part);

/// Keeps what it hears, so that tests can register its member functions as callbacks.
class Listener : public engine::Component {
public:
    void First(Object&) { Journal().push_back("first"); }
    void Second(Object&) { Journal().push_back("second"); }
};

class PoolTest : public testing::Test {
protected:
    PoolTest() {
        Journal().clear();
        folder.Write("templates/crate.yaml", "components:\n  Part: {Label: crate}\n");
        folder.Write("templates/barrel.yaml", "components:\n  Part: {Label: barrel}\n");
        // Two components of the same class on one object, for the test that counts resets per
        // component.
        folder.Write("templates/twins.yaml", "components:\n  Part: {Label: a}\n  Part second: {Label: b}\n");
        folder.Write("templates/spark.yaml", "components:\n  PoolObjectLifeTime: {lifeTime: 1}\n");
        pool = &World().Create("Pools").Add<PoolManager>();
        crate = Load("crate");
    }

    engine::World& World() { return app.World(); }
    std::shared_ptr<engine::Template> Load(const std::string& name) {
        return app.Assets().Get<engine::Template>("templates/" + name + ".yaml");
    }
    /// Physics steps, one a frame.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) World().Frame(engine::Time::kStep);
    }
    static std::vector<std::string> Take() { return std::exchange(Journal(), {}); }

    // Must be declared before `app`, whose initialiser reads the folder's path: members are built
    // in order of declaration and destroyed in reverse.
    support::TempFolder folder;
    engine::Application app{{{folder.Path()}}};
    PoolManager* pool = nullptr;
    std::shared_ptr<engine::Template> crate;
};

TEST_F(PoolTest, TheFirstTakeMakesAPoolOfTwoAndTheTakeThatEmptiesItRefillsThreeOneATick) {
    Object* first = pool->GetFromPool(*crate, {1, 2, 3}, engine::kIdentity);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, "crate(Clone)");
    EXPECT_EQ(first->Position(), engine::Vec3(1, 2, 3));
    EXPECT_TRUE(first->ActiveInHierarchy());
    EXPECT_EQ(first->Parent(), nullptr);
    // The total covers copies in use as well as vacant ones: here one of each.
    EXPECT_EQ(pool->TotalItemsCount, 2);
    EXPECT_EQ(pool->VacantCount("crate"), 1);
    ASSERT_NE(pool->Owner().Find("crate_Pool"), nullptr);
    // One vacant copy is left, so no refill starts however long the world runs.
    Steps(100);
    EXPECT_EQ(pool->TotalItemsCount, 2);

    // Takes the last vacant copy, which starts the refill. Its three copies appear about 30 steps
    // apart, not all at once.
    pool->GetFromPool(*crate);
    std::vector<int> madeAtStep;
    for (int step = 0; step < 200; ++step) {
        const int before = pool->TotalItemsCount;
        Steps(1);
        if (pool->TotalItemsCount > before) madeAtStep.push_back(step);
    }
    ASSERT_EQ(madeAtStep.size(), 3u);
    EXPECT_NEAR(madeAtStep[1] - madeAtStep[0], 30, 1);
    EXPECT_NEAR(madeAtStep[2] - madeAtStep[1], 30, 1);
    // The two copies taken are still out, so the refill alone accounts for these three.
    EXPECT_EQ(pool->VacantCount("crate"), 3);
}

TEST_F(PoolTest, APoolInSteadyUseStopsGrowingAtTheMostOutAtOncePlusOneRefill) {
    // A city's pools warm up over its first minutes and must then hold still: what is taken comes back, so a pool
    // never makes more than the most copies that were out at once and one refill beyond them.
    struct Case {
        const char* name;
        const char* thing;           ///< a template of its own for each case, so each has a pool of its own
        std::vector<int> outAtOnce;  ///< copies taken together in each round, all given back before the next
    };
    const Case cases[] = {
        {"one at a time", "barrel", {1, 1, 1, 1}},
        {"three together", "twins", {3, 3, 3, 3}},
        {"a crowd that swells and ebbs", "crate", {2, 6, 1, 4, 6, 3, 5, 2, 6, 1}},
    };
    for (const Case& given : cases) {
        const auto thing = Load(given.thing);
        const int most = std::ranges::max(given.outAtOnce);
        // The cases share one manager and its total keeps counting, so each case measures its
        // growth from here.
        const int madeBefore = pool->TotalItemsCount;
        std::vector<int> made;
        for (int round = 0; round < 30; ++round) {
            const int count = given.outAtOnce[static_cast<size_t>(round) % given.outAtOnce.size()];
            std::vector<Object*> out;
            for (int i = 0; i < count; ++i) out.push_back(pool->GetFromPool(*thing));
            // Shorter than the 30 or so steps between two refilled copies, so the crowd comes back
            // while a refill may still be under way. The 120 steps after the return leave room for
            // all three copies, about 90 steps.
            Steps(20);
            for (Object* copy : out) EXPECT_TRUE(pool->ReturnToPool(copy)) << given.name;
            Steps(120);  // time for the refill to finish
            made.push_back(pool->TotalItemsCount - madeBefore);
        }
        // For the crowd of up to six the bound is max(6, 2) + 3 = 9 copies; for one at a time it
        // is max(1, 2) + 3 = 5.
        EXPECT_LE(made.back(), std::max(most, PoolManager::kDefaultInitialCount) + PoolManager::kRefillCount)
            << given.name;
        // Once every size of crowd has come twice, nothing more is made.
        const size_t settled = 2 * given.outAtOnce.size();
        // The index is 8 for the lists of four and 20 for the list of ten, both within the 30
        // rounds.
        EXPECT_EQ(made[settled], made.back()) << given.name << ": the pool still grows in steady use";
        // Every copy has been given back by now, so all those made for this case must be vacant.
        EXPECT_EQ(pool->VacantCount(thing->Root().Name), made.back()) << given.name;
    }
}

TEST_F(PoolTest, ATakeFromAnEmptyPoolMakesOneCopyAtOnce) {
    // An initial count of 0 creates the pool without copies, so the take below has to make one
    // itself instead of waiting for a refill.
    pool->InitPoolingPrefab(*crate, 0);
    EXPECT_EQ(pool->TotalItemsCount, 0);
    EXPECT_NE(pool->GetFromPool(*crate), nullptr);
    EXPECT_EQ(pool->TotalItemsCount, 1);
    EXPECT_EQ(pool->ItemInUseCount, 1);
}

TEST_F(PoolTest, AtItsMaximumAPoolWarnsAndGivesNothingUntilACopyComesBack) {
    std::vector<Object*> taken;
    // No frame passes during the loop, so the refill can't contribute. Once the first two copies
    // are gone, each take makes its own until the maximum of 100 is reached.
    for (int i = 0; i < 100; ++i) taken.push_back(pool->GetFromPool(*crate));
    EXPECT_THAT(taken, testing::Not(testing::Contains(nullptr)));
    {
        const support::ExpectedLog said("PoolManager: pool, named crate exceed maximum object count 100",
                                        engine::LogLevel::Warning);
        EXPECT_EQ(pool->GetFromPool(*crate), nullptr);
    }
    EXPECT_TRUE(pool->ReturnToPool(taken[40]));
    // The returned copy is the only vacant one, so the pool must hand out this very object.
    EXPECT_EQ(pool->GetFromPool(*crate), taken[40]);
}

TEST_F(PoolTest, AReturnParksTheCopyOnceAndForeignObjectsAreLeftToTheirOwners) {
    Object* copy = pool->GetFromPool(*crate, {5, 0, 0}, engine::kIdentity);
    EXPECT_EQ(pool->ItemInUseCount, 1);
    EXPECT_TRUE(pool->ReturnToPool(copy));
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->Parent(), pool->Owner().Find("crate_Pool"));
    EXPECT_EQ(copy->Position(), engine::kZero);
    EXPECT_EQ(pool->ItemInUseCount, 0);
    // Returning a parked copy again succeeds but changes nothing. If it counted, the number in use
    // would drop to -1 and the same copy would be vacant twice.
    EXPECT_TRUE(pool->ReturnToPool(copy));
    EXPECT_EQ(pool->ItemInUseCount, 0);
    EXPECT_EQ(pool->VacantCount("crate"), 2);

    Object& stranger = World().Create("stranger");
    EXPECT_FALSE(pool->ReturnToPool(&stranger));
    EXPECT_FALSE(pool->ReturnToPool(static_cast<Object*>(nullptr)));
    EXPECT_TRUE(stranger.ActiveSelf());
}

TEST_F(PoolTest, EveryComponentOfAnInitialisableClassIsResetOnceForEachTimeItsClassIsListed) {
    const auto twins = Load("twins");
    Object* copy = pool->GetFromPool(*twins);
    // Two components times two listings of their class make four calls, with a and b alternating.
    // Init and DeInit must therefore cope with running twice for one take or return.
    EXPECT_THAT(Take(), ElementsAre("a.init active", "b.init active", "a.init active", "b.init active"));
    pool->ReturnToPool(copy);
    EXPECT_THAT(Take(),
                ElementsAre("a.deinit inactive", "b.deinit inactive", "a.deinit inactive", "b.deinit inactive"));
}

TEST_F(PoolTest, BeforeReturnCallbacksRunNewestFirstOnceAndForOneUse) {
    auto& listener = World().Create("listener").Add<Listener>();
    Object* copy = pool->GetFromPool(*crate);
    EXPECT_TRUE(pool->AddBeforeReturnEvent(copy, {&listener, &Listener::First}));
    EXPECT_TRUE(pool->AddBeforeReturnEvent(copy, {&listener, &Listener::Second}));
    // First is already registered, so this neither adds a second call nor moves it to the newest
    // place: Second still runs before it.
    EXPECT_TRUE(pool->AddBeforeReturnEvent(copy, {&listener, &Listener::First}));
    // Being the newest, this callback runs first. Its exception is logged, and the return goes on
    // with the older callbacks and the reset.
    pool->AddBeforeReturnEvent(copy, {&listener, [](Object&) { throw std::runtime_error("broken callback"); }});
    Take();
    {
        const support::ExpectedLog said("broken callback");
        pool->ReturnToPool(copy);
    }
    EXPECT_THAT(Take(), ElementsAre("second", "first", "crate.deinit inactive"));
    // The copy is no longer in use, so there is no use for a callback to belong to and the call is
    // refused.
    EXPECT_FALSE(pool->AddBeforeReturnEvent(copy, {&listener, &Listener::First}));

    // Two copies are vacant, and the one returned last is handed out first. Other tests here also
    // rely on this order to get the same object back.
    EXPECT_EQ(pool->GetFromPool(*crate), copy);
    pool->ReturnToPool(copy);
    EXPECT_THAT(Take(), ElementsAre("crate.init active", "crate.deinit inactive"));
}

TEST_F(PoolTest, ACallbackAddedDuringAReturnBelongsToThatUseAlone) {
    auto& listener = World().Create("listener").Add<Listener>();
    Object* copy = pool->GetFromPool(*crate);
    pool->AddBeforeReturnEvent(copy,
                               {&listener, [&](Object& returning) {
                                    Journal().push_back("adding");
                                    // The copy still counts as in use while its callbacks run, so
                                    // the add is accepted. The new callback runs neither in this
                                    // return nor in the next.
                                    EXPECT_TRUE(pool->AddBeforeReturnEvent(&returning, {&listener, &Listener::Second}));
                                }});
    Take();
    pool->ReturnToPool(copy);
    EXPECT_THAT(Take(), ElementsAre("adding", "crate.deinit inactive"));

    EXPECT_EQ(pool->GetFromPool(*crate), copy);
    pool->ReturnToPool(copy);
    EXPECT_THAT(Take(), ElementsAre("crate.init active", "crate.deinit inactive"))
        << "the callback added during the last return ran on the next use";
}

TEST_F(PoolTest, ACallbackThatReturnsItsCopyTakesPartInTheSameReturn) {
    auto& listener = World().Create("listener").Add<Listener>();
    Object* copy = pool->GetFromPool(*crate);
    int calls = 0;
    pool->AddBeforeReturnEvent(copy, {&listener, [&](Object& returning) {
                                          ++calls;
                                          // The nested call reports success without running the
                                          // callback again, which would recurse without end, and
                                          // the copy is counted as returned only once.
                                          EXPECT_TRUE(pool->ReturnToPool(&returning));
                                      }});
    EXPECT_TRUE(pool->ReturnToPool(copy));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pool->ItemInUseCount, 0);
    EXPECT_EQ(pool->VacantCount("crate"), 2);
}

TEST_F(PoolTest, ADelayedReturnGivesBackOnlyTheUseItWasAskedFor) {
    Object* copy = pool->GetFromPool(*crate);
    EXPECT_TRUE(pool->ReturnToPoolWithDelay(copy, 1));
    // The delay of 1 runs out between the 49th and the 51st step.
    Steps(49);
    EXPECT_TRUE(pool->IsInUse(*copy));
    Steps(2);
    EXPECT_FALSE(pool->IsInUse(*copy));
    EXPECT_FALSE(pool->ReturnToPoolWithDelay(copy, 1));

    // Asked for, then given back at once and taken by someone else: the new user keeps it.
    EXPECT_EQ(pool->GetFromPool(*crate), copy);
    // The delayed return belongs to this use, not to the object. After the return and the new
    // take, its time passes without effect.
    pool->ReturnToPoolWithDelay(copy, 1);
    pool->ReturnToPool(copy);
    EXPECT_EQ(pool->GetFromPool(*crate), copy);
    Steps(100);
    EXPECT_TRUE(pool->IsInUse(*copy));
}

TEST_F(PoolTest, APoolAtItsMaximumDoesNotHoldBackTheRefillOfOthers) {
    PoolConfig single;
    single.Prefab = &crate->Root();
    single.InitialCount = 1;
    single.MaximumCount = 1;
    pool->InitCustomConfig(single);
    // Takes the single copy the pool may hold. The pool is now empty and due for a refill that its
    // maximum forbids.
    ASSERT_NE(pool->GetFromPool(*crate), nullptr);

    const auto barrel = Load("barrel");
    pool->GetFromPool(*barrel);
    pool->GetFromPool(*barrel);
    // Covers all 200 steps below, in which the full pool may warn only once while the barrel pool
    // still gets its three copies.
    const support::ExpectedLog said("exceed maximum object count 1", engine::LogLevel::Warning);
    Steps(200);
    EXPECT_EQ(pool->VacantCount("barrel"), 3);
    EXPECT_EQ(said.Count(), 1);
}

TEST_F(PoolTest, ACopyIsNoTemplateAndAMissingPoolGivesNothingOrThrowsInDebugMode) {
    Object* copy = pool->GetFromPool(*crate);
    EXPECT_THROW(pool->InitPoolingPrefab(*copy, 2), std::invalid_argument);
    EXPECT_EQ(pool->GetFromPoolNotInitable("nothing", engine::kZero, engine::kIdentity), nullptr);
    // The same request for an unknown pool name gives null without this flag and throws with it.
    pool->IsDebug = true;
    EXPECT_THROW(pool->GetFromPoolNotInitable("nothing", engine::kZero, engine::kIdentity), std::runtime_error);
}

TEST_F(PoolTest, TheInstanceIsTheFirstManagerWhileItLivesAndBelongsToTheApplication) {
    EXPECT_EQ(&PoolManager::Instance(), pool);
    World().Create("second").Add<PoolManager>();
    EXPECT_EQ(&PoolManager::Instance(), pool);
    pool->Owner().Destroy();
    // Lets a frame pass so that the destruction has taken effect before the instance is asked for.
    Steps(1);
    try {
        // The manager on "second" is still alive, yet it does not take over: once the first is
        // gone, asking for the instance throws.
        PoolManager::Instance();
        ADD_FAILURE() << "a destroyed manager is still the instance";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "PoolManager is not initialized");
    }
    // This application has no manager of its own, and it must not find one that belongs to `app`.
    const engine::Application next({{folder.Path()}});
    EXPECT_THROW(PoolManager::Instance(), std::logic_error);
}

TEST_F(PoolTest, ACopyWithALifeTimeGoesBackByItselfOnceForEachTake) {
    const auto spark = Load("spark");
    Object* copy = pool->GetFromPool(*spark);
    Steps(40);
    EXPECT_TRUE(pool->ReturnToPool(copy));
    EXPECT_EQ(pool->GetFromPool(*spark), copy);
    // 80 steps have passed since the first take, more than the life time of 1 allows, yet the copy
    // is still out because the second take started the time afresh. The 20 steps that follow bring
    // this use to 60 and end it.
    Steps(40);
    EXPECT_TRUE(pool->IsInUse(*copy));
    Steps(20);
    EXPECT_FALSE(pool->IsInUse(*copy));
}

TEST_F(PoolTest, CopiesInUseAreListedInOrderOfTaking) {
    Object* a = pool->GetFromPool(*crate);
    Object* b = pool->GetFromPool(*crate);
    pool->GetFromPool(*crate);
    EXPECT_EQ(pool->PrefabOf(*a), &crate->Root());
    // Room for two although three copies are out. The call fills the span with the earliest taken
    // and returns how many it wrote, not how many are in use.
    std::array<Part*, 2> parts{};
    EXPECT_EQ(pool->GetItemInUse(std::span<Part*>(parts)), 2);
    EXPECT_THAT(parts, ElementsAre(a->Get<Part>(), b->Get<Part>()));
}

}  // namespace
}  // namespace game

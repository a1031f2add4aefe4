/*
 * Drives a World frame by frame and checks what its objects hear and in which order. Most
 * components and subsystems defined here append a line per hook to one shared journal; a test
 * builds objects or writes YAML into a temporary folder, runs frames, and compares the lines that
 * Take() hands over. Start() must come first, since there is no Application before it. Frame
 * lengths are chosen against the physics step of 0.02 s: a short frame keeps steps out of the
 * journal, and time left over carries into the next frame.
 */
#include <set>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using testing::ElementsAre;

// A local static is built on first use and outlives each test's Application, so hooks heard during
// teardown still have somewhere to write.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Writes each hook it hears to the journal, and can be told to act inside one.
class Recorder : public Component {
public:
    std::string Label = "r";
    Ref<Object> Partner;
    Ref<Recorder> Friend;
    // Runs after the line is written, so a hook whose action throws or destroys the object is
    // still on record. It can be set only once Add has returned, and on an active object create
    // and enable have gone by then.
    std::function<void(Recorder&, const std::string&)> Act;

    static void Describe(Fields<Recorder>& fields) {
        fields.Add("Label", &Recorder::Label);
        fields.Add("Partner", &Recorder::Partner);
        fields.Add("Friend", &Recorder::Friend);
    }

private:
    void Note(const std::string& hook) {
        Journal().push_back(Label + "." + hook);
        if (Act) Act(*this, hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnStart() override { Note("start"); }
    void OnDestroy() override { Note("destroy"); }
    void OnStep() override { Note("step"); }
    void OnFrame() override { Note("frame"); }
    void OnQuit() override { Note("quit"); }
};
REGISTER_TYPE(Recorder);

/// Created before the others.
class Early : public Recorder {
public:
    static void Describe(Fields<Early>& fields) {
        fields.Extends<Recorder>();
        // A lower number goes first: Recorder sets none, and -10 places an Early before it.
        fields.Order(-10);
    }
};
REGISTER_TYPE(Early);

class SceneTest : public testing::Test {
protected:
    // Drops what the Application of an earlier test wrote while it was destroyed, which happens
    // after that test's body has ended.
    SceneTest() { Journal().clear(); }

    Application& Start() {
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        return *app;
    }
    // Dereferences app, so it may be used only after Start() and before app.reset().
    World& TheWorld() { return app->World(); }
    void Frames(int count, float seconds = 1.0f / 60) {
        for (int i = 0; i < count; ++i) TheWorld().Frame(seconds);
    }
    // Leaves an empty list behind, so each call returns just the lines since the last one. Tests
    // also call it for that effect alone, to throw away the lines from setting up.
    static std::vector<std::string> Take() { return std::exchange(Journal(), {}); }

    // Declared before app and so destroyed after it: the folder is still there while the
    // Application shuts down.
    support::TempFolder folder;
    std::unique_ptr<Application> app;
};

TEST_F(SceneTest, AddingToAnActiveObjectCreatesEnablesAndStartsBeforeTheFirstStep) {
    Start();
    Object& object = TheWorld().Create("thing");
    object.Add<Recorder>();
    // Create and enable happen inside Add, whereas start waits for the next frame.
    EXPECT_THAT(Take(), ElementsAre("r.create", "r.enable"));
    // A frame of 0.025 s holds exactly one step of 0.02 s.
    TheWorld().Frame(0.025f);
    EXPECT_THAT(Take(), ElementsAre("r.start", "r.step", "r.frame"));
    // Going off and on again repeats disable and enable, but not create.
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.disable", "r.enable"));
}

TEST_F(SceneTest, AnInactiveObjectWaitsToBeCreatedUntilItIsFirstActive) {
    Start();
    Object& parent = TheWorld().Create("parent");
    parent.SetActive(false);
    // The child is active itself but not in the hierarchy, as its parent is off; that alone holds
    // back create.
    Object& child = parent.AddChild("child");
    child.Add<Recorder>();
    Frames(2);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.create", "r.enable"));
    EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST_F(SceneTest, ATreeIsCreatedInClassOrderBeforeAnythingIsEnabled) {
    Start();
    folder.Write("templates/pair.yaml", R"(
components:
  Recorder: {Label: late}
children:
  Below:
    components:
      Early: {Label: early}
)");
    const auto original = TheWorld().GetAssets().Get<Template>("templates/pair.yaml");
    TheWorld().Instantiate(*original);
    // The Early sits on the child and the Recorder on the root, so order by depth would put late
    // first. Both creates come before the first enable, so a component being enabled can count on
    // the rest of its tree having been created.
    EXPECT_THAT(Take(), ElementsAre("early.create", "late.create", "early.enable", "late.enable"));
}

TEST_F(SceneTest, EveryObjectMadeHasAnInstanceNumberOfItsOwnNeverGivenAgain) {
    Start();
    folder.Write("templates/pair.yaml", "children: {Below: {}}\n");
    Object& first = TheWorld().Create("first");
    // A set drops duplicates, so first, child, made, Below and later leave five entries only if no
    // two share a number.
    std::set<uint32_t> numbers{first.InstanceID(), first.AddChild("child").InstanceID()};
    Object& made = TheWorld().Instantiate(*TheWorld().GetAssets().Get<Template>("templates/pair.yaml"));
    numbers.insert(made.InstanceID());
    numbers.insert(made.Find("Below")->InstanceID());
    first.Destroy();
    // The frame carries out the destruction, so the number could be free by the time the next
    // object is made.
    Frames(1);
    numbers.insert(TheWorld().Create("later").InstanceID());
    EXPECT_EQ(numbers.size(), 5u) << "a destroyed object's number is not reused";
    EXPECT_FALSE(numbers.contains(0));
}

TEST_F(SceneTest, ObjectsMayDeactivateOrDestroyThemselvesInsideTheirOwnCallbacks) {
    Start();
    Object& quitter = TheWorld().Create("quitter");
    Recorder& recorder = quitter.Add<Recorder>();
    recorder.Act = [](Recorder& self, const std::string& hook) {
        // Destroy only marks the object: r.disable and r.destroy come later in the frame, after
        // the callback has returned.
        if (hook == "frame") self.Owner().Destroy();
    };
    Object& sleeper = TheWorld().Create("sleeper");
    Recorder& other = sleeper.Add<Recorder>();
    other.Label = "s";
    other.Act = [](Recorder& self, const std::string& hook) {
        // SetActive takes effect at once, so s.disable is written within the step and s hears no
        // frame afterwards.
        if (hook == "step") self.Owner().SetActive(false);
    };
    Take();
    // The reference quitter dangles once the object is destroyed; a Ref turns false instead and
    // can still be asked.
    const Ref<Object> handle = quitter;
    TheWorld().Frame(0.02f);
    EXPECT_THAT(Take(), ElementsAre("r.start", "s.start", "r.step", "s.step", "s.disable", "r.frame", "r.disable",
                                    "r.destroy"));
    EXPECT_FALSE(handle);
    Frames(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, ObjectsMayMoveOthersAboutAsTheWorldIsTakenDown) {
    Start();
    Object& keeper = TheWorld().Create("keeper");
    Object& loose = TheWorld().Create("loose");
    Object& parking = TheWorld().Create("parking");
    Recorder& recorder = keeper.Add<Recorder>();
    // As a pooled effect is given back to its pool when its user goes away.
    recorder.Act = [&](Recorder&, const std::string& hook) {
        if (hook == "disable") loose.SetParent(&parking);
    };
    loose.Add<Recorder>().Label = "l";
    Frames(1);
    Take();
    app.reset();
    // Both must hear disable and destroy although loose changes its parent midway; the order among
    // the four lines is left open.
    EXPECT_THAT(Take(), testing::IsSupersetOf({"r.disable", "l.disable", "r.destroy", "l.destroy"}));
}

/// Writes each part of the frame it takes part in to the journal.
class Ticker : public Component {
    void OnEnable() override {
        // Each loop runs up to its first wait inside Start, so nothing is written until a frame
        // reaches the matching point.
        Start(Loop(NextStep(), "step routine"));
        Start(Loop(NextFrame(), "frame routine"));
        Start(Loop(EndOfFrame(), "end-of-frame routine"));
    }
    void OnStep() override { Journal().push_back("step"); }
    void OnFrame() override { Journal().push_back("frame"); }
    void OnAfterFrame() override { Journal().push_back("after frame"); }

    // Takes its arguments by value because the coroutine keeps them in its own frame and goes on
    // after OnEnable has returned; references to those temporaries would dangle.
    static Routine Loop(Wait wait, std::string name) {
        while (true) {
            co_await Wait(wait);
            Journal().push_back(name);
        }
    }
};

class TickingSubsystem : public Subsystem {
    void Simulate(float /*step*/) override { Journal().push_back("simulate"); }
    void HandlePointers() override { Journal().push_back("pointers"); }
    void Animate(float /*delta*/, float /*realDelta*/) override { Journal().push_back("animate"); }
    void Prepare() override { Journal().push_back("prepare"); }
};

TEST_F(SceneTest, AFrameRunsItsPartsInOrder) {
    Start().SetState(std::make_shared<TickingSubsystem>());
    folder.Write("scenes/Next.yaml", "objects:\n  N: {components: {Recorder: {Label: next}}}\n");
    Object& ticking = TheWorld().Create("ticking");
    ticking.Add<Ticker>();
    TheWorld().Keep(ticking);
    Recorder& doomed = TheWorld().Create("doomed").Add<Recorder>();
    doomed.Label = "doomed";
    doomed.Act = [](Recorder& self, const std::string& hook) {
        if (hook == "frame") self.Owner().Destroy();
    };
    // Only asks for the switch; the new objects are created at the very end of the frame, after
    // the doomed one is gone.
    TheWorld().LoadScene("Next");
    Take();

    // A frame of 0.025 s holds exactly one step of 0.02 s.
    TheWorld().Frame(0.025f);
    // Routines resume after the callbacks of the same kind: step routines between OnStep and
    // Simulate, frame routines between OnFrame and Animate. There is no next.start, as objects
    // made at the end of a frame start in the one after.
    EXPECT_THAT(Take(),
                ElementsAre("doomed.start", "step", "doomed.step", "step routine", "simulate", "pointers", "frame",
                            "doomed.frame", "frame routine", "animate", "after frame", "prepare",
                            "end-of-frame routine", "doomed.disable", "doomed.destroy", "next.create", "next.enable"));
}

/// Hears a shared event, and does to its own object what it is told to.
class Hearer : public Component {
public:
    std::function<void(Hearer&)> OnHeard;
    int Heard = 0;

    void Listen(Event<>& event) {
        event.Add(this, [this] {
            // Counted before the reaction, so the ring that destroys or deactivates the object is
            // counted too.
            ++Heard;
            if (OnHeard) OnHeard(*this);
        });
    }
};

TEST_F(SceneTest, ObjectsMayDestroyOrDeactivateThemselvesFromEventsAndRoutines) {
    Start();
    Event<> bell;
    Hearer& leaver = TheWorld().Create("leaver").Add<Hearer>();
    leaver.OnHeard = [](Hearer& self) { self.Owner().Destroy(); };
    Hearer& sleeper = TheWorld().Create("sleeper").Add<Hearer>();
    sleeper.OnHeard = [](Hearer& self) { self.Owner().SetActive(false); };
    Hearer& stayer = TheWorld().Create("stayer").Add<Hearer>();
    // The stayer is added last, so its count also shows that two listeners dropping out before it
    // do not cut the ring short.
    for (Hearer* hearer : {&leaver, &sleeper, &stayer}) hearer->Listen(bell);
    const Ref<Object> left = leaver.Owner();
    const Ref<Object> asleep = sleeper.Owner();

    // The bell rings inside a frame callback, as the game's events do.
    Recorder& ringer = TheWorld().Create("ringer").Add<Recorder>();
    ringer.Act = [&](Recorder&, const std::string& hook) {
        if (hook == "frame") bell.Raise();
    };
    TheWorld().Frame(0.01f);
    EXPECT_FALSE(left);
    ASSERT_TRUE(asleep);
    EXPECT_FALSE(asleep->ActiveSelf());
    EXPECT_EQ(stayer.Heard, 1);
    EXPECT_EQ(sleeper.Heard, 1);
    bell.Raise();
    EXPECT_EQ(stayer.Heard, 2);

    // A routine that ends its own object goes no further, and neither does one that sends it to sleep.
    std::vector<std::string> seen;
    // The captured seen belongs to the closure, not to the coroutine's frame, so the lambda is a
    // named local that stays alive while the routines are suspended.
    const auto leaving = [&seen](Object& self, bool destroy) -> Routine {
        co_await NextFrame();
        seen.push_back(self.Name + " acts");
        // Neither call stops the coroutine where it stands: it runs on to the next co_await and is
        // not resumed from there.
        destroy ? self.Destroy() : self.SetActive(false);
        co_await NextFrame();
        seen.push_back(self.Name + " goes on");
    };
    Object& mortal = TheWorld().Create("mortal");
    Object& drowsy = TheWorld().Create("drowsy");
    mortal.Add<Hearer>().Start(leaving(mortal, true));
    drowsy.Add<Hearer>().Start(leaving(drowsy, false));
    const Ref<Object> ended = mortal;
    Frames(4);
    EXPECT_THAT(seen, ElementsAre("mortal acts", "drowsy acts"));
    EXPECT_FALSE(ended);
    // Waking the object does not bring its ended routine back, so the list stays at two lines.
    drowsy.SetActive(true);
    Frames(2);
    EXPECT_THAT(seen, ElementsAre("mortal acts", "drowsy acts"));
}

TEST_F(SceneTest, AThrowingCallbackEndsOnlyItself) {
    Start();
    Object& object = TheWorld().Create("thing");
    Recorder& first = object.Add<Recorder>();
    first.Act = [](Recorder&, const std::string& hook) {
        if (hook == "frame") throw std::runtime_error("broken frame");
    };
    // Added after the one that throws, so an exception that escaped would keep second.frame from
    // being written.
    object.Add<Recorder>().Label = "second";
    Take();
    const support::ExpectedLog error("broken frame");
    TheWorld().Frame(0.01f);
    // A frame of 0.01 s holds no step, so only start and frame appear; r.frame is there because
    // Note writes before it acts.
    EXPECT_THAT(Take(), ElementsAre("r.start", "second.start", "r.frame", "second.frame"));
}

class Waiter : public Component {
public:
    std::vector<std::string> Seen;
    // Must be set before the component is first enabled, as calling an empty std::function throws.
    // The tests therefore add the Waiter to an inactive object, set Body and then activate it.
    std::function<Routine(Waiter&)> Body;

    // Start runs the body to its first wait before it returns, so handle is not yet set during
    // that first stretch.
    void OnEnable() override { handle = Start(Body(*this)); }
    RoutineHandle handle;
};

Routine Sub(Waiter& self) {
    self.Seen.push_back("sub begins");
    co_await NextFrame();
    self.Seen.push_back("sub ends");
}

TEST_F(SceneTest, RoutinesRunToTheirFirstWaitAtOnceAndNestAndWaitOnTheRightClocks) {
    Start();
    Object& object = TheWorld().Create("thing");
    object.SetActive(false);
    auto& waiter = object.Add<Waiter>();
    waiter.Body = [](Waiter& self) -> Routine {
        self.Seen.push_back("begins");
        // Runs Sub at once to its own first wait; the outer routine goes on only when Sub has
        // finished.
        co_await Sub(self);
        co_await Seconds(0.1);
        self.Seen.push_back("after game time");
        co_await RealSeconds(0.1);
        self.Seen.push_back("after real time");
    };
    object.SetActive(true);
    EXPECT_THAT(waiter.Seen, ElementsAre("begins", "sub begins"));
    TheWorld().Frame(0.01f);
    EXPECT_THAT(waiter.Seen, ElementsAre("begins", "sub begins", "sub ends"));
    // Paused, game time stands still but real time runs.
    TheWorld().Time().SetScale(0);
    // 20 frames of 0.05 s are one real second, ten times the wait, yet the count stays at 3
    // because no game time passes.
    Frames(20, 0.05f);
    EXPECT_EQ(waiter.Seen.size(), 3u);
    TheWorld().Time().SetScale(1);
    // 0.15 s is enough for the game wait of 0.1 s, but the real wait begins only when that one
    // ends, so it is still open after these frames.
    Frames(3, 0.05f);
    EXPECT_THAT(waiter.Seen, ElementsAre("begins", "sub begins", "sub ends", "after game time"));
    Frames(3, 0.05f);
    EXPECT_EQ(waiter.Seen.back(), "after real time");
    EXPECT_FALSE(waiter.handle);
}

TEST_F(SceneTest, DeactivatingEndsRoutinesButDisablingDoesNot) {
    Start();
    Object& object = TheWorld().Create("thing");
    object.SetActive(false);
    auto& waiter = object.Add<Waiter>();
    waiter.Body = [](Waiter& self) -> Routine {
        while (true) {
            co_await NextFrame();
            self.Seen.push_back("tick");
        }
    };
    object.SetActive(true);
    // Turns off the component alone: the object stays active, and the routine ticks in both
    // frames.
    waiter.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(waiter.Seen.size(), 2u);
    object.SetActive(false);
    Frames(2);
    EXPECT_EQ(waiter.Seen.size(), 2u);
}

TEST_F(SceneTest, ARoutineMayStopItself) {
    Start();
    Object& object = TheWorld().Create("thing");
    object.SetActive(false);
    auto& waiter = object.Add<Waiter>();
    waiter.Body = [](Waiter& self) -> Routine {
        for (int i = 0;; ++i) {
            self.Seen.push_back("tick");
            // Round 0 runs inside Start, before handle is assigned, so round 1 is the first that
            // can stop itself. The body is not resumed after the wait below, which leaves two
            // ticks.
            if (i == 1) self.handle.Stop();
            co_await NextFrame();
        }
    };
    object.SetActive(true);
    Frames(5);
    EXPECT_EQ(waiter.Seen.size(), 2u);
    EXPECT_FALSE(waiter.handle);
}

TEST_F(SceneTest, StepsKeepToGameTimeAndStopWhenPaused) {
    Start();
    Object& object = TheWorld().Create("thing");
    object.Add<Recorder>();
    Take();
    // 60 frames of 1/60 s make one second, and 1 / 0.02 = 50 steps, although steps and frames do
    // not line up.
    Frames(60, 1.0f / 60);
    const auto steps = std::ranges::count(Take(), std::string("r.step"));
    EXPECT_EQ(steps, 50);
    TheWorld().Time().SetScale(0);
    Frames(10);
    // Kept in a variable because Take() empties the journal and two counts are made from it.
    const auto paused = Take();
    EXPECT_EQ(std::ranges::count(paused, std::string("r.step")), 0);
    EXPECT_EQ(std::ranges::count(paused, std::string("r.frame")), 10);
}

/// Counts what a subsystem is given while the world is suspended.
struct CountingSubsystem : Subsystem {
    int Pointers = 0;
    int Prepared = 0;
    float GameSeconds = 0;
    float RealSeconds = 0;
    void HandlePointers() override { ++Pointers; }
    void Animate(float delta, float realDelta) override {
        GameSeconds += delta;
        RealSeconds += realDelta;
    }
    void Prepare() override { ++Prepared; }
};

TEST_F(SceneTest, ASuspendedWorldRunsOnlyItsSubsystemsOnTheRealClock) {
    Start();
    CountingSubsystem counting;
    // The world calls this very object, a local that dies before the fixture's Application, so it
    // has to be removed again at the end.
    TheWorld().AddSubsystem(counting);
    Object& object = TheWorld().Create("thing");
    object.Add<Recorder>();
    // Two frames make 0.0333 s: one step, with 0.0133 s left over that counts again once the world
    // is resumed.
    Frames(2);
    Take();
    const double gameBefore = TheWorld().Time().Now();
    const double realBefore = TheWorld().Time().RealNow();

    TheWorld().Suspend(true);
    // Held back like the scene switch below: thirty frames pass without a disable or destroy being
    // heard.
    object.Destroy();
    TheWorld().LoadScene("Nowhere");  // would be an error once the frame switched scenes
    Frames(30, 0.1f);
    EXPECT_THAT(Take(), ElementsAre());
    EXPECT_EQ(TheWorld().Time().Now(), gameBefore);
    EXPECT_NEAR(TheWorld().Time().RealNow() - realBefore, 3.0, 1e-6);
    // 2 frames before and 30 during the suspension: pointers and preparing go on in each of them.
    EXPECT_EQ(counting.Pointers, 32);
    EXPECT_EQ(counting.Prepared, 32);
    EXPECT_NEAR(counting.RealSeconds - 2.0f / 60, 3.0f, 1e-4f);
    EXPECT_NEAR(counting.GameSeconds, 2.0f / 60, 1e-6f);

    // Resumed, the frame that was held back goes on: the destruction comes then, and the clock moves no further
    // than one frame.
    TheWorld().Suspend(false);
    // Needed by now, as the switch that was held back goes through in the next frame and looks for
    // this file.
    folder.Write("scenes/Nowhere.yaml", "objects: {}\n");
    Frames(1);
    // The 0.0133 s left over and this frame's 1/60 s make 0.03 s, hence one step.
    EXPECT_THAT(Take(), ElementsAre("r.step", "r.frame", "r.disable", "r.destroy"));
    EXPECT_NEAR(TheWorld().Time().Now() - gameBefore, 1.0 / 60, 1e-6);
    TheWorld().RemoveSubsystem(counting);
}

TEST_F(SceneTest, TemplatesExtendEachOtherAndCopiesPointAtTheirOwnParts) {
    Start();
    folder.Write("templates/base.yaml", R"(
layer: Character
tag: Player
components:
  Recorder: {Label: base, Partner: Hand}
children:
  Hand:
    position: [1, 0, 0]
    components:
      Recorder: {Label: hand, Friend: ..}
)");
    folder.Write("templates/derived.yaml", R"(
extends: templates/base.yaml
components:
  Recorder: {Label: derived}
children:
  Hand: {position: [2, 0, 0]}
)");
    // The derived file gives its own Label and Hand position; Partner, Friend, the tag, the layer
    // and the Hand's Label come from the base.
    const auto original = TheWorld().GetAssets().Get<Template>("templates/derived.yaml");
    ASSERT_NE(original->Get<Recorder>(), nullptr);
    EXPECT_EQ(original->Get<Recorder>()->Label, "derived");
    // With its root inactive, the original's own components are not created or enabled; only
    // copies come to life.
    EXPECT_FALSE(original->Root().ActiveInHierarchy());

    Object& copy = TheWorld().Instantiate(*original, Vec3(0, 5, 0), kIdentity);
    EXPECT_EQ(copy.Name, "derived(Clone)");
    EXPECT_EQ(copy.Tag, "Player");
    EXPECT_EQ(copy.Layer, 15);
    Object* hand = copy.Find("Hand");
    ASSERT_NE(hand, nullptr);
    // The derived (2, 0, 0) replaces the base's (1, 0, 0), and the place given to Instantiate adds
    // (0, 5, 0).
    EXPECT_EQ(hand->Position(), Vec3(2, 5, 0));
    // Pointers carried over unchanged would lead to the template's own Hand and Recorder instead
    // of the copy's.
    EXPECT_EQ(copy.Get<Recorder>()->Partner.Get(), hand);
    EXPECT_EQ(hand->Get<Recorder>()->Friend.Get(), copy.Get<Recorder>());
    EXPECT_EQ(hand->Get<Recorder>()->Label, "hand");
}

TEST_F(SceneTest, BrokenContentNamesTheFileTheLineAndTheNearestName) {
    Start();
    folder.Write("templates/typo.yaml", "components:\n  Recordr: {}\n");
    folder.Write("templates/field.yaml", "components:\n  Recorder: {Labl: x}\n");
    folder.Write("templates/path.yaml", "components:\n  Recorder: {Partner: Nowhere}\n");
    folder.Write("templates/loop.yaml", "extends: templates/loop.yaml\n");
    // The mistake is on the second line of the first three files, hence the :2: in their messages;
    // the loop is recognised by its wording alone.
    const std::pair<const char*, const char*> cases[] = {
        {"templates/typo.yaml", "typo.yaml:2: unknown Component 'Recordr'; did you mean 'Recorder'?"},
        {"templates/field.yaml", "field.yaml:2: unknown Recorder field 'Labl'; did you mean 'Label'?"},
        {"templates/path.yaml", "path.yaml:2: there is no object at 'Nowhere'"},
        {"templates/loop.yaml", "extends itself"},
    };
    for (const auto& [file, message] : cases) {
        try {
            TheWorld().GetAssets().Get<Template>(file);
            // Reached only if nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << file << " loaded";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(message));
        }
    }
}

TEST_F(SceneTest, ASceneSwitchDisablesAndDestroysTheOldThenCreatesTheNewAndKeepsKeptOnes) {
    Start();
    folder.Write("scenes/One.yaml", R"(
objects:
  A: {components: {Recorder: {Label: a, Partner: /B}}}
  B: {components: {Recorder: {Label: b}}}
)");
    folder.Write("scenes/Two.yaml", "objects:\n  C: {components: {Recorder: {Label: c}}}\n");
    std::vector<std::string> events;
    Tracked listener;
    TheWorld().SceneLoaded.Add(&listener, [&](Scene& scene) { events.push_back("loaded " + scene.Name()); });
    TheWorld().SceneUnloaded.Add(&listener, [&](Scene& scene) { events.push_back("unloaded " + scene.Name()); });

    // Frames too short for a physics step.
    TheWorld().LoadScene("One");
    // The switch comes at the end of the frame, so the new objects hear create and enable now and
    // start in the next one.
    TheWorld().Frame(0.005f);
    EXPECT_THAT(Take(), ElementsAre("a.create", "b.create", "a.enable", "b.enable"));
    Object* a = TheWorld().Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Get<Recorder>()->Partner.Get(), TheWorld().Find("B"));
    const Ref<Object> handleOfB = TheWorld().Find("B");
    // A kept object hears neither disable nor destroy at the switch and is found at the same
    // address afterwards.
    TheWorld().Keep(*a);

    TheWorld().LoadScene("Two");
    TheWorld().Frame(0.005f);
    // Now stands at two frames, 0.01 s, while the scene clock counts at most the last one.
    EXPECT_LT(TheWorld().Time().SinceSceneLoad(), TheWorld().Time().Now()) << "the scene clock starts again";
    EXPECT_LE(TheWorld().Time().SinceSceneLoad(), 0.005);
    EXPECT_THAT(Take(), ElementsAre("a.start", "b.start", "a.frame", "b.frame", "b.disable", "b.destroy", "c.create",
                                    "c.enable"));
    EXPECT_FALSE(handleOfB);
    EXPECT_EQ(TheWorld().Find("A"), a);
    // A lives on, but B went with scene One, so the Ref that A holds to it is empty.
    EXPECT_FALSE(a->Get<Recorder>()->Partner);
    // The world begins with a scene named Untitled, which is unloaded like the others.
    EXPECT_THAT(events, ElementsAre("unloaded Untitled", "loaded One", "unloaded One", "loaded Two"));
}

TEST_F(SceneTest, AnAsynchronousLoadReportsProgressAndWaitsForLeaveToActivate) {
    Start();
    folder.Write("scenes/Far.yaml", "objects:\n  D: {components: {Recorder: {Label: d}}}\n");
    const auto load = TheWorld().LoadSceneAsync("Far");
    // Set before the first frame, so that the load cannot activate until the test gives leave.
    load->AllowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        TheWorld().Frame(0.01f);
        progress.push_back(load->Progress());
    }
    // Progress rests at 0.9 while activation is withheld: creating the objects is still to come,
    // so d.create is not heard yet.
    EXPECT_THAT(progress, ElementsAre(0.45f, 0.9f, 0.9f, 0.9f));
    EXPECT_TRUE(Take().empty());
    load->AllowActivation = true;
    TheWorld().Frame(0.01f);
    EXPECT_TRUE(load->Done());
    EXPECT_EQ(load->Progress(), 1);
    EXPECT_THAT(Take(), ElementsAre("d.create", "d.enable"));
}

TEST_F(SceneTest, QuitIsHeardBeforeObjectsAreDisabled) {
    Start();
    TheWorld().Create("a").Add<Recorder>();
    Take();
    // Goes no further than disable; destroy waits until the Application itself is taken down.
    TheWorld().Quit();
    EXPECT_THAT(Take(), ElementsAre("r.quit", "r.disable"));
    app.reset();
    EXPECT_THAT(Take(), ElementsAre("r.destroy"));
}

TEST_F(SceneTest, TransformsComposeThroughParentsAndRefuseNonFiniteValues) {
    Start();
    Object& parent = TheWorld().Create("parent");
    Object& child = parent.AddChild("child");
    parent.SetPosition({10, 0, 0});
    // A quarter turn about y carries the child's local (0, 0, 1) to (1, 0, 0), so it stands at x =
    // 10 + 1 = 11.
    parent.SetRotation(Euler(0, 90, 0));
    child.SetLocalPosition({0, 0, 1});
    EXPECT_NEAR(child.Position().x, 11, 1e-5);
    EXPECT_NEAR(child.Position().z, 0, 1e-5);
    // The child's version must change when only its parent moves, or whoever compares versions
    // would keep an old pose.
    const uint32_t before = child.PoseVersion();
    parent.Translate({0, 1, 0});
    EXPECT_NE(child.PoseVersion(), before);
    EXPECT_NEAR(child.Position().y, 1, 1e-5);

    // Leaving the parent keeps the child's place and turn in the world, so its local values have
    // to change.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.Position().x, 11, 1e-5);
    EXPECT_NEAR(EulerAngles(child.Rotation()).y, 90, 1e-3);
    EXPECT_THROW(child.SetPosition({kInfinity, 0, 0}), std::invalid_argument);
    // The refused value was not stored: x is still 11.
    EXPECT_NEAR(child.Position().x, 11, 1e-5);
}

TEST_F(SceneTest, LookupsFindByTypeTagPathAndBaseClass) {
    Start();
    Object& root = TheWorld().Create("root");
    Object& hidden = root.AddChild("hidden");
    hidden.Tag = "Secret";
    hidden.Add<Early>();
    hidden.SetActive(false);
    root.AddChild("shown").AddChild("deep").Add<Recorder>();
    EXPECT_NE(root.FindInChildren<Recorder>(), nullptr);
    // Inactive objects are left out unless true is passed; hidden is inactive, so its Early shows
    // up only then.
    EXPECT_EQ(root.FindInChildren<Early>(), nullptr);
    EXPECT_NE(root.FindInChildren<Early>(true), nullptr);
    // An Early is a Recorder too: the one on hidden and the one on deep make two.
    EXPECT_EQ(root.FindAllInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(TheWorld().Find("root/shown/deep"), root.Find("shown/deep"));
    // A bare name also finds an object two levels down, without the path to it.
    EXPECT_EQ(TheWorld().Find("deep"), root.Find("shown/deep"));
    EXPECT_EQ(TheWorld().FindWithTag("Secret"), nullptr);
    EXPECT_EQ(root.Find("shown/deep")->FindInParents<Recorder>(), root.Find("shown/deep")->Get<Recorder>());
    EXPECT_EQ(TheWorld().FindAllOfType<Recorder>(true).size(), 2u);
}

/// A second base after the component's, so that its part lies past the start of the object.
struct Sounding {
    virtual ~Sounding() = default;
    int Loudness = 3;
};
// Recorder comes first, so the Sounding part of a Bell has another address than its Component
// part, and a lookup must adjust the pointer rather than reinterpret it.
class Bell : public Recorder, public Sounding {};
class Drum : public Component, public Sounding {};

TEST_F(SceneTest, LookupsByTypeFindEachPartOfAClassOfManyBasesAsACastDoesEveryTime) {
    Start();
    Object& root = TheWorld().Create("root");
    Component& bell = root.Add<Bell>();
    Component& drum = root.AddChild("drum").Add<Drum>();
    // Attached as a class it is not, as nothing the engine makes is: found all the same.
    Component& odd = root.AddChild("odd").Attach(std::make_unique<Bell>(), TypeOf<Recorder>());
    for (int pass = 0; pass < 3; ++pass) {  // the first casts, the others use what it learnt
        EXPECT_EQ(root.Get<Sounding>(), dynamic_cast<Sounding*>(&bell));
        // Compared as raw addresses, since the two class types are unrelated and their pointers
        // cannot be compared directly.
        EXPECT_NE(static_cast<void*>(root.Get<Sounding>()), static_cast<void*>(&bell)) << "the part lies within";
        EXPECT_EQ(root.Get<Sounding>()->Loudness, 3);
        EXPECT_EQ(root.Get<Recorder>(), &bell);
        EXPECT_EQ(root.Get<Drum>(), nullptr);
        EXPECT_EQ(root.Find("drum")->Get<Sounding>(), dynamic_cast<Sounding*>(&drum));
        EXPECT_EQ(root.Find("drum")->Get<Recorder>(), nullptr);
        EXPECT_EQ(root.Find("odd")->Get<Sounding>(), dynamic_cast<Sounding*>(&odd));
        // These are bell, drum and odd. The count of Bells below is two, since odd is a Bell
        // whatever it was attached as.
        EXPECT_EQ(root.FindAllInChildren<Sounding>().size(), 3u);
        EXPECT_EQ(TheWorld().FindAllOfType<Bell>().size(), 2u);
    }
}

}  // namespace
}  // namespace engine

// Engine rules around timed routines, delayed calls and scene replacement.
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/requests.h"
#include "engine_test_support.h"
#include "platform/asset_request.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/services.h"

using testing_support::EngineTest;
using testing_support::writeText;

namespace {

// A component for the engine tests: an operation that counts, and a hook that starts a routine once.
class RoutineProbe : public Component {
public:
    static void describe(TypeBuilder<RoutineProbe>& t) { t.op("bump", &RoutineProbe::bump); }
    void bump() { ++bumps; }
    void onFrame() override {
        if (startInFrame) startRoutine("fromFrame", std::exchange(startInFrame, {}));
    }
    static inline int bumps = 0;
    Routine startInFrame;
};
REGISTER_COMPONENT(RoutineProbe)

const char* kProbeScene = R"({"objects": [{"name": "Root", "components": [{"type": "RoutineProbe"}]}]})";

// Counts destructions, so a test can see that a routine's frame was destroyed.
struct FrameGuard {
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

Routine setsThenWaits(int* step) {
    *step = 1;
    co_await WaitSeconds{1};
    *step = 2;
}

Routine waitsUntil(int* tests, bool* resumed) {
    co_await WaitUntil{[tests] {
        ++*tests;
        return true;
    }};
    *resumed = true;
}

Routine hundredWaits(std::int64_t* endedAt) {
    for (int i = 0; i < 100; ++i) co_await WaitSeconds{0.05};
    *endedAt = engine::Engine::current()->now();
}

Routine throwsAfterWait() {
    co_await WaitSeconds{0.01};
    throw std::runtime_error("boom");
}

Routine ticks(int* n) {
    for (;;) {
        co_await WaitSeconds{0.01};
        ++*n;
    }
}

Routine holdsRequestAcrossWait(std::string path, int* destroyed) {
    FrameGuard g{destroyed};
    AssetRequest req(path);
    co_await WaitSeconds{100};
}

Routine holdsRequestUntilNever(std::string path, int* destroyed) {
    FrameGuard g{destroyed};
    AssetRequest req(path);
    co_await req;
    co_await WaitUntil{[] { return false; }};
}

// Sends a request in the routine step, queues an action for its component and asks for another
// scene: the scene goes at the end of this frame with the request still in flight.
Routine leavesWithRequestInFlight(std::string path, int* destroyed, Component* self, bool* ranLate) {
    co_await WaitSeconds{0};
    FrameGuard g{destroyed};
    AssetRequest req(path);
    app().postToMain(self->alive(), [ranLate] { *ranLate = true; });
    app().loadScene(1);
    co_await req;
    co_await WaitSeconds{100};
}

Routine readsOnMainThread(std::string path, std::thread::id* resumedOn, std::string* body) {
    AssetRequest req(path);
    co_await req;
    *resumedOn = std::this_thread::get_id();
    body->assign(reinterpret_cast<const char*>(req.data().data()), req.data().size());
}

// Records its number when it resumes; the timed ones wait so that the last started is due first,
// the others wait for the gate.
Routine recordsOrder(int id, std::vector<int>* order, bool timed, const bool* gate) {
    if (timed)
        co_await WaitSeconds{0.5 - id * 1e-4};
    else
        co_await WaitUntil{[gate] { return *gate; }};
    order->push_back(id);
    co_await WaitSeconds{0};  // due at once, but not resumed twice in one frame
    order->push_back(-id);
}

class EngineRoutines : public EngineTest {
protected:
    Component& probe() { return *eng->scene()->findComponent("RoutineProbe"); }
};

}  // namespace

TEST_F(EngineRoutines, FirstStepRunsInsideTheStartingCall) {
    startWith(kProbeScene);
    int step = 0;
    probe().startRoutine("t", setsThenWaits(&step));
    EXPECT_EQ(step, 1);
    frames(1002);  // frame 0 at 0 s ... frame 1001 at 1.001 s
    EXPECT_EQ(step, 2);
}

TEST_F(EngineRoutines, WaitUntilIsFirstTestedInTheNextFrame) {
    startWith(kProbeScene);
    frames(1);
    int tests = 0;
    bool resumed = false;
    probe().startRoutine("between", waitsUntil(&tests, &resumed));
    EXPECT_EQ(tests, 0);
    frames(1);
    EXPECT_EQ(tests, 1);
    EXPECT_TRUE(resumed);

    // Started from a frame hook: not tested in the routine step of that same frame.
    int tests2 = 0;
    bool resumed2 = false;
    static_cast<RoutineProbe&>(probe()).startInFrame = waitsUntil(&tests2, &resumed2);
    frames(1);
    EXPECT_EQ(tests2, 0);
    EXPECT_FALSE(resumed2);
    frames(1);
    EXPECT_EQ(tests2, 1);
    EXPECT_TRUE(resumed2);
}

TEST_F(EngineRoutines, HundredWaitsOfFiftyMillisecondsLastFiveSecondsAtAnyFrameRate) {
    for (const int fps : {60, 1000}) {
        SCOPED_TRACE(fps);
        eng.reset();
        m_nextFrame = 0;
        startWith(kProbeScene);
        const std::int64_t step = (1000000 + fps / 2) / fps;
        std::int64_t endedAt = -1;
        probe().startRoutine("t", hundredWaits(&endedAt));
        while (endedAt < 0 && m_nextFrame < 20 * fps) frames(1, step);
        // It ends in the first frame at or after 5 s; a drifting clock would end near 6.7 s at 60.
        EXPECT_GE(endedAt, 5000000);
        EXPECT_LT(endedAt, 5000000 + step);
    }
}

TEST_F(EngineRoutines, ReplacingTheSceneDestroysItsRoutinesAndReleasesTheirRequests) {
    writeText(assets + "/scenes/s1.json", R"({"objects": [{"name": "Other"}]})");
    writeText(assets + "/file.bin", "payload");
    startWith(kProbeScene);
    const std::size_t before = engine::liveRequests();
    int destroyed = 0;
    bool ranLate = false;
    const std::string path = assets + "/file.bin";
    probe().startRoutine("a", holdsRequestAcrossWait(path, &destroyed));
    probe().startRoutine("b", holdsRequestUntilNever(path, &destroyed));
    frames(2);
    EXPECT_EQ(engine::liveRequests(), before + 2);
    probe().startRoutine("c", leavesWithRequestInFlight(path, &destroyed, &probe(), &ranLate));
    EXPECT_EQ(eng->scene()->routineCount(), 3u);

    frames(1);
    ASSERT_EQ(eng->scene()->index(), 1);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(engine::liveRequests(), before);
    frames(2);  // the late worker result and the queued action find nobody
    EXPECT_FALSE(ranLate);
    EXPECT_EQ(engine::liveRequests(), before);
}

TEST_F(EngineRoutines, RoutinesDueInTheSameFrameResumeOldestFirstEachOnce) {
    // A few, and a burst large enough for the engine's bulk path.
    for (const int n : {6, 1200}) {
        SCOPED_TRACE(n);
        eng.reset();
        m_nextFrame = 0;
        startWith(kProbeScene);
        std::vector<int> order;
        bool gate = false;
        for (int id = 1; id <= n; ++id) probe().startRoutine("r", recordsOrder(id, &order, id % 3 != 0, &gate));
        frames(1);
        gate = true;
        eng->frame(600000);
        std::vector<int> want;
        for (int id = 1; id <= n; ++id) want.push_back(id);
        EXPECT_EQ(order, want);
        eng->frame(600001);
        for (int id = 1; id <= n; ++id) want.push_back(-id);
        EXPECT_EQ(order, want);
    }
}

TEST_F(EngineRoutines, AnExceptionEndsOnlyItsRoutine) {
    startWith(kProbeScene);
    int n = 0;
    probe().startRoutine("bad", throwsAfterWait());
    probe().startRoutine("good", ticks(&n));
    frames(100);
    EXPECT_GE(n, 9);
    EXPECT_EQ(eng->scene()->routineCount(), 1u);
    const auto log = logText();
    EXPECT_NE(std::find(log.begin(), log.end(), "Routine RoutineProbe.bad ended with an error: boom"), log.end());
}

TEST_F(EngineRoutines, ADelayedCallRunsOnceWhateverTheObjectsActiveState) {
    writeText(assets + "/scenes/s1.json", R"({"objects": [{"name": "Other"}]})");
    startWith(R"({"objects": [{"name": "Root", "active": false, "components": [{"type": "RoutineProbe"}]}]})");
    RoutineProbe::bumps = 0;
    probe().invokeLater("bump", 0.5);
    frames(500);  // up to 0.499 s
    EXPECT_EQ(RoutineProbe::bumps, 0);
    frames(1);
    EXPECT_EQ(RoutineProbe::bumps, 1);
    frames(2000);
    EXPECT_EQ(RoutineProbe::bumps, 1);

    // Dropped with its scene.
    probe().invokeLater("bump", 0.5);
    app().loadScene(1);
    frames(1000);
    EXPECT_EQ(RoutineProbe::bumps, 1);
}

TEST_F(EngineRoutines, ARequestFinishedOnAWorkerResumesItsRoutineOnTheMainThread) {
    writeText(assets + "/file.bin", "worker bytes");
    startWith(kProbeScene);
    std::thread::id resumedOn;
    std::string body;
    probe().startRoutine("read", readsOnMainThread(assets + "/file.bin", &resumedOn, &body));
    frames(1);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(body, "worker bytes");
}

TEST_F(EngineRoutines, AFileIsReadWholeAndExactAtEverySize) {
    // Small bodies and large ones are held differently; the bytes are the same either way.
    startWith(kProbeScene);
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, (std::size_t{8} << 20) - 1, (std::size_t{9} << 20) + 3}) {
        std::string bytes(size, '\0');
        std::uint32_t x = static_cast<std::uint32_t>(size);
        for (char& c : bytes) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
        writeText(assets + "/file.bin", bytes);
        std::thread::id resumedOn;
        std::string body = "stale";
        probe().startRoutine("read", readsOnMainThread(assets + "/file.bin", &resumedOn, &body));
        frames(1);
        EXPECT_EQ(body.size(), size);
        EXPECT_TRUE(body == bytes) << "size " << size;
    }
}

// The one serial worker: tasks run one after another in the order posted, off the posting thread;
// when the worker goes, the task under way finishes and those not begun never run.
#include "platform/serial_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

TEST(SerialWorker, RunsTasksInOrderOffThePostingThread) {
    SerialWorker worker;
    std::string order;
    std::atomic<bool> offThread{true};
    const auto poster = std::this_thread::get_id();
    for (char c : std::string("abcdef"))
        worker.post([&, c] {
            order += c;  // one at a time: no lock needed
            offThread = offThread && std::this_thread::get_id() != poster;
        });
    worker.waitIdle();
    EXPECT_EQ(order, "abcdef");
    EXPECT_TRUE(offThread);
    EXPECT_TRUE(worker.idle());
}

TEST(SerialWorker, GoingFinishesTheTaskUnderWayAndDropsTheOthers) {
    std::promise<void> started, release;
    std::atomic<int> finished{0}, ranLater{0};
    auto dropped = std::make_shared<int>(0);
    std::weak_ptr<int> heldByADroppedTask = dropped;
    {
        auto worker = std::make_unique<SerialWorker>();
        worker->post([&] {
            started.set_value();
            release.get_future().wait();
            ++finished;
        });
        for (int i = 0; i < 3; ++i) worker->post([&, keep = dropped] { ++ranLater; });
        dropped.reset();
        started.get_future().wait();
        std::thread going([&] { worker.reset(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it reach the join first
        release.set_value();
        going.join();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ranLater, 0);
    EXPECT_TRUE(heldByADroppedTask.expired()) << "what a dropped task held is let go";
}

}  // namespace

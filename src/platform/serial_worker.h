#pragma once
// One thread that runs tasks one after another in the order they were posted: the app's work that
// must not run on the main thread (imports, writes into storage, decoding pictures from outside)
// goes through one of these instead of a thread written by hand for each.
//
// Stop rule: when the worker goes, the task under way runs to its end and the tasks not yet begun
// are dropped (never run). A task that must tell its poster it was dropped holds what it tells with
// and lets its destructor say so.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> task);
    // Blocks until every task posted so far has run.
    void waitIdle();
    // Nothing queued and nothing running.
    bool idle();

private:
    void run();
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false, m_stop = false;
    std::thread m_thread;
};

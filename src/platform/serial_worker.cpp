#include "serial_worker.h"

SerialWorker::SerialWorker() : m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        dropped.swap(m_tasks);
    }
    m_wake.notify_all();
    m_thread.join();
    // `dropped` goes here, on the thread that stopped the worker, after the last task has ended.
}

void SerialWorker::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop) return;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialWorker::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_stop || (m_tasks.empty() && !m_busy); });
}

bool SerialWorker::idle() {
    std::lock_guard lock(m_mutex);
    return m_tasks.empty() && !m_busy;
}

void SerialWorker::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_stop) break;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before the worker says it is idle
        lock.lock();
        m_busy = false;
        if (m_tasks.empty()) m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}

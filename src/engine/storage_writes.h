#pragma once
// Writes into app storage done off the main thread for routines (`co_await WriteInStorage{...}`):
// one worker, one write after another, each the whole body of a finished asset request handed to
// Files::writeAll. The routine that waits is resumed by the frame loop once its write has ended.
#include <atomic>
#include <exception>
#include <memory>
#include <string>

#include "../platform/routine.h"
#include "../platform/serial_worker.h"
#include "requests.h"

class Files;

namespace detail {

struct WriteState {
    std::string path;
    std::shared_ptr<const RequestState> body;  // kept until the write ends, whoever else lets go
    std::exception_ptr error;                  // set before done
    std::atomic<bool> done{false};
};

}  // namespace detail

namespace engine {

inline bool writeDone(const detail::WriteState& w) {
    return w.done.load(std::memory_order_acquire);
}

class StorageWriter {
public:
    explicit StorageWriter(Files& files);
    ~StorageWriter();  // finishes the write under way; those not begun are dropped
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    void submit(std::shared_ptr<detail::WriteState> write);
    // Blocks until every write submitted has ended.
    void waitIdle();

private:
    Files& m_files;
    SerialWorker m_worker;  // last: it goes first, while what its tasks use is still there
};

}  // namespace engine

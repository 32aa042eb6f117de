#include "storage_writes.h"

#include <stdexcept>

#include "../platform/asset_request.h"
#include "../platform/services.h"
#include "engine.h"

namespace engine {

StorageWriter::StorageWriter(Files& files) : m_files(files) {}

StorageWriter::~StorageWriter() = default;

void StorageWriter::submit(std::shared_ptr<detail::WriteState> write) {
    m_worker.post([this, w = std::move(write)] {
        try {
            m_files.writeAll(w->path, w->body->bytes());
        } catch (...) {
            w->error = std::current_exception();
        }
        w->body.reset();  // the body's memory goes as soon as it is on the disk
        w->done.store(true, std::memory_order_release);
    });
}

void StorageWriter::waitIdle() {
    m_worker.waitIdle();
}

}  // namespace engine

void detail::RoutinePromise::WriteAwaiter::await_suspend(std::coroutine_handle<>) {
    state = std::make_shared<WriteState>();
    state->path = path;
    p->wait = {};
    p->wait.kind = WaitKind::Write;
    p->wait.write = state;
    state->body = request->sharedState();
    engine::Engine* e = engine::Engine::current();
    if (!state->body || !request->isDone() || !e) {
        state->error = std::make_exception_ptr(std::runtime_error(
            "Cannot write " + path + ": " + (e ? "the request has no body to write" : "no engine to write it")));
        state->body.reset();
        state->done.store(true, std::memory_order_release);
        return;
    }
    e->storageWrites().submit(state);
}

void detail::RoutinePromise::WriteAwaiter::await_resume() const {
    if (state && state->error) std::rethrow_exception(state->error);
}

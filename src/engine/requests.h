#pragma once
// Asset requests: file reads and http(s) GETs on worker threads, finished on the main thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../platform/asset_request.h"

namespace detail {

// The body of a file read whole. A large one lives in memory of its own, asked for in huge pages where
// the system has them: the read then takes a few hundred page faults instead of one per 4 KiB, which is
// most of what reading a large add-on costs. Not zero-filled first; the read touches each byte once.
class FileBody {
public:
    FileBody() = default;
    ~FileBody() { reset(); }
    FileBody(FileBody&& o) noexcept { swap(o); }
    FileBody& operator=(FileBody&& o) noexcept {
        if (this != &o) {
            reset();
            swap(o);
        }
        return *this;
    }
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;

    bool allocate(std::size_t size);  // false when there is not enough memory
    void reset();
    explicit operator bool() const { return m_data != nullptr; }
    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void swap(FileBody& o) noexcept {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_mapped, o.m_mapped);
        std::swap(m_mappedSize, o.m_mappedSize);
    }

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    void* m_mapped = nullptr;  // set when the body is a mapping of its own
    std::size_t m_mappedSize = 0;
};

struct RequestState {
    bool sent = false;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
    std::string error;
    Bytes body;     // a web response
    FileBody file;  // a file read whole
    ByteView bytes() const { return file ? ByteView(file.data(), file.size()) : ByteView(body); }
};
}  // namespace detail

namespace engine {

struct HttpLimits {
    long timeoutSeconds = 30;
    std::size_t maxBytes = 64u << 20;
};

class RequestWorker {
public:
    using Post = std::function<void(std::function<void()>)>;
    RequestWorker(Post post, HttpLimits limits = {});
    ~RequestWorker();
    void submit(std::string url, std::weak_ptr<detail::RequestState> state);
    // Blocks until every submitted request has posted its result.
    void waitIdle();

private:
    void run();
    Post m_post;
    HttpLimits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv, m_idle;
    std::deque<std::pair<std::string, std::weak_ptr<detail::RequestState>>> m_jobs;
    std::size_t m_busy = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// Requests created and not yet released (tests check that routines release theirs).
std::size_t liveRequests();

}  // namespace engine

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
#include <vector>

#include "../platform/asset_request.h"

namespace detail {
struct RequestState {
    bool sent = false;
    bool done = false;
    bool networkError = false;
    bool httpError = false;
    std::string error;
    Bytes body;                            // a web response
    std::unique_ptr<std::uint8_t[]> file;  // a file read whole, not zero-filled first
    std::size_t fileSize = 0;
    ByteView bytes() const { return file ? ByteView(file.get(), fileSize) : ByteView(body); }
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

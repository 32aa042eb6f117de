#include "requests.h"

// libcurl is opened on the first web request, not linked: it and the TLS libraries it pulls in
// cost more at start-up than the rest of the app, and most runs never make a web request.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "engine.h"
#include "files.h"

namespace detail {

namespace {
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kOwnMappingFrom = 8u << 20;
}  // namespace

bool FileBody::allocate(std::size_t size) {
    reset();
    if (size >= kOwnMappingFrom) {
        // One huge page more than needed, so that the body can start on a huge-page boundary.
        const std::size_t length = size + kHugePage;
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        const auto start = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
        ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);  // a hint; without it the pages are small
#endif
        m_mapped = p;
        m_mappedSize = length;
        m_data = reinterpret_cast<std::uint8_t*>(start);
        m_size = size;
        return true;
    }
    m_data = new (std::nothrow) std::uint8_t[size ? size : 1];
    if (!m_data) return false;
    m_size = size;
    return true;
}

void FileBody::reset() {
    if (m_mapped)
        ::munmap(m_mapped, m_mappedSize);
    else
        delete[] m_data;
    m_data = nullptr;
    m_mapped = nullptr;
    m_size = m_mappedSize = 0;
}

}  // namespace detail

namespace engine {

namespace {

std::size_t g_live = 0;  // main thread only

struct Result {
    bool networkError = false, httpError = false;
    std::string error;
    Bytes body;
    detail::FileBody file;
};

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

struct CurlSink {
    Bytes* body;
    std::size_t cap;
    bool overflow = false;
};

std::size_t onData(char* p, std::size_t size, std::size_t n, void* user) {
    auto* s = static_cast<CurlSink*>(user);
    const std::size_t len = size * n;
    if (s->body->size() + len > s->cap) {
        s->overflow = true;
        return 0;
    }
    s->body->insert(s->body->end(), p, p + len);
    return len;
}

struct Curl {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    bool ok = false;
};

// Opened once, by the first worker that needs it (a function-local static is thread-safe).
const Curl& curl() {
    static const Curl c = [] {
        Curl k;
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return k;
        auto sym = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            return fn != nullptr;
        };
        k.ok = sym(k.global_init, "curl_global_init") && sym(k.easy_init, "curl_easy_init") &&
               sym(k.easy_setopt, "curl_easy_setopt") && sym(k.easy_perform, "curl_easy_perform") &&
               sym(k.easy_getinfo, "curl_easy_getinfo") && sym(k.easy_cleanup, "curl_easy_cleanup") &&
               sym(k.easy_strerror, "curl_easy_strerror") && k.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return k;
    }();
    return c;
}

Result fetchHttp(const std::string& url, const HttpLimits& limits) {
    Result r;
    const Curl& k = curl();
    CURL* c = k.ok ? k.easy_init() : nullptr;
    if (!c) {
        r.networkError = true;
        r.error =
            k.ok ? "Cannot start the network request" : "Web requests are not available: libcurl cannot be loaded";
        return r;
    }
    CurlSink sink{&r.body, limits.maxBytes};
    k.easy_setopt(c, CURLOPT_URL, url.c_str());
    k.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    k.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    k.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    k.easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    k.easy_setopt(c, CURLOPT_TIMEOUT, limits.timeoutSeconds);
    k.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    k.easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    k.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = k.easy_perform(c);
    long status = 0;
    k.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    k.easy_cleanup(c);
    if (sink.overflow) {
        r.networkError = true;
        r.error = "Response larger than " + std::to_string(limits.maxBytes) + " bytes";
        r.body.clear();
    } else if (rc != CURLE_OK) {
        r.networkError = true;
        r.error = k.easy_strerror(rc);
        r.body.clear();
    } else if (status >= 400) {
        r.httpError = true;
        r.error = "HTTP/1.1 " + std::to_string(status);
    }
    return r;
}

Result readAsset(const std::string& path) {
    Result r;
    // Read straight into an uninitialised buffer: a large add-on is then touched once, by the read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    auto fail = [&](const std::string& why) {
        // A local read that fails is reported the way a failed connection is.
        r.networkError = true;
        r.error = "Cannot read " + path + ": " + why;
        r.file.reset();
        if (fd >= 0) ::close(fd);
        return std::move(r);
    };
    if (fd < 0) return fail(std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a regular file");
    const auto size = static_cast<std::size_t>(st.st_size);
    if (!r.file.allocate(size)) return fail("not enough memory");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, r.file.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) return fail("file shrank while read");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return r;
}

}  // namespace

std::size_t liveRequests() {
    return g_live;
}

RequestWorker::RequestWorker(Post post, HttpLimits limits) : m_post(std::move(post)), m_limits(limits) {
    for (int i = 0; i < 2; ++i) m_threads.emplace_back([this] { run(); });
}

RequestWorker::~RequestWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    for (auto& t : m_threads) t.join();
}

void RequestWorker::submit(std::string url, std::weak_ptr<detail::RequestState> state) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.emplace_back(std::move(url), std::move(state));
    }
    m_cv.notify_one();
}

void RequestWorker::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_jobs.empty() && m_busy == 0; });
}

void RequestWorker::run() {
    for (;;) {
        std::pair<std::string, std::weak_ptr<detail::RequestState>> job;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_stop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_busy;
        }
        auto result =
            std::make_shared<Result>(isHttp(job.first) ? fetchHttp(job.first, m_limits) : readAsset(job.first));
        m_post([weak = std::move(job.second), result] {
            auto s = weak.lock();
            if (!s) return;  // released while in flight
            s->networkError = result->networkError;
            s->httpError = result->httpError;
            s->error = std::move(result->error);
            s->body = std::move(result->body);
            s->file = std::move(result->file);
            s->done = true;
        });
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
        }
        m_idle.notify_all();
    }
}

}  // namespace engine

using engine::Engine;

AssetRequest::AssetRequest(std::string url) : m_url(std::move(url)), m_state(std::make_shared<detail::RequestState>()) {
    ++engine::g_live;
}

AssetRequest::~AssetRequest() {
    release();
}

void AssetRequest::release() {
    if (!m_state) return;
    m_state.reset();
    --engine::g_live;
}

void AssetRequest::send() {
    if (!m_state || m_state->sent) return;
    m_state->sent = true;
    Engine* e = Engine::current();
    if (!e) throw std::logic_error("no engine to send the request");
    e->requests().submit(m_url, m_state);
}

bool AssetRequest::isDone() const {
    return m_state && m_state->done;
}
bool AssetRequest::isNetworkError() const {
    return m_state && m_state->networkError;
}
bool AssetRequest::isHttpError() const {
    return m_state && m_state->httpError;
}
const std::string& AssetRequest::error() const {
    static const std::string none;
    return m_state ? m_state->error : none;
}
ByteView AssetRequest::data() const {
    return m_state ? m_state->bytes() : ByteView();
}

void detail::RoutinePromise::RequestAwaiter::await_suspend(std::coroutine_handle<>) const {
    p->wait = {};
    p->wait.kind = WaitKind::Request;
    p->wait.request = request;
    request->send();
}

#include "prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace engine {

namespace {

// How long a statement waits for another program's lock: long at start and for writes, short once
// the store is known to be busy, so the app does not stall on every read.
constexpr int kLockWaitMs = 2000;
constexpr int kBusyWaitMs = 100;
constexpr auto kRetryEvery = std::chrono::milliseconds(250);

bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}
bool isBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}
bool isReadOnly(int rc) {
    return (rc & 0xff) == SQLITE_READONLY;
}

// Runs one statement with the key (and value) bound; returns the step's result code and the first
// column of a row in `out`.
int run(sqlite3* db, const char* sql, const std::string& key, const int* value, int& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_int(s, 2, *value);
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) out = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    return rc;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string freeName(const std::string& stem) {
    struct stat st {};
    std::string name = stem;
    for (int n = 1; ::lstat(name.c_str(), &st) == 0; ++n) name = stem + std::to_string(n);
    return name;
}

void syncFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path, Log& report) : m_path(std::move(path)), m_log(report) {
    settle(open());
}

SqlitePrefs::~SqlitePrefs() {
    if (!m_pending.empty()) {
        setWait(kLockWaitMs);
        flushPending();
        for (const auto& [key, value] : m_pending)
            m_log.error("Preference store " + m_path + ": " + key + " = " + std::to_string(value) +
                        " could not be saved");
    }
    close();
}

void SqlitePrefs::close() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
    m_wait = -1;
}

void SqlitePrefs::setWait(int ms) {
    if (m_db && ms != m_wait) sqlite3_busy_timeout(m_db, ms);
    m_wait = ms;
}

SqlitePrefs::Opened SqlitePrefs::open() {
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return Opened::Failed;
    setWait(kLockWaitMs);
    return check();
}

// What a failed statement says about the store: only what SQLite itself calls corrupt is damage.
SqlitePrefs::Opened SqlitePrefs::failure(int rc) {
    if (isBusy(rc)) return Opened::Busy;
    if (isDamage(rc)) return Opened::Damaged;
    if (isReadOnly(rc)) return Opened::ReadOnly;
    m_why = sqlite3_errmsg(m_db);
    return Opened::Unavailable;
}

// Whether the open file can be read and written; run again while another program holds it.
SqlitePrefs::Opened SqlitePrefs::check() {
    // Even a pragma reads the schema, which another program's lock can keep from us.
    int rc = exec(m_db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return failure(rc);
    // A damaged file can open cleanly and fail only on the first read: check it now.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &s, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(s, 0);
            ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
        }
    }
    sqlite3_finalize(s);
    if (rc == SQLITE_ROW && !ok) return Opened::Damaged;  // the check's own verdict
    if (rc != SQLITE_ROW) return failure(rc);
    rc = exec(m_db, kCreate);
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM prefs LIMIT 1", -1, &probe, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failure(rc);
    // A file SQLite may only read (its header says so, or the file system does) opens and reads
    // like any other; only a write tells. Another writer's lock is no reason to wait here.
    const int wait = m_wait;
    setWait(0);
    rc = exec(m_db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) exec(m_db, "ROLLBACK");
    setWait(wait);
    if (isReadOnly(rc)) return Opened::ReadOnly;
    return Opened::Ok;
}

void SqlitePrefs::settle(Opened how) {
    switch (how) {
        case Opened::Ok:
            if (!m_ready && m_busyLogged) m_log.info("Preference store " + m_path + " can be used again");
            m_ready = true;
            m_busyLogged = false;
            setWait(kLockWaitMs);
            break;
        case Opened::Busy:
        case Opened::Unavailable:
            // Not damage: the file is kept as it is and tried again on every use.
            if (!m_busyLogged)
                m_log.error("Preference store " + m_path +
                            (how == Opened::Busy ? std::string(" is locked by another program")
                                                 : " cannot be used now (" + m_why + ")") +
                            "; waiting for it (until then unlocks read as locked and changes are kept to be saved)");
            m_busyLogged = true;
            m_ready = false;
            setWait(kBusyWaitMs);
            break;
        case Opened::ReadOnly:
            replaceReadOnly();
            break;
        case Opened::Damaged:
        case Opened::Failed:
            moveAside();
            break;
    }
}

bool SqlitePrefs::ensureReady() {
    if (!m_ready) settle(m_db ? check() : open());
    return m_ready;
}

void SqlitePrefs::moveAside() {
    close();
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        const std::string aside = freeName(m_path + ".corrupt");
        if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
            std::remove((m_path + "-journal").c_str());
            m_log.error("Preference store " + m_path + " could not be read; kept as " + aside + ", starting afresh");
        }
    }
    if (open() != Opened::Ok) {
        close();
        m_log.error("Preference store " + m_path + " cannot be opened; values last for this run only");
        useMemory({});
    }
    m_ready = true;
}

void SqlitePrefs::useMemory(const std::vector<std::pair<std::string, int>>& values) {
    close();
    sqlite3_open(":memory:", &m_db);
    exec(m_db, kCreate);
    int unused = 0;
    for (const auto& [key, value] : values) run(m_db, kUpsert, key, &value, unused);
    m_memory = true;
    m_ready = true;
}

void SqlitePrefs::replaceReadOnly() {
    std::vector<std::pair<std::string, int>> values;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT key, value FROM prefs", -1, &s, nullptr) == SQLITE_OK) {
        // Whatever rows come before a damaged page still count.
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* k = sqlite3_column_text(s, 0);
            if (k) values.emplace_back(reinterpret_cast<const char*>(k), sqlite3_column_int(s, 1));
        }
    }
    sqlite3_finalize(s);
    close();

    // The fresh store is complete on the disk before it takes the name; the old file keeps a name
    // of its own throughout, so a kill at any point loses neither.
    const std::string fresh = m_path + ".new";
    std::remove(fresh.c_str());
    std::remove((fresh + "-journal").c_str());
    bool built = false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
        exec(db, "PRAGMA synchronous=FULL") == SQLITE_OK && exec(db, kCreate) == SQLITE_OK &&
        exec(db, "BEGIN") == SQLITE_OK) {
        built = true;
        int unused = 0;
        for (const auto& [key, value] : values) built = built && run(db, kUpsert, key, &value, unused) == SQLITE_DONE;
        built = built && exec(db, "COMMIT") == SQLITE_OK;
    }
    if (db) sqlite3_close(db);
    std::string aside;
    if (built) {
        aside = freeName(m_path + ".readonly");
        built = ::link(m_path.c_str(), aside.c_str()) == 0 || std::rename(m_path.c_str(), aside.c_str()) == 0;
    }
    if (built) {
        // A journal left by the old file must never be played into the new one.
        std::remove((m_path + "-journal").c_str());
        built = std::rename(fresh.c_str(), m_path.c_str()) == 0;
        if (built) syncFolderOf(m_path);
    }
    if (!built) {
        std::remove(fresh.c_str());
        m_log.error("Preference store " + m_path + " refuses writes and cannot be replaced; its " +
                    std::to_string(values.size()) + " values last for this run only");
        useMemory(values);
        return;
    }
    m_log.error("Preference store " + m_path + " refuses writes; kept as " + aside + ", its " +
                std::to_string(values.size()) + " values carried into a fresh store");
    if (open() != Opened::Ok) {
        m_log.error("Preference store " + m_path + " cannot be opened; values last for this run only");
        useMemory(values);
        return;
    }
    m_ready = true;
}

void SqlitePrefs::readFailed(const std::string& key, const std::string& why) {
    if (!m_unreadReported.insert(key).second) return;
    m_log.error("Preference store " + m_path + " cannot be read (" + why + "): " + key + " is taken as unset for now");
}

void SqlitePrefs::unsaved(const std::string& key, const std::string& why) {
    if (!m_unsavedReported.insert(key).second) return;
    m_log.error("Preference store " + m_path + " could not save " + key + " (" + why +
                "); kept for this run and saved as soon as it can be");
}

void SqlitePrefs::readWorked() {
    if (m_unreadReported.empty()) return;
    m_unreadReported.clear();
    m_log.info("Preference store " + m_path + " can be read again");
}

int SqlitePrefs::getInt(const std::string& key, int defaultValue) {
    flushPending();
    if (auto it = m_pending.find(key); it != m_pending.end()) return it->second;
    if (!ensureReady()) {
        readFailed(key, "it is locked or cannot be used now");
        return defaultValue;
    }
    int v = defaultValue;
    int rc = run(m_db, "SELECT value FROM prefs WHERE key = ?1", key, nullptr, v);
    if (isDamage(rc)) {
        moveAside();
        rc = run(m_db, "SELECT value FROM prefs WHERE key = ?1", key, nullptr, v);
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        readWorked();
        if (m_wait != kLockWaitMs) setWait(kLockWaitMs);
        return rc == SQLITE_ROW ? v : defaultValue;
    }
    if (isBusy(rc)) setWait(kBusyWaitMs);
    readFailed(key, sqlite3_errmsg(m_db));
    return defaultValue;
}

bool SqlitePrefs::hasKey(const std::string& key) {
    flushPending();
    if (m_pending.count(key)) return true;
    if (!ensureReady()) {
        readFailed(key, "it is locked or cannot be used now");
        return false;
    }
    int v = 0;
    int rc = run(m_db, "SELECT 1 FROM prefs WHERE key = ?1", key, nullptr, v);
    if (isDamage(rc)) {
        moveAside();
        rc = run(m_db, "SELECT 1 FROM prefs WHERE key = ?1", key, nullptr, v);
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        readWorked();
        return rc == SQLITE_ROW;
    }
    if (isBusy(rc)) setWait(kBusyWaitMs);
    readFailed(key, sqlite3_errmsg(m_db));
    return false;
}

// Writes every waiting value, oldest key order; stops at the first the store will not take yet.
bool SqlitePrefs::flushPending() {
    if (m_pending.empty()) return true;
    if (!ensureReady()) {
        for (const auto& [key, value] : m_pending) unsaved(key, "it is locked or cannot be used now");
        return false;
    }
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        int unused = 0;
        int rc = run(m_db, kUpsert, it->first, &it->second, unused);
        if (isDamage(rc)) {
            moveAside();
            rc = run(m_db, kUpsert, it->first, &it->second, unused);
        } else if (isReadOnly(rc)) {
            replaceReadOnly();
            rc = run(m_db, kUpsert, it->first, &it->second, unused);
        }
        if (rc != SQLITE_DONE) {
            if (isBusy(rc)) setWait(kBusyWaitMs);
            unsaved(it->first, sqlite3_errmsg(m_db));
            return false;
        }
        if (m_unsavedReported.erase(it->first)) m_log.info("Preference store " + m_path + ": " + it->first + " saved");
        it = m_pending.erase(it);
    }
    if (m_wait != kLockWaitMs) setWait(kLockWaitMs);
    return true;
}

void SqlitePrefs::setInt(const std::string& key, int value) {
    m_pending[key] = value;
    flushPending();
}

bool SqlitePrefs::retryPending() {
    if (m_pending.empty()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastRetry < kRetryEvery) return false;
    m_lastRetry = now;
    setWait(0);
    const bool done = flushPending();
    if (!done && m_wait == 0) setWait(kBusyWaitMs);
    return done;
}

}  // namespace engine

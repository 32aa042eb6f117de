#include "prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

namespace engine {

SqlitePrefs::SqlitePrefs(std::string path, Log& report) : m_path(std::move(path)), m_log(report) {
    if (!open()) moveAside();
}

void SqlitePrefs::moveAside() {
    close();
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        std::string aside = m_path + ".corrupt";
        for (int n = 1; ::stat(aside.c_str(), &st) == 0; ++n) aside = m_path + ".corrupt" + std::to_string(n);
        if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
            std::remove((m_path + "-journal").c_str());
            m_log.error("Preference store " + m_path + " could not be read; kept as " + aside + ", starting afresh");
        }
    }
    if (!open()) {
        close();
        m_log.error("Preference store " + m_path + " cannot be opened; values last for this run only");
        sqlite3_open(":memory:", &m_db);
        sqlite3_exec(m_db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr, nullptr,
                     nullptr);
    }
}

SqlitePrefs::~SqlitePrefs() {
    close();
}

void SqlitePrefs::close() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

bool SqlitePrefs::open() {
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(m_db, 2000);
    if (sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    if (sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return false;
    // A damaged file can open cleanly and fail only on the first read: check it now.
    bool ok = false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(s, 0);
        ok = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
    }
    sqlite3_finalize(s);
    if (!ok) return false;
    sqlite3_stmt* probe = nullptr;
    ok = sqlite3_prepare_v2(m_db, "SELECT key, value FROM prefs LIMIT 1", -1, &probe, nullptr) == SQLITE_OK;
    if (ok) {
        const int rc = sqlite3_step(probe);
        ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    sqlite3_finalize(probe);
    return ok;
}

namespace {
// A file that passed the check at open can still turn out damaged when a page is first read.
bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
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
}  // namespace

int SqlitePrefs::getInt(const std::string& key, int defaultValue) {
    int v = defaultValue;
    int rc = run(m_db, "SELECT value FROM prefs WHERE key = ?1", key, nullptr, v);
    if (isDamage(rc)) {
        moveAside();
        rc = run(m_db, "SELECT value FROM prefs WHERE key = ?1", key, nullptr, v);
    }
    return rc == SQLITE_ROW ? v : defaultValue;
}

bool SqlitePrefs::hasKey(const std::string& key) {
    int v = 0;
    int rc = run(m_db, "SELECT 1 FROM prefs WHERE key = ?1", key, nullptr, v);
    if (isDamage(rc)) {
        moveAside();
        rc = run(m_db, "SELECT 1 FROM prefs WHERE key = ?1", key, nullptr, v);
    }
    return rc == SQLITE_ROW;
}

void SqlitePrefs::setInt(const std::string& key, int value) {
    static const char* sql =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
    int unused = 0;
    int rc = run(m_db, sql, key, &value, unused);
    if (isDamage(rc)) {
        moveAside();
        rc = run(m_db, sql, key, &value, unused);
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error("preference store: cannot write " + key + ": " + sqlite3_errmsg(m_db));
}

}  // namespace engine

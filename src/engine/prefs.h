#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../platform/services.h"

struct sqlite3;

namespace engine {

// Integers by key in an SQLite file; each write is its own committed transaction.
//
// A store SQLite calls corrupt is renamed aside and a fresh one is used. A store another program
// holds locked is busy, not damaged: reads that cannot be answered say so in the log, writes are kept
// (and read back) until they can be saved, and every later use and every frame tries again. A store
// that refuses writes is replaced by a fresh one holding everything that could be read from it.
class SqlitePrefs final : public Prefs {
public:
    SqlitePrefs(std::string path, Log& report);
    ~SqlitePrefs() override;
    int getInt(const std::string& key, int defaultValue) override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) override;
    const std::string& path() const { return m_path; }

    // Saves what is still waiting, at most a few times a second and without waiting for a lock;
    // the engine calls it every frame. True when nothing is left waiting.
    bool retryPending();
    // Values not saved yet, by key (a busy or failing store).
    const std::map<std::string, int>& pending() const { return m_pending; }

private:
    enum class Opened { Ok, Busy, Unavailable, Damaged, ReadOnly, Failed };
    Opened failure(int rc);
    Opened open();
    Opened check();
    bool ensureReady();
    void settle(Opened how);
    void close();
    // Renames the file aside and carries on with a fresh store (damage found at open or later).
    void moveAside();
    // Keeps the file aside and puts a fresh store under its name holding every value it still gives.
    void replaceReadOnly();
    void useMemory(const std::vector<std::pair<std::string, int>>& values);
    bool flushPending();
    void readFailed(const std::string& key, const std::string& why);
    void readWorked();
    void unsaved(const std::string& key, const std::string& why);
    void setWait(int ms);

    std::string m_path;
    Log& m_log;
    sqlite3* m_db = nullptr;
    bool m_ready = false;       // the file was checked and can be read
    bool m_busyLogged = false;  // the lock by another program was reported
    bool m_memory = false;      // no file could be used: values last for this run
    int m_wait = -1;
    std::string m_why;  // why the store cannot be used now
    std::map<std::string, int> m_pending;
    std::set<std::string> m_unreadReported, m_unsavedReported;
    std::chrono::steady_clock::time_point m_lastRetry{};
};

}  // namespace engine

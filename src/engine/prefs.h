#pragma once
#include <memory>
#include <string>

#include "../platform/services.h"

struct sqlite3;

namespace engine {

// Integers by key in an SQLite file; each write is its own committed transaction.
class SqlitePrefs final : public Prefs {
public:
    // A file that cannot be opened or is corrupt is renamed aside and a fresh one is used; the
    // problem is reported through `report`.
    SqlitePrefs(std::string path, Log& report);
    ~SqlitePrefs() override;
    int getInt(const std::string& key, int defaultValue) override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) override;
    const std::string& path() const { return m_path; }

private:
    bool open();
    void close();
    // Renames the file aside and carries on with a fresh store (damage found at open or later).
    void moveAside();
    std::string m_path;
    Log& m_log;
    sqlite3* m_db = nullptr;
};

}  // namespace engine

#pragma once
#include <string>

#include "../platform/services.h"

namespace engine {

// Whole-file helpers of this machine.
bool readFile(const std::string& path, Bytes& out, std::string& error);
// Temporary file in the same folder, written whole, then renamed over the target: a process killed
// at any moment leaves either the old file or the new one under the name, never a part.
void writeFileAtomic(const std::string& path, ByteView bytes);

class LocalFiles final : public Files {
public:
    LocalFiles(std::string assets, std::string storage) : m_assets(std::move(assets)), m_storage(std::move(storage)) {}
    std::string assetsPath() const override { return m_assets; }
    std::string storagePath() const override { return m_storage; }
    std::string join(std::string_view a, std::string_view b) const override;
    bool exists(const std::string& path) const override;
    void writeAll(const std::string& path, ByteView bytes) override { writeFileAtomic(path, bytes); }
    void makeFolder(const std::string& path) override;

private:
    std::string m_assets, m_storage;
};

}  // namespace engine

#include "content_opener.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/files.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace standins {

namespace {

const PackKind kKinds[] = {PackKind::Behavior, PackKind::Resource, PackKind::Skin};

bool inside(const fs::path& child, const fs::path& folder) {
    auto c = child.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        if (f->empty()) continue;  // a trailing separator
        if (c == child.end() || *c != *f) return false;
    }
    return c != child.end();
}

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Unpacks the entries of one pack into `target`, which is fresh and empty.
void unpack(const ZipArchive& a, const std::string& prefix, const fs::path& target, std::uint64_t limit) {
    for (std::size_t i = 0; i < a.entries().size(); ++i) {
        const ZipEntry& e = a.entries()[i];
        if (e.name.compare(0, prefix.size(), prefix) != 0 || e.name.size() == prefix.size()) continue;
        const fs::path out = target / e.name.substr(prefix.size());
        if (e.folder) {
            fs::create_directories(out);
            continue;
        }
        Bytes bytes;
        std::string error;
        if (!a.read(i, limit, bytes, error)) throw std::runtime_error(error);
        fs::create_directories(out.parent_path());
        std::ofstream f(out, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) throw std::runtime_error("cannot write " + out.string());
    }
}

std::string freeName(const fs::path& folder, const std::string& wanted) {
    std::error_code ec;
    if (!fs::exists(folder / wanted, ec)) return wanted;
    for (int n = 2;; ++n) {
        const std::string name = wanted + "_" + std::to_string(n);
        if (!fs::exists(folder / name, ec)) return name;
    }
}

const char* kindText(PackKind k) {
    switch (k) {
        case PackKind::Behavior:
            return "behaviour pack";
        case PackKind::Resource:
            return "resource pack";
        case PackKind::Skin:
            return "skin pack";
    }
    return "pack";
}

}  // namespace

GameFolderState ContentOpener::scan() const {
    GameFolderState state;
    std::error_code ec;
    for (const PackKind kind : kKinds) {
        const fs::path dir = fs::path(m_game) / packKindFolder(kind);
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> folders;
        for (const auto& d : fs::directory_iterator(dir, ec))
            if (d.is_directory() && d.path().filename().string()[0] != '.') folders.push_back(d.path());
        std::sort(folders.begin(), folders.end());
        for (const auto& f : folders) {
            Bytes text;
            std::string error;
            if (!engine::readFile((f / "manifest.json").string(), text, error)) continue;
            InstalledPack p;
            if (!readInstalledManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), p)
                     .empty())
                continue;
            p.folder = std::string(packKindFolder(kind)) + "/" + f.filename().string();
            state.packs.push_back(std::move(p));
        }
    }
    return state;
}

ImportOutcome ContentOpener::refuse(const std::string& what, const std::string& why) {
    m_log.info("Content opener: refused " + what + ": " + why);
    return ImportOutcome::Refused;
}

ImportOutcome ContentOpener::open(const std::string& path) {
    if (path.empty()) return refuse("an empty path", "there is no file to import");
    std::error_code ec;
    const fs::path storage = fs::canonical(m_storage, ec);
    if (ec) return refuse(path, "app storage cannot be read");
    // Resolved, so that neither "../" nor a link inside storage leads out of it.
    const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || !inside(real, storage)) return refuse(path, "the file is not in app storage");
    if (!fs::exists(real, ec)) return refuse(path, "there is no such file");
    if (!fs::is_regular_file(real, ec)) return refuse(path, "it is not a file");
    const std::uintmax_t size = fs::file_size(real, ec);
    if (ec || size > m_limits.maxFileBytes)
        return refuse(fileNameOf(path), "the file is larger than " + sizeText(m_limits.maxFileBytes));

    Bytes bytes;
    std::string error;
    if (!engine::readFile(real.string(), bytes, error)) return refuse(fileNameOf(path), error);
    const std::string name = fileNameOf(path);
    const GameFolderState game = scan();
    const PackCheck check = checkPack(bytes, name, game, m_limits);
    if (!check.ok) return refuse(name, check.reason);

    // Every pack is unpacked into a hidden folder first, so a failure halfway leaves the game folder
    // as it was.
    static std::atomic<unsigned> counter{0};
    struct Staged {
        const PackPlan* plan;
        fs::path dir;
    };
    std::vector<Staged> staged;
    auto cleanUp = [&] {
        for (const auto& s : staged) fs::remove_all(s.dir, ec);
    };
    try {
        std::unique_ptr<ZipArchive> outer = ZipArchive::open(bytes, error);
        if (!outer) throw std::runtime_error(error);
        for (const PackPlan& p : check.packs) {
            if (p.action == PackAction::Skip) continue;
            const fs::path kindDir = fs::path(m_game) / packKindFolder(p.kind);
            fs::create_directories(kindDir);
            const fs::path dir = kindDir / (".import-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            fs::remove_all(dir);
            fs::create_directory(dir);
            staged.push_back({&p, dir});
            if (p.nested.empty()) {
                unpack(*outer, p.prefix, dir, m_limits.maxFileBytes);
                continue;
            }
            Bytes inner;
            std::size_t index = 0;
            while (index < outer->entries().size() && outer->entries()[index].name != p.nested) ++index;
            if (index == outer->entries().size() || !outer->read(index, m_limits.maxFileBytes, inner, error))
                throw std::runtime_error(error.empty() ? p.nested + " cannot be read" : error);
            auto nested = ZipArchive::open(inner, error);
            if (!nested) throw std::runtime_error(error);
            unpack(*nested, p.prefix, dir, m_limits.maxFileBytes);
        }
    } catch (const std::exception& e) {
        cleanUp();
        return refuse(name, std::string("it could not be unpacked: ") + e.what());
    }

    bool any = false;
    for (const PackPlan& p : check.packs) {
        const std::string label = std::string(kindText(p.kind)) + " \"" + p.name + "\" " + p.version.text();
        if (p.action == PackAction::Skip) {
            m_log.info("Content opener: skipped " + label + " from " + name + ": the game already holds version " +
                       p.installed->version.text());
            continue;
        }
        const auto s = std::find_if(staged.begin(), staged.end(), [&](const Staged& x) { return x.plan == &p; });
        const fs::path kindDir = fs::path(m_game) / packKindFolder(p.kind);
        std::string folder;
        fs::path old, backup;
        if (p.action == PackAction::Replace) {
            // The old pack is moved aside, not deleted, until the new one is in place.
            old = fs::path(m_game) / p.installed->folder;
            backup = old.parent_path() / (".replaced-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            fs::rename(old, backup, ec);
            if (ec) backup.clear();
            folder = old.parent_path() == kindDir ? old.filename().string() : freeName(kindDir, p.folderName);
        } else {
            folder = freeName(kindDir, p.folderName);
        }
        fs::rename(s->dir, kindDir / folder, ec);
        if (ec) {
            m_log.info("Content opener: refused " + label + " from " + name + ": " + ec.message());
            fs::remove_all(s->dir, ec);
            if (!backup.empty()) fs::rename(backup, old, ec);
            continue;
        }
        if (!backup.empty()) fs::remove_all(backup, ec);
        const std::string where = std::string(packKindFolder(p.kind)) + "/" + folder;
        if (p.action == PackAction::Replace)
            m_log.info("Content opener: replaced " + label.substr(0, label.size() - p.version.text().size()) +
                       p.installed->version.text() + " with " + p.version.text() + " from " + name + " in " + where);
        else
            m_log.info("Content opener: imported " + label + " from " + name + " into " + where);
        any = true;
    }
    return any ? ImportOutcome::Imported : ImportOutcome::Skipped;
}

}  // namespace standins

// packzip OUT.zip DIR: zips the files under DIR (paths relative to DIR) into OUT.zip.
// The archive depends only on the tree's contents: entries sorted by path, one fixed timestamp and
// fixed permissions, so a rebuild gives the same bytes. Dot files are left out.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "packzip: %s\n", what.c_str());
    return 1;
}

bool hidden(const fs::path& rel) {
    for (const auto& part : rel)
        if (!part.empty() && part.string()[0] == '.') return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: packzip OUT.zip DIR");
    const fs::path out = argv[1];
    const fs::path dir = argv[2];
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return fail(dir.string() + " is not a folder");

    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path rel = fs::relative(it->path(), dir);
        if (hidden(rel)) continue;
        files.push_back(rel.generic_string());
    }
    if (ec) return fail("cannot list " + dir.string() + ": " + ec.message());
    if (files.empty()) return fail(dir.string() + " holds no files");
    std::sort(files.begin(), files.end());

    fs::create_directories(out.parent_path(), ec);
    // Written beside the target and renamed, so an interrupted build never leaves a half archive.
    const fs::path tmp = out.string() + ".part";
    fs::remove(tmp, ec);
    int err = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return fail("cannot create " + tmp.string());

    // 2024-01-01 00:00 in DOS date/time form.
    const zip_uint16_t dosTime = 0;
    const zip_uint16_t dosDate = static_cast<zip_uint16_t>(((2024 - 1980) << 9) | (1 << 5) | 1);
    for (const auto& rel : files) {
        const std::string src = (dir / rel).string();
        zip_source_t* s = zip_source_file(z, src.c_str(), 0, -1);
        if (!s) {
            zip_discard(z);
            return fail("cannot read " + src);
        }
        const zip_int64_t idx = zip_file_add(z, rel.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(s);
            const std::string msg = zip_strerror(z);
            zip_discard(z);
            return fail("cannot add " + rel + ": " + msg);
        }
        const auto i = static_cast<zip_uint64_t>(idx);
        if (zip_file_set_dostime(z, i, dosTime, dosDate, 0) != 0 ||
            zip_set_file_compression(z, i, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
            const std::string msg = zip_strerror(z);
            zip_discard(z);
            return fail("cannot set attributes of " + rel + ": " + msg);
        }
    }
    if (zip_close(z) != 0) {
        const std::string msg = zip_strerror(z);
        zip_discard(z);
        return fail("cannot write " + tmp.string() + ": " + msg);
    }
    fs::rename(tmp, out, ec);
    if (ec) return fail("cannot rename " + tmp.string() + " to " + out.string() + ": " + ec.message());
    return 0;
}

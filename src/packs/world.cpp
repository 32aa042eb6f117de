#include "world.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "manifest.h"
#include "nbt.h"
#include "text.h"

namespace packs {

namespace {

std::uint32_t little32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

std::vector<std::int64_t> numbers(const nbt::Value* list) {
    std::vector<std::int64_t> r;
    if (!list || list->tag != nbt::Tag::List) return r;
    for (const nbt::Value& v : list->items) {
        if (v.tag != nbt::Tag::Int && v.tag != nbt::Tag::Short && v.tag != nbt::Tag::Byte && v.tag != nbt::Tag::Long)
            return {};
        r.push_back(v.number);
        if (r.size() > 8) return {};
    }
    return r;
}

}  // namespace

Refusal readLevelDat(std::string_view bytes, LevelDat& out) {
    if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0x1F && static_cast<std::uint8_t>(bytes[1]) == 0x8B)
        return {Why::JavaWorld, {}, 0};  // gzipped, as the other edition writes it
    if (bytes.substr(0, 24) == "version https://git-lfs.") return {Why::LevelDatPointer, {}, 0};
    if (bytes.size() > kMaxLevelDatBytes)
        return Refusal::of(Why::LevelDatDamaged, Fault::LargerThan, {}, 0, kMaxLevelDatBytes);
    if (bytes.size() < 8) return Refusal::of(Why::LevelDatDamaged, Fault::ShorterThanHeader);
    out.storageVersion = little32(bytes, 0);
    const std::uint32_t length = little32(bytes, 4);
    if (length == 0) return Refusal::of(Why::LevelDatDamaged, Fault::NoLevelData);
    if (length > bytes.size() - 8) return Refusal::of(Why::LevelDatDamaged, Fault::ShorterThanSays);
    nbt::Limits limits;
    limits.maxBytes = kMaxLevelDatBytes;
    const nbt::Read r = nbt::readLittleEndian(bytes.substr(8, length), limits);
    if (r.error != nbt::Error::None) return Refusal::of(Why::LevelDatDamaged, nbt::fault(r), {}, 0, r.at);
    if (const nbt::Value* v = r.root.find("LevelName"); v && v->tag == nbt::Tag::String)
        out.levelName = safeText(v->text, 400);
    out.minimumVersion = numbers(r.root.find("MinimumCompatibleClientVersion"));
    out.lastOpened = numbers(r.root.find("lastOpenedWithVersion"));
    if (const nbt::Value* v = r.root.find("LastPlayed"); v && v->tag == nbt::Tag::Long && v->number > 0)
        out.lastPlayed = v->number;
    if (const nbt::Value* v = r.root.find("eduOffer"); v && v->tag == nbt::Tag::Int) out.education = v->number != 0;
    return {};
}

std::string plainLevelName(std::string_view raw) {
    return shownName(raw, 200);
}

std::string versionText(const std::vector<std::int64_t>& parts) {
    if (parts.empty()) return {};
    std::size_t n = parts.size();
    while (n > 3 && parts[n - 1] == 0) --n;
    std::string t;
    for (std::size_t i = 0; i < n; ++i) {
        if (parts[i] < 0 || parts[i] > 100000) return {};
        t += (i ? "." : "") + std::to_string(parts[i]);
    }
    // A world that says nothing says 0.0.0.
    for (const std::int64_t p : parts)
        if (p != 0) return t;
    return {};
}

bool readPackList(std::string_view text, std::vector<WorldPackRef>& out, std::string& error) {
    if (text.size() > kMaxPackListBytes) {
        error = "it is larger than " + sizeText(kMaxPackListBytes);
        return false;
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
    if (j.is_discarded()) {
        error = "it is not JSON";
        return false;
    }
    if (j.is_null()) return true;
    if (!j.is_array()) {
        error = "it is not a list";
        return false;
    }
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        const auto id = e.find("pack_id");
        if (id == e.end() || !id->is_string() || !isUuid(id->get_ref<const std::string&>())) continue;
        WorldPackRef ref{lowerUuid(id->get_ref<const std::string&>()), {}};
        if (const auto v = e.find("version"); v != e.end()) {
            if (v->is_array()) {
                for (const auto& part : *v) {
                    if (!part.is_number_integer() || part.get<std::int64_t>() < 0) {
                        ref.version.clear();
                        break;
                    }
                    ref.version += (ref.version.empty() ? "" : ".") + std::to_string(part.get<std::int64_t>());
                }
            } else if (v->is_string()) {
                ref.version = safeText(v->get_ref<const std::string&>(), 40);
            }
        }
        out.push_back(std::move(ref));
        if (out.size() > 1000) break;
    }
    return true;
}

std::string newWorldFolderName() {
    static const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, 61);
    std::string s;
    for (int i = 0; i < 12; ++i) s += letters[pick(device)];
    return s;
}

}  // namespace packs

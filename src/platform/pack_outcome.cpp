#include "pack_outcome.h"

#include <algorithm>

namespace packs {

const char* kindFolder(PackKind kind) {
    switch (kind) {
        case PackKind::Behavior:
            return "behavior_packs";
        case PackKind::Resource:
            return "resource_packs";
        case PackKind::Skin:
            return "skin_packs";
        case PackKind::WorldTemplate:
            return "world_templates";
    }
    return "behavior_packs";
}

bool FileOutcome::ok() const {
    if (refusal || (packs.empty() && worlds.empty())) return false;
    return std::none_of(packs.begin(), packs.end(), [](const PackItem& p) { return p.result == Result::Refused; }) &&
           std::none_of(worlds.begin(), worlds.end(), [](const WorldItem& w) { return w.result == Result::Refused; });
}

bool FileOutcome::anyInGame() const {
    if (refusal) return false;
    return std::any_of(packs.begin(), packs.end(), [](const PackItem& p) { return p.result != Result::Refused; }) ||
           std::any_of(worlds.begin(), worlds.end(), [](const WorldItem& w) { return w.result != Result::Refused; });
}

bool FileOutcome::changedGame() const {
    return std::any_of(
               packs.begin(), packs.end(),
               [](const PackItem& p) { return p.result == Result::Imported || p.result == Result::Replaced; }) ||
           std::any_of(worlds.begin(), worlds.end(), [](const WorldItem& w) { return w.result == Result::Imported; });
}

}  // namespace packs

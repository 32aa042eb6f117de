#include "addons/next_step.h"

#include "catalogue/texts.h"
#include "platform/outcome_text.h"
#include "platform/text_forms.h"

std::string nextStep(const packs::FileOutcome& outcome) {
    bool behaviour = false, resource = false, worlds = false;
    std::string skinPack;  // the name of the first skin pack, as the game lists it
    for (const packs::PackItem& p : outcome.packs) {
        if (p.result == packs::Result::Refused) continue;
        switch (p.kind) {
            case packs::PackKind::Behavior:
                behaviour = true;
                break;
            case packs::PackKind::Resource:
                resource = true;
                break;
            case packs::PackKind::Skin:
                if (skinPack.empty()) skinPack = escapeMarkup(packs::packName(p, texts::languageCode()));
                break;
            case packs::PackKind::WorldTemplate:
                worlds = true;
                break;
        }
    }
    std::string out;
    const auto add = [&out](const std::string& line) { out += (out.empty() ? "" : "\n") + line; };
    if (behaviour && resource)
        add(texts::get("next.addon"));
    else if (behaviour)
        add(texts::get("next.behavior"));
    else if (resource)
        add(texts::get("next.resource"));
    if (!skinPack.empty()) add(texts::format("next.skins", {skinPack}));
    if (worlds) add(texts::get("next.template"));
    for (const packs::WorldItem& w : outcome.worlds)
        if (w.result == packs::Result::Imported) {
            add(texts::get("next.world"));
            break;
        }
    return out;
}

#include "catalogue/SetAbout1.h"

#include "catalogue/SelectMod.h"
#include "catalogue/language.h"
#include "config/Script.h"
#include "platform/registry.h"

namespace {
const std::string& description(int entry, DisplayLanguage lang) {
    struct Row {
        const std::string *ru, *es, *pt, *ar, *en;
    };
    static const Row rows[3] = {
        {&Script::AboutModeRU1, &Script::AboutModeSpanish1, &Script::AboutModePortuguese1, &Script::AboutModeArabic1,
         &Script::AboutModeEN1},
        {&Script::AboutModeRU2, &Script::AboutModeSpanish2, &Script::AboutModePortuguese2, &Script::AboutModeArabic2,
         &Script::AboutModeEN2},
        {&Script::AboutModeRU3, &Script::AboutModeSpanish3, &Script::AboutModePortuguese3, &Script::AboutModeArabic3,
         &Script::AboutModeEN3},
    };
    const Row& r = rows[entry - 1];
    switch (lang) {
        case DisplayLanguage::Russian:
            return *r.ru;
        case DisplayLanguage::Spanish:
            return *r.es;
        case DisplayLanguage::Portuguese:
            return *r.pt;
        case DisplayLanguage::Arabic:
            return *r.ar;
        case DisplayLanguage::English:
            break;
    }
    return *r.en;
}
}  // namespace

void SetAbout1::describe(TypeBuilder<SetAbout1>& t) {
    t.field("AboutMode", &SetAbout1::AboutMode);
}

void SetAbout1::onActivated() {
    int entry = 0;
    if (SelectMod::MOD == 3)
        entry = 3;
    else if (SelectMod::MOD == 2)
        entry = 2;
    else if (SelectMod::MOD == 1)
        entry = 1;
    // Slots 4 and 5 have no description: the label keeps what it showed before.
    if (entry == 0) return;
    const std::string& text = description(entry, displayLanguage());
    if (AboutMode) AboutMode->setText(text);
}

REGISTER_COMPONENT(SetAbout1)

#include "skins/SkinNames.h"

#include "skins/SaveSkin.h"
#include "skins/skin_texts.h"

void SkinNames::describe(TypeBuilder<SkinNames>& t) {
    t.field("names", &SkinNames::names);
    t.field("picked", &SkinNames::picked);
    t.field("front", &SkinNames::front);
    t.field("back", &SkinNames::back);
}

void SkinNames::onActivated() {
    const DisplayLanguage language = displayLanguage();
    for (std::size_t i = 0; i < names.size() && i < 9; ++i)
        if (names[i] && names[i]->label()) names[i]->label()->setText(skins::skinName(int(i) + 1, language));
    if (picked) picked->setText(skins::skinName(SaveSkin::skinNumber, language));
    if (front) front->setText(skins::skinTexts(language).front);
    if (back) back->setText(skins::skinTexts(language).back);
}

REGISTER_COMPONENT(SkinNames)

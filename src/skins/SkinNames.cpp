#include "skins/SkinNames.h"

#include "catalogue/texts.h"
#include "platform/scene.h"
#include "skins/SaveSkin.h"

void SkinNames::describe(TypeBuilder<SkinNames>& t) {
    t.field("picked", &SkinNames::picked);
    t.field("front", &SkinNames::front);
    t.field("back", &SkinNames::back);
}

void SkinNames::onActivated() {
    const int k = SaveSkin::skinNumber;
    if (picked) picked->setText(k >= 1 && k <= 9 ? texts::get("skin." + std::to_string(k)) : std::string());
    if (front) front->setText(texts::get("skin.view.front"));
    if (back) back->setText(texts::get("skin.view.back"));
}

REGISTER_COMPONENT(SkinNames)

#pragma once
// The skin screens' own words, one row per display language, kept together so that they read as one
// table beside the app's other texts.
#include <string>

#include "catalogue/language.h"

namespace skins {

struct SkinTexts {
    const char* names[9];  // the nine skins, as their pages and the game's dressing room show them
    const char* front;     // under the two views of a skin on its page
    const char* back;
    const char* packName;   // the skin pack in the game
    const char* send;       // the button that hands the skin pack to the game
    const char* sentTitle;  // handed over, where the platform cannot tell what the game did
    const char* sentText;
    const char* sending;      // the hand-over is still running
    const char* failedTitle;  // the pack could not be made or handed over
    const char* failedText;
    const char* ok;
    const char* gift;  // after an add-on's unlock: "{name}" is the gift skin's name
};

const SkinTexts& skinTexts(DisplayLanguage language);
const SkinTexts& skinTexts();  // in the display language

// The name of skin k (1..9) in that language; empty for another k.
std::string skinName(int k, DisplayLanguage language);

}  // namespace skins

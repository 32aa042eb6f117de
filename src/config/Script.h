#pragma once
// The app's one record of configuration and content: every field is class-level, assigned once
// before first use (at program start) and only read afterwards.
#include <string>

#include "platform/component.h"

class Script : public Component {
public:
    static void describe(TypeBuilder<Script>& t);
    // Assigns every field its start value, in the record's order; the skin names are built from the
    // stem as it stands at that moment. Runs once at program start; tests run it again to undo a change.
    static void initialise();

    static inline std::string ButtonColor, TitleColor, BackColor;
    static inline std::string name1, name2, name3;
    static inline std::string AboutModeEN1, AboutModeRU1, AboutModeSpanish1, AboutModePortuguese1, AboutModeArabic1;
    static inline std::string AboutModeEN2, AboutModeRU2, AboutModeSpanish2, AboutModePortuguese2, AboutModeArabic2;
    static inline std::string AboutModeEN3, AboutModeRU3, AboutModeSpanish3, AboutModePortuguese3, AboutModeArabic3;
    static inline std::string VeltoGameId;
    static inline std::string AdmobBanner, AdmobInter, AdmobReward;
    static inline bool VeltoTest = false;
    static inline bool TEST = false;
    static inline std::string accountURL;
    static inline std::string FileName1, FileName2, FileName3, BonusName;
    static inline std::string s;
    static inline std::string Skin1, Skin2, Skin3, Skin4, Skin5, Skin6, Skin7, Skin8, Skin9;
};

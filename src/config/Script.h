#pragma once
// The app's one record of configuration and content, fixed before first use.
#include <string>

#include "platform/platform.h"

class Script : public Component {
public:
    static void describe(TypeBuilder<Script>& t);

    static inline std::string ButtonColor = "#D5FF8B";
    static inline std::string TitleColor = "#FF3E8D";
    static inline std::string BackColor = "#FFB93D";
    static std::string name1, name2, name3;
    static std::string AboutModeEN1, AboutModeRU1, AboutModeSpanish1, AboutModePortuguese1, AboutModeArabic1;
    static std::string AboutModeEN2, AboutModeRU2, AboutModeSpanish2, AboutModePortuguese2, AboutModeArabic2;
    static std::string AboutModeEN3, AboutModeRU3, AboutModeSpanish3, AboutModePortuguese3, AboutModeArabic3;
    static std::string VeltoGameId;
    static std::string AdmobBanner, AdmobInter, AdmobReward;
    static inline bool VeltoTest = false;
    static inline bool TEST = false;
    static std::string accountURL;
    static inline std::string FileName1 = "brevoxpack.mcaddon";
    static inline std::string FileName2 = "brevoxpack2.mcaddon";
    static inline std::string FileName3 = "brevoxpack3.mcpack";
    static inline std::string BonusName = "brevoxpack4.mcpack";
    static inline std::string s = "brevoxskin";
    // Built from the stem as it stands at initialisation.
    static inline std::string Skin1 = s + ".png";
    static inline std::string Skin2 = s + "2.png";
    static inline std::string Skin3 = s + "3.png";
    static inline std::string Skin4 = s + "4.png";
    static inline std::string Skin5 = s + "5.png";
    static inline std::string Skin6 = s + "6.png";
    static inline std::string Skin7 = s + "7.png";
    static inline std::string Skin8 = s + "8.png";
    static inline std::string Skin9 = s + "9.png";
};

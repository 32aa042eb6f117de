// The content of the configuration record. (Placeholder texts until the catalogue content lands.)
#include "config/Script.h"

std::string Script::name1 = "Brevox Add-ons";
std::string Script::name2 = "Entry Two";
std::string Script::name3 = "Entry Three";
std::string Script::AboutModeEN1 = "", Script::AboutModeRU1 = "", Script::AboutModeSpanish1 = "",
                  Script::AboutModePortuguese1 = "", Script::AboutModeArabic1 = "";
std::string Script::AboutModeEN2 = "", Script::AboutModeRU2 = "", Script::AboutModeSpanish2 = "",
                  Script::AboutModePortuguese2 = "", Script::AboutModeArabic2 = "";
std::string Script::AboutModeEN3 = "", Script::AboutModeRU3 = "", Script::AboutModeSpanish3 = "",
                  Script::AboutModePortuguese3 = "", Script::AboutModeArabic3 = "";
std::string Script::VeltoGameId = "5123467";
std::string Script::AdmobBanner = "ca-app-pub-4912384756019283/3365019874";
std::string Script::AdmobInter = "ca-app-pub-4912384756019283/7740286315";
std::string Script::AdmobReward = "ca-app-pub-4912384756019283/1928374650";
std::string Script::accountURL = "https://play.google.com/store/apps/dev?id=6512093847561203948";

void Script::describe(TypeBuilder<Script>& t) {
    t.classField("ButtonColor", &ButtonColor);
    t.classField("TitleColor", &TitleColor);
    t.classField("BackColor", &BackColor);
    t.classField("name1", &name1);
    t.classField("name2", &name2);
    t.classField("name3", &name3);
    t.classField("AboutModeEN1", &AboutModeEN1);
    t.classField("AboutModeRU1", &AboutModeRU1);
    t.classField("AboutModeSpanish1", &AboutModeSpanish1);
    t.classField("AboutModePortuguese1", &AboutModePortuguese1);
    t.classField("AboutModeArabic1", &AboutModeArabic1);
    t.classField("AboutModeEN2", &AboutModeEN2);
    t.classField("AboutModeRU2", &AboutModeRU2);
    t.classField("AboutModeSpanish2", &AboutModeSpanish2);
    t.classField("AboutModePortuguese2", &AboutModePortuguese2);
    t.classField("AboutModeArabic2", &AboutModeArabic2);
    t.classField("AboutModeEN3", &AboutModeEN3);
    t.classField("AboutModeRU3", &AboutModeRU3);
    t.classField("AboutModeSpanish3", &AboutModeSpanish3);
    t.classField("AboutModePortuguese3", &AboutModePortuguese3);
    t.classField("AboutModeArabic3", &AboutModeArabic3);
    t.classField("VeltoGameId", &VeltoGameId);
    t.classField("AdmobBanner", &AdmobBanner);
    t.classField("AdmobInter", &AdmobInter);
    t.classField("AdmobReward", &AdmobReward);
    t.classField("VeltoTest", &VeltoTest);
    t.classField("TEST", &TEST);
    t.classField("accountURL", &accountURL);
    t.classField("FileName1", &FileName1);
    t.classField("FileName2", &FileName2);
    t.classField("FileName3", &FileName3);
    t.classField("BonusName", &BonusName);
    t.classField("s", &s);
    t.classField("Skin1", &Skin1);
    t.classField("Skin2", &Skin2);
    t.classField("Skin3", &Skin3);
    t.classField("Skin4", &Skin4);
    t.classField("Skin5", &Skin5);
    t.classField("Skin6", &Skin6);
    t.classField("Skin7", &Skin7);
    t.classField("Skin8", &Skin8);
    t.classField("Skin9", &Skin9);
}

REGISTER_COMPONENT(Script)

#include "catalogue/language.h"

#include "platform/services.h"

DisplayLanguage displayLanguage() {
    const std::string code = app().system().language();
    if (code == "ru") return DisplayLanguage::Russian;
    if (code == "es") return DisplayLanguage::Spanish;
    if (code == "pt") return DisplayLanguage::Portuguese;
    if (code == "ar") return DisplayLanguage::Arabic;
    return DisplayLanguage::English;
}

const char* languageCode(DisplayLanguage language) {
    switch (language) {
        case DisplayLanguage::Russian:
            return "ru";
        case DisplayLanguage::Spanish:
            return "es";
        case DisplayLanguage::Portuguese:
            return "pt";
        case DisplayLanguage::Arabic:
            return "ar";
        case DisplayLanguage::English:
            break;
    }
    return "en";
}

#include "skins/skin_texts.h"

namespace skins {

namespace {

const SkinTexts kEnglish{
    {"Explorer", "Knight", "Miner", "Wizard", "Robot", "Pirate", "Swamp Creature", "Ninja", "Astronaut"},
    "Front",
    "Back",
    "Brevox Skins",
    "Send my skins to the game",
    "Skin pack sent",
    "The game opens the pack with your skins. Pick one in the game's Dressing Room.",
    "Sending your skins to the game...",
    "Skin pack not sent",
    "The skin pack could not be made or handed to the game. Please try again.",
    "OK",
    "Gift: the {name} skin was saved to your gallery",
};

const SkinTexts kRussian{
    {"Исследователь", "Рыцарь", "Шахтёр", "Волшебник", "Робот", "Пират", "Болотное чудище", "Ниндзя", "Космонавт"},
    "Спереди",
    "Сзади",
    "Скины Brevox",
    "Отправить мои скины в игру",
    "Набор скинов отправлен",
    "Игра откроет набор с вашими скинами. Выберите скин в гардеробной игры.",
    "Отправляем скины в игру...",
    "Набор скинов не отправлен",
    "Не удалось собрать набор скинов или передать его игре. Попробуйте ещё раз.",
    "Хорошо",
    "Подарок: скин «{name}» сохранён в галерею",
};

const SkinTexts kSpanish{
    {"Explorador", "Caballero", "Minero", "Mago", "Robot", "Pirata", "Criatura del pantano", "Ninja", "Astronauta"},
    "De frente",
    "De espaldas",
    "Skins de Brevox",
    "Enviar mis skins al juego",
    "Paquete de skins enviado",
    "El juego abrirá el paquete con tus skins. Elige una en el vestidor del juego.",
    "Enviando tus skins al juego...",
    "Paquete de skins no enviado",
    "No se pudo crear el paquete de skins ni entregarlo al juego. Inténtalo de nuevo.",
    "Aceptar",
    "Regalo: la skin {name} se guardó en tu galería",
};

const SkinTexts kPortuguese{
    {"Explorador", "Cavaleiro", "Mineiro", "Mago", "Robô", "Pirata", "Criatura do pântano", "Ninja", "Astronauta"},
    "De frente",
    "De costas",
    "Skins da Brevox",
    "Enviar minhas skins para o jogo",
    "Pacote de skins enviado",
    "O jogo vai abrir o pacote com as suas skins. Escolha uma no provador do jogo.",
    "Enviando suas skins para o jogo...",
    "Pacote de skins não enviado",
    "Não foi possível criar o pacote de skins ou entregá-lo ao jogo. Tente de novo.",
    "OK",
    "Presente: a skin {name} foi salva na sua galeria",
};

const SkinTexts kArabic{
    {"المستكشف", "الفارس", "عامل المنجم", "الساحر", "الروبوت", "القرصان", "مخلوق المستنقع", "النينجا", "رائد الفضاء"},
    "من الأمام",
    "من الخلف",
    "سكنات Brevox",
    "أرسل سكناتي إلى اللعبة",
    "تم إرسال حزمة السكنات",
    "ستفتح اللعبة الحزمة التي تضم سكناتك. اختر واحدًا منها في غرفة الملابس داخل اللعبة.",
    "جارٍ إرسال سكناتك إلى اللعبة...",
    "لم يتم إرسال حزمة السكنات",
    "تعذّر إنشاء حزمة السكنات أو تسليمها إلى اللعبة. حاول مرة أخرى.",
    "حسنًا",
    "هدية: تم حفظ سكن {name} في معرض الصور",
};

}  // namespace

const SkinTexts& skinTexts(DisplayLanguage language) {
    switch (language) {
        case DisplayLanguage::Russian:
            return kRussian;
        case DisplayLanguage::Spanish:
            return kSpanish;
        case DisplayLanguage::Portuguese:
            return kPortuguese;
        case DisplayLanguage::Arabic:
            return kArabic;
        case DisplayLanguage::English:
            break;
    }
    return kEnglish;
}

const SkinTexts& skinTexts() {
    return skinTexts(displayLanguage());
}

std::string skinName(int k, DisplayLanguage language) {
    if (k < 1 || k > 9) return {};
    return skinTexts(language).names[k - 1];
}

}  // namespace skins

#include "addons/IncomingPack.h"

#include "addons/AndroidContentOpenerWrapper.h"
#include "addons/game_line.h"
#include "addons/next_step.h"
#include "addons/outcome_words.h"
#include "catalogue/texts.h"
#include "platform/handover.h"
#include "platform/incoming.h"
#include "platform/outcome_text.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/text_forms.h"
#include "platform/types.h"

namespace {
// Shown for a world that has no world_icon.jpeg, as the game shows one of its own.
constexpr const char* kDefaultWorldPicture = "images/world_default.png";
}  // namespace

void IncomingPack::describe(TypeBuilder<IncomingPack>& t) {
    t.field("panel", &IncomingPack::panel);
    t.field("title", &IncomingPack::title);
    t.field("body", &IncomingPack::body);
    t.field("okLabel", &IncomingPack::okLabel);
    t.field("menuLabel", &IncomingPack::menuLabel);
    t.field("card", &IncomingPack::card);
    t.field("okButton", &IncomingPack::okButton);
    t.field("world", &IncomingPack::world);
    t.field("icon", &IncomingPack::icon);
    t.field("worldName", &IncomingPack::worldName);
    t.op("ChooseFile", &IncomingPack::ChooseFile);
    t.op("Close", &IncomingPack::Close);
}

void IncomingPack::onSceneStart() {
    if (menuLabel) menuLabel->setText(texts::get("menu.openpack"));
    if (okLabel) okLabel->setText(texts::get("ok"));
    app().handovers().watch(alive(), [this] {
        if (!m_waitingFor.empty()) showOutcome();
    });
}

void IncomingPack::ChooseFile() {
    app().incoming().choose();
}

void IncomingPack::Close() {
    if (m_pending) {
        // Stopped with the game folder as it was; the panel then says so.
        app().handovers().cancel();
        return;
    }
    m_waitingFor.clear();
    setShown(panel, false);
}

void IncomingPack::show(const std::string& heading, const std::string& text, std::optional<Color> colour) {
    layOut(nullptr, {});
    if (title) {
        title->setText(heading);
        if (!m_themeColour) m_themeColour = title->color();
        title->setColor(colour ? *colour : *m_themeColour);
    }
    if (body) body->setText(text);
    m_pending = false;
    m_progress.clear();
    if (okLabel) okLabel->setText(texts::get("ok"));
    setShown(panel, true);
}

void IncomingPack::onFrame() {
    if (m_pending && panel && panel->activeSelf()) {
        const auto [doneBytes, total] = app().handovers().progress();
        if (total > 0) {
            std::string shown =
                texts::format("incoming.checking.text", {m_shown}) + "\n\n" +
                texts::format("outcome.importing.progress", {outcome::sizeText(doneBytes), outcome::sizeText(total)});
            if (shown != m_progress && body) body->setText(shown);
            m_progress = std::move(shown);
        }
    }
    // One file at a time, each with its own explanation: the next waits until the user has closed
    // the panel (several files dropped at once are explained one after the other).
    if (!(panel && panel->activeSelf()) && app().incoming().take(m_next)) {
        const IncomingFile file = std::move(m_next);
        m_next = {};
        receive(file);
    }
}

void IncomingPack::receive(const IncomingFile& file) {
    const std::string shown = shownIncomingName(file.name);
    const std::string onCard = escapeMarkup(shown);  // the labels read marks: "&lt;" in a name stays as written
    const std::string cannotOpen = texts::get("incoming.cannotopen");
    m_waitingFor.clear();
    switch (file.state) {
        case IncomingFile::State::NotAPack:
            app().log().info("Incoming file refused: " + shown +
                             ": not a .mcpack, .mcaddon, .mctemplate or .mcworld file");
            show(cannotOpen, texts::format("incoming.notpack", {onCard}));
            return;
        case IncomingFile::State::TooLarge:
            app().log().info("Incoming file refused: " + shown + ": larger than " +
                             std::to_string(app().incoming().limit()) + " bytes");
            show(cannotOpen, texts::format("incoming.toolarge", {onCard, outcome::sizeText(app().incoming().limit())}));
            return;
        case IncomingFile::State::Unreadable:
            app().log().info("Incoming file refused: " + shown + ": cannot be read: " + file.error);
            show(cannotOpen, texts::format("incoming.unreadable", {onCard}));
            return;
        case IncomingFile::State::NotStored:
            app().log().info("Incoming file not stored: " + file.error);
            show(cannotOpen, texts::format("incoming.notstored", {onCard}));
            return;
        case IncomingFile::State::Stored:
            break;
    }
    const std::string& path = file.path;
    app().log().info("Incoming file stored: " + path);
    m_serialBefore = app().handovers().latest(path).serial;
    m_waitingFor = path;
    m_shown = onCard;
    try {
        AndroidContentOpenerWrapper::OpenContent(path);
    } catch (const std::exception& e) {
        app().log().info(std::string("Incoming file not handed over: ") + e.what());
        m_waitingFor.clear();
        app().incoming().discard(path);
        show(cannotOpen, texts::format("incoming.nothanded", {onCard}));
        return;
    }
    showOutcome();
}

void IncomingPack::showOutcome() {
    const Handover h = app().handovers().latest(m_waitingFor);
    if (h.state == Handover::State::Unknown) {
        // The game imports it out of the app's sight, as on a phone.
        show(texts::get("incoming.handed.title"),
             texts::format("incoming.handed.text", {m_shown}) + "\n\n" + texts::get("next.any"));
        m_waitingFor.clear();
        return;
    }
    if (h.state == Handover::State::Pending || h.serial <= m_serialBefore) {
        show(texts::get("incoming.checking.title"), texts::format("incoming.checking.text", {m_shown}));
        m_pending = h.state == Handover::State::Pending;
        if (m_pending && okLabel) okLabel->setText(texts::get("cancel"));
        return;
    }
    // The file's name (left to right on its own line, also in right-to-left words), then what the
    // importer says, each sentence on a line of its own, then what to do in the game.
    std::string text = std::string(texts::rightToLeft() ? "\u200f" : "") + "<b>" + texts::isolateLeftToRight(m_shown) +
                       "</b>\n" + outcome::text(h.outcome, "\xE2\x80\xA2 ");
    // When the game took nothing, what the user can do about the file instead.
    const std::string next = nextStep(h.outcome);
    text += "\n\n" + (next.empty() ? texts::get("incoming.refused.next") : next);
    if (const std::string game = gameLine(h); !game.empty()) text += "\n\n" + game;
    show(outcome::headline(h.outcome), text, outcome::headlineColour(h.outcome));
    // A world the game took is shown by its icon and name above the words.
    for (const packs::WorldItem& w : h.outcome.worlds)
        if (w.result == packs::Result::Imported) layOut(&w, h.gameFolder);
    // A file of which the game took nothing and had nothing is of no more use: its copy goes.
    if (!h.outcome.anyInGame()) app().incoming().discard(m_waitingFor);
    m_waitingFor.clear();
}

void IncomingPack::layOut(const packs::WorldItem* w, const std::string& gameFolder) {
    SceneObject* titleObject = title ? title->object() : nullptr;
    SceneObject* bodyObject = body ? body->object() : nullptr;
    SceneObject* parts[] = {card, titleObject, bodyObject, okButton};
    Place* places[] = {&m_card, &m_title, &m_body, &m_ok};
    if (!m_placed) {
        for (int i = 0; i < 4; ++i)
            if (parts[i]) *places[i] = {parts[i]->localPosition(), parts[i]->size};
        m_placed = true;
    }
    // The card grows by the icon and the name; the title and the button move out with its edges, the
    // words below the name.
    const float grow = w ? 620.f : 0.f;
    const Place laid[] = {{m_card.position, {m_card.size.x, m_card.size.y + grow}},
                          {{m_title.position.x, m_title.position.y + grow / 2, m_title.position.z}, m_title.size},
                          {{m_body.position.x, m_body.position.y - grow / 2 + (w ? 40.f : 0.f), m_body.position.z},
                           {m_body.size.x, m_body.size.y + (w ? 120.f : 0.f)}},
                          {{m_ok.position.x, m_ok.position.y - grow / 2, m_ok.position.z}, m_ok.size}};
    for (int i = 0; i < 4; ++i)
        if (parts[i]) {
            parts[i]->setLocalPosition(laid[i].position);
            parts[i]->size = laid[i].size;
        }
    if (world) setShown(world, w != nullptr);
    if (!w) return;
    if (icon) {
        // The world's own picture where it has one; the app's picture of a world where it has none.
        icon->file = !w->icon.empty() && !gameFolder.empty() ? gameFolder + "/" + w->icon : std::string();
        icon->picture = kDefaultWorldPicture;
    }
    if (worldName) worldName->setText(w->name.empty() ? texts::get("outcome.world.noname") : escapeMarkup(w->name));
}

REGISTER_COMPONENT(IncomingPack)

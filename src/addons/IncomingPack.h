#pragma once
// Any pack file the user has: one opened with the app, chosen from the home menu, or (on the desktop)
// named on the command line or dropped onto the window. The platform has copied the file into app
// storage (`storage/incoming/`, a copy of its own for each file) when the app takes it; it is handed
// to the game through the same content opener as the app's own add-ons, and what became of it is
// shown on a panel of its own, in the display language: the importer's outcome over any screen (the
// add-ons' outcome card belongs to their screens), or what went wrong before the hand-over.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/incoming.h"
#include "platform/pack_outcome.h"
#include "platform/registry.h"
#include "platform/scene.h"

class IncomingPack : public Component {
public:
    static void describe(TypeBuilder<IncomingPack>& t);

    SceneObject* panel = nullptr;  // shown over every screen while it says what happened
    TextLabel* title = nullptr;
    TextLabel* body = nullptr;
    TextLabel* okLabel = nullptr;
    TextLabel* menuLabel = nullptr;  // the home-menu entry
    // A world's outcome shows its icon and level name above the words, on a taller card.
    SceneObject* card = nullptr;
    SceneObject* okButton = nullptr;
    SceneObject* world = nullptr;  // holds the icon and the name; shown for a world only
    Image* icon = nullptr;
    TextLabel* worldName = nullptr;

    void onSceneStart() override;
    void onFrame() override;

    void ChooseFile();  // the home-menu entry: the system's file chooser
    void Close();       // the panel's button

private:
    void receive(const IncomingFile& file);
    IncomingFile m_next;  // filled by the platform when a file has come in
    // `colour`: the title's colour for an import's outcome; the theme's colour stays otherwise.
    void show(const std::string& heading, const std::string& text, std::optional<Color> colour = {});
    void showOutcome();
    std::optional<Color> m_themeColour;  // the title's colour as the theme set it
    void layOut(const packs::WorldItem* shownWorld, const std::string& gameFolder);
    struct Place {
        Vec3 position;
        Vec2 size;
    };
    Place m_card, m_title, m_body, m_ok;  // as the scene lays them out, for a file without a world
    bool m_placed = false;
    bool m_pending = false;  // the panel shows an import under way
    std::string m_progress;  // what it last said of it

    std::string m_waitingFor;  // the stored path whose hand-over outcome is awaited
    std::string m_shown;       // its name as the user knows it
    std::uint64_t m_serialBefore = 0;
};

#pragma once
// What became of the latest add-on handed to the game, on a card over the main scene: which packs
// were imported and into which game folders, which were already there, which other pack is needed,
// or why the file was refused, in the display language. Where the platform cannot tell (a phone,
// where the game imports out of the app's sight), nothing is shown.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

class InstallOutcome : public Component {
public:
    static void describe(TypeBuilder<InstallOutcome>& t);
    SceneObject* panel = nullptr;
    TextLabel* title = nullptr;
    TextLabel* file = nullptr;
    TextLabel* body = nullptr;
    TextLabel* closeText = nullptr;

    void onSceneStart() override;
    void onFrame() override;
    // OK once the outcome is shown; while the import runs, Cancel: it stops with the game folder as
    // it was, and the card then says so.
    void Close();

private:
    void refresh();
    std::uint64_t m_shown = 0;  // serial of the hand-over on the card
    bool m_shownDone = false;   // and whether it was shown done
    std::string m_progress;     // the progress shown while the import runs
};

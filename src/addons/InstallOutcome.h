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
    // The hand-over last put on a card, and whether it was shown done: kept for the run, not the
    // scene, so a card closed once does not come back when the main scene loads again.
    static inline std::uint64_t s_shown = 0;
    static inline bool s_shownDone = false;
    std::string m_progress;  // the progress shown while the import runs
};

#pragma once
// On the game setup check: which game receives the packs ("Game: Minecraft (Linux launcher), folder
// ..."), or that none was found and how to point at one; and, where more than one game was found, a
// button that moves the packs to the next one (kept across runs). Going round back to the first, the
// game played last, undoes the choice. "Choose the game's folder" takes any game folder through the
// system's folder chooser.
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

class SetupGame : public Component {
public:
    static void describe(TypeBuilder<SetupGame>& t);
    TextLabel* text = nullptr;
    SceneObject* change = nullptr;  // the button, shown only when there is another game to go to
    TextLabel* changeText = nullptr;
    SceneObject* choose = nullptr;  // "Choose the game's folder": shown where a folder can be chosen
    TextLabel* chooseText = nullptr;

    void onSceneStart() override;
    void ChangeGame();
    void ChooseFolder();

private:
    void refresh();
};

#pragma once
// On the game setup check: which game receives the packs ("Game: Minecraft (Linux launcher), folder
// ..."), or that none was found and how to point at one; and, where more than one game was found, a
// button that moves the packs to the next one (kept across runs). Going round back to the first, the
// game played last, undoes the choice.
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

class SetupGame : public Component {
public:
    static void describe(TypeBuilder<SetupGame>& t);
    TextLabel* text = nullptr;
    SceneObject* change = nullptr;  // the button, shown only when there is another game to go to
    TextLabel* changeText = nullptr;

    void onSceneStart() override;
    void ChangeGame();

private:
    void refresh();
};

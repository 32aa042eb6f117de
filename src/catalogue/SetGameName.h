#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/scene.h"

// Paints buttons, titles and backgrounds in the theme colours when the scene starts.
class SetGameName : public Component {
public:
    static void describe(TypeBuilder<SetGameName>& t);
    std::vector<SceneObject*> buttons = std::vector<SceneObject*>(18);
    std::vector<SceneObject*> back = std::vector<SceneObject*>(18);
    std::vector<SceneObject*> Title = std::vector<SceneObject*>(18);
    void onSceneStart() override;
};

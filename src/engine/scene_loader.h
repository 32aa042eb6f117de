#pragma once
// Scene files: JSON describing the object tree, the parts, the components and their fields.
// Everything is checked before the scene runs; a bad file is refused with a message that names the
// file, the object, the component and the field.
#include <stdexcept>
#include <string>

namespace engine {

class Scene;

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds `scene` from scenesDir/file (and the files it includes). Throws SceneError.
void loadSceneFile(Scene& scene, const std::string& scenesDir, const std::string& file);
// The same from text, for tests and fuzzing; `file` names it in messages.
void loadSceneText(Scene& scene, const std::string& scenesDir, const std::string& file, const std::string& text);

}  // namespace engine

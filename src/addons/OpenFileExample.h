#pragma once
// Sample: each tap fetches a picture from the web into app storage and hands it to the content
// opener; the first tap turns `quad` green. Acts only where a scene carries it.
#include <string>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"

class OpenFileExample : public Component {
public:
    static void describe(TypeBuilder<OpenFileExample>& t);
    static constexpr const char* kDefaultURL =
        "https://upload.wikimedia.org/wikipedia/commons/2/2c/Rotating_earth_%28large%29.gif";
    static constexpr const char* kFileName = "frogGIF.gif";

    SceneObject* quad = nullptr;
    void onFrame() override;

private:
    Routine BeginDownloadingContent();
    void LoadContent(const std::string& path);

    // A scene may point the sample elsewhere; only http(s) addresses are fetched.
    std::string downloadURL = kDefaultURL;
};

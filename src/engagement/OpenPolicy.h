#pragma once
#include <string>

#include "platform/component.h"
#include "platform/scene.h"

// The privacy-policy screen: fills its label with the policy and opens the outside pages it links.
class OpenPolicy : public Component {
public:
    static void describe(TypeBuilder<OpenPolicy>& t);
    TextLabel* policy = nullptr;

    static inline std::string google;
    static inline std::string admob;
    static inline std::string velto;
    static inline std::string appmetrica;
    static inline std::string micros;

    void onSceneStart() override;
    void ClickGoogle();
    void ClickAdmob();
    void ClickVelto();
    void ClickApmetrica();
    void ClickMicros();
};

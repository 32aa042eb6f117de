#include "engagement/OpenPolicy.h"

#include "config/Script.h"
#include "engagement/links.h"
#include "engagement/policy_text.h"
#include "platform/registry.h"

void OpenPolicy::describe(TypeBuilder<OpenPolicy>& t) {
    t.field("policy", &OpenPolicy::policy);
    t.op("ClickGoogle", &OpenPolicy::ClickGoogle);
    t.op("ClickAdmob", &OpenPolicy::ClickAdmob);
    t.op("ClickVelto", &OpenPolicy::ClickVelto);
    t.op("ClickApmetrica", &OpenPolicy::ClickApmetrica);
    t.op("ClickMicros", &OpenPolicy::ClickMicros);
    t.classField("google", &google);
    t.classField("admob", &admob);
    t.classField("velto", &velto);
    t.classField("appmetrica", &appmetrica);
    t.classField("micros", &micros);
    t.reset([] {
        google.clear();
        admob.clear();
        velto.clear();
        appmetrica.clear();
        micros.clear();
    });
}

void OpenPolicy::onSceneStart() {
    // The display name is read now, so the text always names the app as configured.
    if (policy) policy->setText(policy_text::build(Script::name1));
    google = "https://policies.google.com/privacy";
    admob = "https://support.google.com/admob/answer/9561022?hl=en";
    velto = "https://veltoads.com/ru/legal/privacy-policy";
    appmetrica = "https://yandex.com/legal/confidential/";
    micros = "https://www.microsoft.com/en-us/servicesagreement";
}

void OpenPolicy::ClickGoogle() {
    openLinkOrSay(google);
}
void OpenPolicy::ClickAdmob() {
    openLinkOrSay(admob);
}
void OpenPolicy::ClickVelto() {
    openLinkOrSay(velto);
}
void OpenPolicy::ClickApmetrica() {
    openLinkOrSay(appmetrica);
}
void OpenPolicy::ClickMicros() {
    openLinkOrSay(micros);
}

REGISTER_COMPONENT(OpenPolicy)

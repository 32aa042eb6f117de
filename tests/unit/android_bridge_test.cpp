// The Android bridge of this machine: classes, fields and methods by name, the share chooser, the
// hosting activity, the record of calls and the handles alive.
#include "android_test_support.h"
#include "platform/android.h"

using namespace testing_support;

namespace {

const std::string kLink = "market://details?id=app.brevox.addons";

class AndroidBridgeTest : public AndroidTest {
protected:
    // The share steps in the order the app takes them; no call's error is caught.
    void share(const std::string& text) {
        auto intentClass = bridge->FindClass("android.content.Intent");
        auto host = bridge->FindClass(AndroidBridge::kHostClass);
        auto intent = bridge->NewObject("android.content.Intent", {});
        intent->Call("setAction", {intentClass->GetStatic("ACTION_SEND")});
        intent->Call("putExtra", {intentClass->GetStatic("EXTRA_TEXT"), text});
        intent->Call("setType", {std::string("text/plain")});
        auto activity = std::get<std::shared_ptr<AndroidObject>>(host->GetStatic("currentActivity"));
        auto chooser = intentClass->CallStatic("createChooser", {intent, std::string("Share")});
        activity->Call("startActivity", {chooser});
    }
    std::vector<std::string> shareEvents() const {
        std::vector<std::string> r;
        for (const auto& e : events)
            if (e.rfind("share ", 0) == 0) r.push_back(e);
        return r;
    }
};

TEST_F(AndroidBridgeTest, SharingRunsTheChooserTitledShareAndShowsExactlyTheText) {
    share(kLink);
    EXPECT_EQ(bridge->callTexts(),
              (std::vector<std::string>{
                  "class android.content.Intent",
                  "class app.brevox.engine.BrevoxPlayer",
                  "new android.content.Intent()",
                  "android.content.Intent.ACTION_SEND",
                  "android.content.Intent@1.setAction(\"android.intent.action.SEND\")",
                  "android.content.Intent.EXTRA_TEXT",
                  "android.content.Intent@1.putExtra(\"android.intent.extra.TEXT\", \"" + kLink + "\")",
                  "android.content.Intent@1.setType(\"text/plain\")",
                  "app.brevox.engine.BrevoxPlayer.currentActivity",
                  "android.content.Intent.createChooser(android.content.Intent@1, \"Share\")",
                  "android.app.Activity@0.startActivity(android.content.Intent@2)",
              }));
    EXPECT_EQ(shareEvents(), std::vector<std::string>{"share " + kLink});
    EXPECT_EQ(sheets, (std::vector<std::pair<std::string, std::string>>{{"Share", kLink}}));
    EXPECT_EQ(bridge->liveHandles(), 0u);  // every handle of the steps above has been released
}

TEST_F(AndroidBridgeTest, AnErrorRaisedByOneCallEndsTheShare) {
    for (const char* failing :
         {"android.content.Intent", "putExtra", "currentActivity", "createChooser", "startActivity"}) {
        SCOPED_TRACE(failing);
        bridge->clearCalls();
        sheets.clear();
        events.clear();
        bridge->failNext(failing, "java.lang.RuntimeException: broken");
        EXPECT_THROW(
            try { share(kLink); } catch (const AndroidException& e) {
                EXPECT_STREQ(e.what(), "java.lang.RuntimeException: broken");
                throw;
            },
            AndroidException);
        const auto& calls = bridge->calls();
        ASSERT_FALSE(calls.empty());
        const auto& last = calls.back();
        EXPECT_EQ(last.member.empty() ? last.target : last.member, failing);
        EXPECT_EQ(shareEvents(), std::vector<std::string>{});
        EXPECT_TRUE(sheets.empty());
        EXPECT_EQ(bridge->liveHandles(), 0u);
    }
    share(kLink);  // a failure is one call's, not the bridge's
    EXPECT_EQ(shareEvents(), std::vector<std::string>{"share " + kLink});
}

TEST_F(AndroidBridgeTest, UnknownNamesAndWrongArgumentsRaiseAndroidErrors) {
    auto intentClass = bridge->FindClass("android.content.Intent");
    auto opener = bridge->FindClass("com.moonharbor.pelko.veltoplugin.ContentOpener");
    auto activity = bridge->FindClass(AndroidBridge::kHostClass)->GetStatic("currentActivity");
    auto intent = bridge->NewObject("android.content.Intent", {});
    auto activityObject = std::get<std::shared_ptr<AndroidObject>>(activity);
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { bridge->FindClass("android.content.Intnet"); }, "ClassNotFoundException: android.content.Intnet"},
        {[&] { bridge->NewObject("java.io.File", {std::string("/x")}); }, "ClassNotFoundException: java.io.File"},
        {[&] { bridge->NewObject("android.content.Intent", {std::int64_t{3}}); },
         "NoSuchMethodError: android.content.Intent.<init>(long)"},
        {[&] { intentClass->GetStatic("ACTION_SHARE"); }, "NoSuchFieldError: android.content.Intent.ACTION_SHARE"},
        {[&] { intentClass->CallStatic("createChooser", {std::string("Share")}); },
         "NoSuchMethodError: android.content.Intent.createChooser(String)"},
        {[&] { intent->Call("setType", {std::int64_t{1}}); },
         "NoSuchMethodError: android.content.Intent.setType(long)"},
        {[&] { opener->CallStatic("OpenContent", {std::string("/x.mcpack")}); },
         "NoSuchMethodError: com.moonharbor.pelko.veltoplugin.ContentOpener.OpenContent(String)"},
        {[&] {
             opener->CallStatic("OpenContent", {std::string("/x"), activity});
         },
         "NoSuchMethodError: com.moonharbor.pelko.veltoplugin.ContentOpener.OpenContent(String, android.app.Activity)"},
        {[&] {
             opener->CallStatic("OpenContent", {intent, std::string("/x")});
         },
         "NoSuchMethodError: com.moonharbor.pelko.veltoplugin.ContentOpener.OpenContent(android.content.Intent, "
         "String)"},
        {[&] {
             opener->CallStatic("openContent", {activity, std::string("/x")});
         },
         "NoSuchMethodError: com.moonharbor.pelko.veltoplugin.ContentOpener.openContent(android.app.Activity, String)"},
        {[&] { activityObject->Call("startActivity", {intent}); },
         "ActivityNotFoundException: No Activity found to handle Intent { }"},
        {[&] { activityObject->Get("mTitle"); }, "NoSuchFieldError: android.app.Activity.mTitle"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(message);
        try {
            call();
            ADD_FAILURE() << "no error raised";
        } catch (const AndroidException& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    // A wrong call reaches neither the opener nor the share sheet.
    for (const auto& e : events) EXPECT_NE(e.rfind("open-content", 0), 0u) << e;
    EXPECT_TRUE(sheets.empty());
}

TEST_F(AndroidBridgeTest, CountsTheHandlesThatAreStillAlive) {
    EXPECT_EQ(bridge->liveHandles(), 0u);
    std::shared_ptr<AndroidObject> activity;
    {
        // A temporary class handle to read the activity, released at once: only the activity stays.
        auto host = bridge->FindClass(AndroidBridge::kHostClass);
        EXPECT_EQ(bridge->liveHandles(), 1u);
        activity = std::get<std::shared_ptr<AndroidObject>>(host->GetStatic("currentActivity"));
        EXPECT_EQ(bridge->liveHandles(), 2u);
    }
    EXPECT_EQ(bridge->liveHandles(), 1u);
    auto opener = bridge->FindClass("com.moonharbor.pelko.veltoplugin.ContentOpener");
    opener->CallStatic("OpenContent", {activity, std::string("")});
    opener->CallStatic("OpenContent", {activity, std::string("")});
    EXPECT_EQ(bridge->liveHandles(), 2u);  // calls made no handle of their own
    EXPECT_EQ(events, (std::vector<std::string>{"open-content ", "open-content "}));
    EXPECT_EQ(activity->className(), "android.app.Activity");
    EXPECT_EQ(std::get<std::string>(activity->Call("getPackageName", {})), "app.brevox.addons");
}

// Handles the app keeps for the whole process outlive an engine; they then fail, never crash.
TEST_F(AndroidBridgeTest, HandlesKeptPastTheEngineFailCleanly) {
    auto opener = bridge->FindClass("com.moonharbor.pelko.veltoplugin.ContentOpener");
    auto activity = bridge->FindClass(AndroidBridge::kHostClass)->GetStatic("currentActivity");
    bridge = nullptr;
    eng.reset();
    EXPECT_THROW(opener->CallStatic("OpenContent", {activity, std::string("/x.mcpack")}), AndroidException);
}

}  // namespace

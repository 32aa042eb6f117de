#include "addons/OpenFileExample.h"

#include "addons/AndroidContentOpenerWrapper.h"
#include "platform/asset_request.h"
#include "platform/registry.h"

namespace {
bool isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace

void OpenFileExample::describe(TypeBuilder<OpenFileExample>& t) {
    t.field("quad", &OpenFileExample::quad);
    t.field("downloadURL", &OpenFileExample::downloadURL);
    t.routine("BeginDownloadingContent", &OpenFileExample::BeginDownloadingContent);
}

void OpenFileExample::onFrame() {
    if (!app().input().pointerDown()) return;
    startRoutine("BeginDownloadingContent", BeginDownloadingContent());
    if (quad && quad->image()) quad->image()->setColor({0, 1, 0, 1});
}

// The request lives in this frame, so it is released on every path, as for the add-on copies.
Routine OpenFileExample::BeginDownloadingContent() {
    // The request would also read local files; the sample is meant for the web only.
    if (!isWebAddress(downloadURL)) {
        app().log().info("Not a web address: " + downloadURL);
        co_return;
    }
    AssetRequest request(downloadURL);
    co_await request;
    if (request.isNetworkError() || request.isHttpError()) {
        app().log().info(request.error());
    } else {
        const std::string path = app().files().join(app().files().storagePath(), kFileName);
        app().files().writeAll(path, request.data());
        LoadContent(path);
    }
    request.release();
}

void OpenFileExample::LoadContent(const std::string& path) {
    AndroidContentOpenerWrapper::OpenContent(path);
}

REGISTER_COMPONENT(OpenFileExample)

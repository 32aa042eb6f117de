#include "engagement/links.h"

#include "catalogue/texts.h"
#include "platform/services.h"

void openLinkOrSay(const std::string& url) {
    if (!app().system().openLink(url)) app().system().showNotice(texts::get("notice.link"));
}

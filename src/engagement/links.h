#pragma once
// Opens a link for the user; when the phone cannot (no browser), says so on screen.
#include <string>

void openLinkOrSay(const std::string& url);

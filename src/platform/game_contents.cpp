#include "game_contents.h"

#include "services.h"

GameContents& Services::gameContents() {
    static GameContents none;
    return none;
}

const packs::Inventory& GameContents::inventory() const {
    static const packs::Inventory none;
    return none;
}

void GameContents::remove(const std::string&, bool, std::function<void(packs::Change)> done) {
    packs::Change c;
    c.status = packs::Change::Status::NotFound;
    if (done) done(c);
}

void GameContents::restore(const std::string&, std::function<void(packs::Change)> done) {
    packs::Change c;
    c.status = packs::Change::Status::NotFound;
    if (done) done(c);
}

void GameContents::exportWorld(const std::string&, std::function<void(std::uint64_t, std::uint64_t)>,
                               std::function<void(std::string, std::string)> done) {
    if (done) done({}, "the game's folder cannot be read on this device");
}

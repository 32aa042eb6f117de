/*
 * Draws the game folder's inventory into a fixed set of rows, and turns a press on a row back into
 * an item through the page number and the row's index. The inventory belongs to the app's game
 * contents service; its watch callback redraws whichever of the two lists is open. Removals,
 * exports and restores finish in callbacks, so each first copies the folder, name or trash id it
 * needs, and the outcome appears in one shared notice bar. A removal takes two steps: Remove
 * stores the folder in question, and ConfirmRemove or CancelRemove ends the question.
 */
#include "addons/MyPacks.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "catalogue/SelectMod.h"
#include "catalogue/texts.h"
#include "config/Script.h"
#include "platform/services.h"
#include "platform/text_forms.h"

namespace {

constexpr const char* kDefaultWorldPicture = "images/world_default.png";  // a drag of one row's height turns one page

// A name or a folder from a pack or a world for a label: shown as written (the label's bold marks
// in it are escaped, not read), on one line, and no bidi control in it turns the words around it.
std::string shownName(const std::string& name) {
    std::string r;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be
    // negative there, count as below 0x20 and turn into spaces.
    for (const char c : name)
        r += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;  // one line, whatever a folder's name holds
    return escapeMarkup(texts::withoutBidiControls(r));
}

// A pack named by its texts in the display language when it has them ("ru" takes "ru_RU"), else the
// name the list gives (its English one).
std::string nameInDisplayLanguage(const packs::GameItem& item) {
    // Only the first two characters of an entry's language are compared, so with "pt" both "pt_BR"
    // and "pt_PT" match and the first one with a non-empty text wins.
    const std::string code = texts::languageCode();
    for (const auto& [lang, text] : item.names)
        if (lang.size() >= 2 && lang.compare(0, 2, code) == 0 && !text.empty()) return text;
    return item.name;
}

const char* kindKey(packs::ItemKind k) {
    switch (k) {
        case packs::ItemKind::Behavior:
            return "mypacks.kind.behavior";
        case packs::ItemKind::Resource:
            return "mypacks.kind.resource";
        case packs::ItemKind::Skin:
            return "mypacks.kind.skin";
        case packs::ItemKind::WorldTemplate:
            return "mypacks.kind.template";
        case packs::ItemKind::World:
            return "mypacks.kind.world";
    }
    // Reached only by a value that none of the cases names; leaving out a default lets compilers
    // warn when a new kind has no case.
    return "mypacks.kind.behavior";
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string r;
    for (const auto& n : names) r += (r.empty() ? "" : ", ") + shownName(n);
    return r;
}

// "41 KB", "1.3 MB", "2.5 GB": as the game's Storage screen shows sizes.
std::string sizeText(std::uint64_t bytes) {
    const char* units[] = {"KB", "MB", "GB", "TB"};
    // Units are steps of 1000, not 1024, and start at KB: 1,300,000 bytes become 1300, then 1.3
    // with u = 1, which prints "1.3 MB". The loop stops at u = 3, the last entry of the table, so
    // larger values stay in TB.
    double v = static_cast<double>(bytes) / 1000.0;
    int u = 0;
    while (v >= 1000.0 && u < 3) {
        v /= 1000.0;
        ++u;
    }
    char b[32];
    // One decimal below 10, none from there on. A file of 40 bytes would round to "0.0 KB", so
    // anything above zero but under 0.1 is shown as 0.1; only a size of zero reads "0.0 KB".
    if (v < 10)
        std::snprintf(b, sizeof b, "%.1f %s", v < 0.1 && bytes > 0 ? 0.1 : v, units[u]);
    else
        std::snprintf(b, sizeof b, "%.0f %s", v, units[u]);
    return b;
}

std::string dateText(std::int64_t seconds) {
    // Seconds since 1970, turned into a date in UTC, so the day can differ from the local one
    // around midnight.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
    return b;
}

// Searches the direct children only and returns the first with that name. Null in gives null out,
// which lets the helpers below be chained without checks: a row that lacks a part just leaves it
// unfilled.
SceneObject* child(SceneObject* o, const char* name) {
    if (!o) return nullptr;
    for (const auto& c : o->children())
        if (c->name() == name) return c.get();
    return nullptr;
}

TextLabel* labelOf(SceneObject* o, const char* name) {
    SceneObject* c = child(o, name);
    return c ? c->label() : nullptr;
}

void setLabel(SceneObject* o, const char* name, const std::string& text) {
    if (TextLabel* l = labelOf(o, name)) l->setText(text);
}

}  // namespace

void MyPacks::describe(TypeBuilder<MyPacks>& t) {
    t.field("scene", &MyPacks::scene);
    t.field("panel", &MyPacks::panel);
    t.field("home", &MyPacks::home);
    t.field("catalogue", &MyPacks::catalogue);
    t.field("entry", &MyPacks::entry);
    t.field("bonus", &MyPacks::bonus);
    t.field("status", &MyPacks::status);
    t.field("page", &MyPacks::page);
    t.field("rows", &MyPacks::rows);
    t.field("previous", &MyPacks::previous);
    t.field("next", &MyPacks::next);
    t.field("notice", &MyPacks::notice);
    t.field("noticeText", &MyPacks::noticeText);
    t.field("undo", &MyPacks::undo);
    t.field("confirm", &MyPacks::confirm);
    t.field("confirmTitle", &MyPacks::confirmTitle);
    t.field("confirmText", &MyPacks::confirmText);
    t.field("exportFirst", &MyPacks::exportFirst);
    t.field("trashPanel", &MyPacks::trashPanel);
    t.field("trashEmpty", &MyPacks::trashEmpty);
    t.field("trashRows", &MyPacks::trashRows);
    t.op("Open", &MyPacks::Open);
    t.op("OpenFromSetup", &MyPacks::OpenFromSetup);
    t.routine("openOnStart", &MyPacks::openOnStart);
    // The request to open is static because it has to outlive the component that made it:
    // OpenFromSetup sets it just before another scene is loaded, and the instance there reads it
    // in onSceneStart.
    t.classField("opening", &opening);
    t.reset([] { opening = false; });
    t.op("Back", &MyPacks::Back);
    t.op("NextPage", &MyPacks::NextPage);
    t.op("PreviousPage", &MyPacks::PreviousPage);
    t.op("Remove", &MyPacks::Remove);
    t.op("Export", &MyPacks::Export);
    t.op("Update", &MyPacks::Update);
    t.op("ConfirmRemove", &MyPacks::ConfirmRemove);
    t.op("ExportWorlds", &MyPacks::ExportWorlds);
    t.op("CancelRemove", &MyPacks::CancelRemove);
    t.op("UndoRemove", &MyPacks::UndoRemove);
    t.op("OpenTrash", &MyPacks::OpenTrash);
    t.op("CloseTrash", &MyPacks::CloseTrash);
    t.op("Restore", &MyPacks::Restore);
}

void MyPacks::onSceneStart() {
    // An instance without a panel or a home leaves the request standing. The flag is cleared
    // before the routine starts, so a later scene start does not open the screen again, and the
    // check on home is what lets openOnStart use that pointer unchecked.
    if (opening && panel && home) {
        opening = false;
        startRoutine("openOnStart", openOnStart());
    }
    // Hidden lists are skipped here, since Open and OpenTrash draw theirs when they show them.
    app().gameContents().watch(alive(), [this] {
        if (panel && panel->activeSelf()) render();
        if (trashPanel && trashPanel->activeSelf()) renderTrash();
    });
}

void MyPacks::onFrame() {
    // Back on this screen goes home, as it does from the app's other screens (a dialog over it takes
    // the key first).
    if (panel && panel->activeSelf() && app().input().keyDown(Key::Back)) Back();
}

void MyPacks::Open() {
    setShown(home, false);
    setShown(catalogue, false);
    setShown(notice, false);
    m_page = 0;
    // Shown before the refresh and the render, because the watch callback ignores a panel that is
    // not active.
    setShown(panel, true);
    // At once: the lines fill in when the platform has read the folder.
    app().gameContents().refresh();
    render();
}

void MyPacks::OpenFromSetup() {
    // A negative scene means that none was set, so nothing is requested or loaded.
    if (scene < 0) return;
    opening = true;
    app().loadScene(scene);
}

// Once the start sequence has shown the home screen, this screen takes its place.
Routine MyPacks::openOnStart() {
    SceneObject* shown = home;
    co_await WaitUntil{[shown] { return shown->activeInHierarchy(); }};
    Open();
}

// Closes the dialogs along with the screen, so neither is still open at the next visit. A pending
// m_asking is kept, but Remove overwrites it before the question is shown again.
void MyPacks::Back() {
    setShown(confirm, false);
    setShown(trashPanel, false);
    setShown(panel, false);
    setShown(home, true);
}

int MyPacks::pages() const {
    const int n = static_cast<int>(app().gameContents().inventory().items.size());
    // At least one row is assumed, which avoids a division by zero when the scene sets none. The
    // division rounds up: 11 items on 5 rows give (11 + 4) / 5 = 3 pages. An empty list still
    // counts as one page, so the label reads 1 of 1.
    const int per = std::max<int>(1, static_cast<int>(rows.size()));
    return std::max(1, (n + per - 1) / per);
}

void MyPacks::NextPage() {
    if (m_page + 1 < pages()) {
        ++m_page;
        render();
    }
}

void MyPacks::PreviousPage() {
    if (m_page > 0) {
        --m_page;
        render();
    }
}

// Maps a row on the current page to its item, or null when the row is out of range or past the end
// of the list. With 5 rows, row 0 of m_page 2 is item 10. The pointer leads into the inventory's
// own list, so callers copy what they need before any work that outlasts the call.
const packs::GameItem* MyPacks::itemAt(int row) const {
    const auto& items = app().gameContents().inventory().items;
    const long index = static_cast<long>(m_page) * static_cast<long>(rows.size()) + row;
    if (row < 0 || row >= static_cast<int>(rows.size()) || index >= static_cast<long>(items.size())) return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

// Redraws the whole screen from the inventory and can run at any time, including while the folder
// is still being read. Rows are reused from page to page, so each part is set again for its new
// item, empty values included.
void MyPacks::render() {
    GameContents& contents = app().gameContents();
    const auto& items = contents.inventory().items;
    std::size_t worlds = 0;
    for (const auto& i : items) worlds += i.kind == packs::ItemKind::World;
    if (status) {
        // The order counts: an unread folder also has an empty list, so "none" may only be said
        // once reading is ruled out. Worlds are counted apart: 12 items with 3 worlds give 9 packs
        // and 3 worlds.
        if (!contents.available())
            status->setText(texts::get("mypacks.unavailable"));
        else if (contents.stage() == GameContents::Stage::Reading || contents.stage() == GameContents::Stage::Unread)
            status->setText(texts::get("mypacks.reading"));
        else if (items.empty())
            status->setText(texts::get("mypacks.none"));
        else
            status->setText(
                texts::format("mypacks.count", {std::to_string(items.size() - worlds), std::to_string(worlds)}));
    }
    // The list may have shrunk since the last draw: with 5 rows and 11 items the third page holds
    // one, and once that is gone m_page drops from 2 to 1. This has to precede the loop, because
    // itemAt reads m_page.
    m_page = std::min(m_page, pages() - 1);
    const bool measured = contents.stage() == GameContents::Stage::Measured;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        SceneObject* row = rows[static_cast<std::size_t>(r)];
        const packs::GameItem* item = itemAt(r);
        setShown(row, item != nullptr);
        if (!item) continue;
        const bool world = item->kind == packs::ItemKind::World;
        const std::string name = shownName(nameInDisplayLanguage(*item));
        setLabel(row, "Name", name);
        // For a world the line carries its minimum version in place of a version of its own.
        std::string version = item->version.empty() ? texts::get("mypacks.noversion") : item->version;
        if (world) version = item->minimumVersion.empty() ? texts::get("mypacks.noversion") : item->minimumVersion;
        const std::string size =
            item->measured ? texts::isolateLeftToRight(sizeText(item->size)) : texts::get("mypacks.measuring");
        setLabel(row, "Details",
                 texts::format(world ? "mypacks.details.world" : "mypacks.details",
                               {texts::get(kindKey(item->kind)), texts::isolateLeftToRight(version), size}) +
                     "  " + texts::isolateLeftToRight(shownName(item->folder)));
        // Gathers the remarks that apply, in a fixed order, and joins them with a dot afterwards,
        // so no separator is left over when some or all are absent.
        std::vector<std::string> notes;
        if (!item->usedBy.empty()) notes.push_back(texts::format("mypacks.usedby", {joinNames(item->usedBy)}));
        if (!item->duplicateOf.empty())
            notes.push_back(texts::format(item->extra ? "mypacks.extra" : "mypacks.used",
                                          {texts::isolateLeftToRight(shownName(item->duplicateOf))}));
        // Packs that are missing are listed by the first eight characters of their uuid and an
        // ellipsis, separated by commas.
        if (!item->missing.empty()) {
            std::string needs;
            for (const auto& m : item->missing)
                needs += (needs.empty() ? "" : ", ") + texts::isolateLeftToRight(m.uuid.substr(0, 8) + "…");
            notes.push_back(texts::format("mypacks.needs", {needs}));
        }
        // Zero or less counts as no known date; without this test such a world would show a day
        // around 1970.
        if (world && item->lastPlayed > 0)
            notes.push_back(
                texts::format("mypacks.lastplayed", {texts::isolateLeftToRight(dateText(item->lastPlayed))}));
        if (!item->update.empty())
            notes.push_back(texts::format("mypacks.update", {texts::isolateLeftToRight(item->update)}));
        if (!item->problem.empty()) notes.push_back(texts::get("mypacks.problem"));
        std::string note;
        for (const auto& n : notes) note += (note.empty() ? "" : " · ") + n;
        setLabel(row, "Note", note);
        if (SceneObject* icon = child(row, "Icon"); icon && icon->image()) {
            // Until everything is measured the file is cleared, not left alone, or the row would
            // keep the icon of the item it showed before.
            icon->image()->file = measured ? item->icon : std::string();
            // Without an icon of its own: the world picture the game shows, or a plain tile.
            icon->image()->picture = world ? kDefaultWorldPicture : "";
            // White leaves a picture's own colours as they are; the blue-grey is for a pack
            // without an icon file, where it colours the plain tile.
            icon->image()->setColor(world || !icon->image()->file.empty() ? Color{1, 1, 1, 1}
                                                                          : Color{0.78f, 0.84f, 0.9f, 1});
            icon->image()->description =
                texts::format("mypacks.icon", {withoutMarkup(name)});  // plain text, not a label's
        }
        // Only worlds can be exported, and Update needs a newer version to offer. Both are set on
        // each draw because the row may have held another kind of item.
        setShown(child(row, "Export"), world);
        setShown(child(row, "Update"), !item->update.empty());
        // The item's name goes into the button's name, since otherwise the buttons of all the rows
        // would be called the same.
        if (SceneObject* remove = child(row, "Remove"); remove && remove->button())
            remove->button()->name = texts::format("mypacks.remove.named", {name});
        if (SceneObject* exp = child(row, "Export"); exp && exp->button())
            exp->button()->name = texts::format("mypacks.export.named", {name});
        if (SceneObject* up = child(row, "Update"); up && up->button())
            up->button()->name = texts::format("mypacks.update.named", {name});
    }
    if (page) page->setText(texts::format("mypacks.page", {std::to_string(m_page + 1), std::to_string(pages())}));
    setShown(previous, m_page > 0);
    setShown(next, m_page + 1 < pages());
}

// Replaces whatever the bar said before, including its Undo button: a later notice without undo
// hides the button but leaves m_undoId set.
void MyPacks::say(const std::string& text, bool withUndo) {
    if (noticeText) noticeText->setText(text);
    setShown(undo, withUndo);
    setShown(notice, true);
}

// Only opens the question; nothing is removed here. Presses are ignored while an earlier removal
// is still running, and a running game is reported instead of asking.
void MyPacks::Remove(int row) {
    const packs::GameItem* item = itemAt(row);
    if (!item || m_busy) return;
    if (app().gameContents().gameRunning()) {
        say(texts::get("mypacks.running"), false);
        return;
    }
    // The folder, not the row, identifies the pack from here on, because a redraw while the
    // question is open may put another item on that row.
    m_asking = item->folder;
    m_askingWorlds = item->usedByFolders;
    const std::string name = shownName(item->name);
    if (confirmTitle) confirmTitle->setText(texts::format("mypacks.confirm.title", {name}));
    std::string text = texts::get("mypacks.confirm.text");
    if (!item->usedBy.empty()) text += "\n\n" + texts::format("mypacks.confirm.worlds", {joinNames(item->usedBy)});
    if (confirmText) confirmText->setText(text);
    setShown(exportFirst, !item->usedBy.empty());
    setShown(confirm, true);
}

void MyPacks::CancelRemove() {
    m_asking.clear();
    setShown(confirm, false);
}

// Carries out the removal that Remove asked about, and does nothing when no question is pending.
void MyPacks::ConfirmRemove() {
    if (m_asking.empty()) return;
    const std::string folder = m_asking;
    // Looked up afresh, since the inventory may have changed while the question was open; if the
    // item is gone from it, the folder stands in for the name.
    std::string name = folder;
    for (const auto& i : app().gameContents().inventory().items)
        if (i.folder == folder) name = shownName(i.name);
    // Cleared before the removal starts, so a second press finds nothing to confirm.
    m_asking.clear();
    setShown(confirm, false);
    // Set before the call and reset first thing in the callback, whatever the outcome, or Remove
    // would stay blocked.
    m_busy = true;
    // The user was told which worlds use it and chose to remove it anyway.
    app().gameContents().remove(folder, true, [this, name](packs::Change c) {
        m_busy = false;
        switch (c.status) {
            case packs::Change::Status::Done:
                // Only a successful removal gives Undo something to put back; a later one replaces
                // the id, so Undo covers just the latest.
                m_undoId = c.entry.id;
                say(texts::format("mypacks.removed", {name}), true);
                break;
            case packs::Change::Status::GameRunning:
                say(texts::get("mypacks.running"), false);
                break;
            default:
                say(texts::format("mypacks.failed", {name}), false);
                break;
        }
    });
}

// Requests an export for each world in m_askingWorlds; both the question's button and a world's
// own Export end up here. The exports report to the same notice bar, where the latest message
// replaces the one before.
void MyPacks::ExportWorlds() {
    const std::vector<std::string> worlds = m_askingWorlds;
    setShown(confirm, false);
    for (const auto& w : worlds) {
        std::string name = w;
        for (const auto& i : app().gameContents().inventory().items)
            if (i.folder == w) name = shownName(i.name);
        app().gameContents().exportWorld(
            w,
            [this, name](std::uint64_t done, std::uint64_t total) {
                // Whole percent, rounded down: 3 of 8 gives 37. A total of zero is shown as 100,
                // which also avoids dividing by zero.
                say(texts::format("mypacks.exporting", {name, std::to_string(total ? done * 100 / total : 100)}),
                    false);
            },
            [this, name](std::string file, std::string why) {
                // A non-empty file name means success; otherwise the second text gives the reason.
                if (!file.empty())
                    say(texts::format("mypacks.exported", {name, texts::isolateLeftToRight(shownName(file))}), false);
                else
                    say(texts::format("mypacks.exportfailed", {name, shownName(why)}), false);
            });
    }
    // Exporting ends the question without removing anything: the user has to press Remove again,
    // and is then asked anew.
    m_asking.clear();
}

// Exports one world by making it the whole list that ExportWorlds works through. The kind is
// checked here too, not just by hiding the button on packs.
void MyPacks::Export(int row) {
    const packs::GameItem* item = itemAt(row);
    if (!item || item->kind != packs::ItemKind::World) return;
    m_askingWorlds = {item->folder};
    ExportWorlds();
}

void MyPacks::Update(int row) {
    const packs::GameItem* item = itemAt(row);
    if (!item) return;
    // The page of the add-on whose file carries the newer version, as the catalogue opens it.
    SceneObject* page = catalogue;
    const std::string& file = item->updateFile;
    if (file == Script::FileName1 || file == Script::FileName2 || file == Script::FileName3) {
        // The add-on's page is shared by three add-ons, so the selection is set before the page is
        // shown. Without an entry page the catalogue opens, with the selection made all the same.
        SelectMod::MOD = file == Script::FileName1 ? 1 : file == Script::FileName2 ? 2 : 3;
        page = entry ? entry : catalogue;
    } else if (file == Script::BonusName && bonus) {
        page = bonus;
    }
    setShown(panel, false);
    setShown(page, true);
}

// Takes the id out of m_undoId before restoring, so pressing Undo twice cannot ask for the same
// entry twice.
void MyPacks::UndoRemove() {
    if (m_undoId.empty()) return;
    const std::string id = m_undoId;
    m_undoId.clear();
    setShown(undo, false);
    app().gameContents().restore(id, [this](packs::Change c) {
        say(c.status == packs::Change::Status::Done ? texts::format("mypacks.restored", {shownName(c.entry.name)})
                                                    : texts::format("mypacks.restorefailed", {shownName(c.entry.name)}),
            false);
    });
}

void MyPacks::OpenTrash() {
    setShown(trashPanel, true);
    renderTrash();
}

void MyPacks::CloseTrash() {
    setShown(trashPanel, false);
}

// Takes a fresh copy of the trash and draws from it. Restore looks its row up in the same copy, so
// a press means the entry drawn on that line even if the trash has changed since.
void MyPacks::renderTrash() {
    m_trash = app().gameContents().trash();
    setShown(trashEmpty ? trashEmpty->object() : nullptr, m_trash.empty());
    for (std::size_t r = 0; r < trashRows.size(); ++r) {
        SceneObject* row = trashRows[r];
        setShown(row, r < m_trash.size());
        if (r >= m_trash.size()) continue;
        const packs::TrashEntry& e = m_trash[r];
        setLabel(row, "Name",
                 texts::format("mypacks.trash.line", {shownName(e.name), texts::get(kindKey(e.kind)),
                                                      texts::isolateLeftToRight(shownName(e.folder))}));
        if (SceneObject* b = child(row, "Restore"); b && b->button())
            b->button()->name = texts::format("mypacks.restore.named", {shownName(e.name)});
    }
}

void MyPacks::Restore(int row) {
    if (row < 0 || row >= static_cast<int>(m_trash.size())) return;
    // A copy, not a reference: renderTrash replaces m_trash, and the callback still needs the name
    // and folder afterwards.
    const packs::TrashEntry e = m_trash[static_cast<std::size_t>(row)];
    app().gameContents().restore(e.id, [this, e](packs::Change c) {
        // Taken has a message of its own that also names the folder; the remaining failures share
        // a general one.
        if (c.status == packs::Change::Status::Done)
            say(texts::format("mypacks.restored", {shownName(e.name)}), false);
        else if (c.status == packs::Change::Status::Taken)
            say(texts::format("mypacks.taken", {shownName(e.name), texts::isolateLeftToRight(shownName(e.folder))}),
                false);
        else
            say(texts::format("mypacks.restorefailed", {shownName(e.name)}), false);
        // Redrawn after a failure as well, so the list matches the trash whatever happened.
        renderTrash();
    });
}

REGISTER_COMPONENT(MyPacks)

#pragma once
// Folders staged into a game folder as one transaction: they all take their places, each replacing
// the folder it replaces, or the game folder is left as it was, whatever fails and wherever the
// process dies. The importer stages packs into their kind folders with it; anything else that puts
// a folder into the game folder ("minecraftWorlds/<name>") can stage through it the same way.
//
//   packs::Refusal why;
//   packs::GameFolderLock lock(root, why);       // root: the game folder, resolved (fs::canonical)
//   if (why) return why;
//   packs::recoverGameFolder(root);              // what a killed transaction left: finished or undone
//   packs::Transaction tx(root);
//   const auto dir = tx.stage("behavior_packs", "Mobs", "behavior_packs/Mobs");  // fill dir
//   tx.commit();                                 // throws packs::Refusal, with everything undone
//
// On disk, for a transaction tagged T, all hidden so that the game never reads them:
//   <parent>/.import-T/<name>     a staged folder, moved to <parent>/<name> on commit
//   <parent>/.import-T/.<name>    its marker, sealed: <name> belongs to T (it stays when <name> moves)
//   <parent>/.replaced-T/<name>   a folder moved aside for a replacement (its backup)
//   .import-journal-T.json        the plan, sealed, written and synced before the first move
//   .import-journal-T.done        every move made, sealed: from here on the transaction is finished
// Seals are keyed digests under the game folder's key, kept in its lock file (readable by the user
// only), so recovery acts only on what this app wrote for this folder: anything else is set aside.
// Undoing works from the moves the transaction recorded, never from a listing of a folder.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../platform/pack_outcome.h"

namespace packs {

// The steps of a transaction that change the disk, each of which a test can make fail.
enum class Step { MakeFolder, WriteFile, Sync, Rename };
const char* stepName(Step step);
// The fault a failing step is worded by.
Fault stepFault(Step step);

// Asked before each step with the path it is about (relative to the game folder); 0 lets the step
// run, an errno makes it fail with that error as if the system had said it. Empty in the app.
using StepHook = std::function<int(Step step, const std::string& path)>;

// The game folder's lock (".brevox-import.lock"): one transaction at a time. Waits while another
// process or thread holds it. When it cannot be had (the lock is a folder or a link, the file system
// has no locks, it is another user's), `refusal` says so (Why::LockUnusable) and the folder must not
// be changed. Taking it makes the game folder's key when there is none.
class GameFolderLock {
public:
    GameFolderLock(const std::filesystem::path& root, Refusal& refusal);
    ~GameFolderLock();
    GameFolderLock(const GameFolderLock&) = delete;
    GameFolderLock& operator=(const GameFolderLock&) = delete;

private:
    int m_fd = -1;
};

// Finishes or undoes what killed transactions left in the game folder, whose lock the caller holds,
// and removes their staged folders. A backup is never removed unless its transaction had finished;
// one that cannot be put back is kept, with the journal. A journal or finish mark this app did not
// seal for this folder (planted, an earlier release's, one naming a path that leads outside) is set
// aside and nothing it names is touched. Returns what it did, as lines for a log.
std::vector<std::string> recoverGameFolder(const std::filesystem::path& root, const StepHook& hook = {});

// One move of a transaction: <parent>/.import-T/<name> into <parent>/<name>, and what it replaces,
// <oldParent>/<oldName>, into <oldParent>/.replaced-T/<oldName> (empty for none).
struct TransactionMove {
    std::string parent, name;
    std::string oldParent, oldName;
};

class Transaction {
public:
    // `root`: the game folder, resolved; the caller holds its lock for the transaction's life.
    explicit Transaction(std::filesystem::path root, StepHook hook = {});
    // Not committed: everything staged is removed.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A new, empty folder to fill that becomes <parent>/<name> on commit, replacing `replaces` (a
    // folder of the game folder's folders, "resource_packs/Old"; empty for none). `parent` is a folder
    // of the game folder ("behavior_packs", "minecraftWorlds"), made when missing; it may be a link
    // that stays inside the game folder. `name` must not be taken. Throws Refusal.
    std::filesystem::path stage(const std::string& parent, const std::string& name, const std::string& replaces = {});
    // Takes `folder` (<parent>/<name>, "behavior_packs/Old") out of the game folder on commit: moved
    // aside as a replaced folder is, put back when any step fails, gone once the transaction has
    // finished. A caller that keeps what it removes (the app's trash) copies it first. Throws Refusal.
    void remove(const std::string& folder);
    // A scratch folder of the transaction's own in the game folder, removed at its end.
    std::filesystem::path scratch();

    // Steps for filling a staged or scratch folder, each through the hook. Throw Refusal.
    void makeFolders(const std::filesystem::path& path);  // the folder and its missing parents
    int createFile(const std::filesystem::path& path);    // a new file, open for writing

    // Everything staged into place, or nothing. Throws Refusal: WriteFailed with the step that failed
    // once all is undone; UndoFailed or UndoFailedNew when undoing failed too (the journal is then
    // kept for the next recovery).
    void commit();

    const std::filesystem::path& root() const { return m_root; }
    const std::string& tag() const { return m_tag; }

private:
    using Move = TransactionMove;
    // The commit's phases, in turn; rollBack undoes what the others did when one fails.
    void writeJournal();
    void applyMoves(const std::vector<std::string>& parents);
    void markDone();
    [[noreturn]] void rollBack(const std::vector<std::string>& parents, const Refusal& why);
    // A new file holding `text`, synced when `durable`; `made` is set once the file exists.
    void writeSealed(const std::filesystem::path& path, const std::string& text, bool durable, bool* made = nullptr);
    void sync(const std::filesystem::path& p, bool wholeFileSystem) const;
    void step(Step s, const std::filesystem::path& path) const;
    std::string rel(const std::filesystem::path& p) const;
    void checkParent(const std::string& parent);
    void removeMadeParents();

    std::filesystem::path m_root;
    StepHook m_hook;
    std::string m_tag;
    std::string m_key;  // the game folder's, from its lock file: seals the journal and markers
    std::vector<Move> m_moves;
    std::vector<std::string> m_containers;   // parents holding a .import-T folder of ours
    std::vector<std::string> m_madeParents;  // parents this transaction made
    std::filesystem::path m_scratch;
    bool m_journaled = false, m_ended = false;
};

}  // namespace packs

#pragma once
// The outcome of an import in words a user can act on, in the display languages of the app: "en",
// "ru", "es", "pt", "ar" (any other code gets English). One table per language
// (outcome_text_<code>.cpp), checked complete when it is compiled, and one composer for every reader:
// the app's cards, `--install`'s terminal and the importer's log all word an outcome here.
//
// The cards ask for isolates: in a right-to-left language every part from outside is then held apart
// by bidi isolates (a name takes the direction of its first letter; versions, folders, paths, numbers
// and details always read left to right), and the app's own words (the kind, the reason) keep the
// isolates they hold. Without isolates (a terminal, the log) the words carry no bidi control at all.
// Either way any bidi control a part from outside held is dropped.
#include <cstddef>
#include <string>
#include <vector>

#include "pack_outcome.h"

namespace packs {

inline constexpr std::size_t kWhyCount = static_cast<std::size_t>(Why::Last) + 1;
inline constexpr std::size_t kFaultCount = static_cast<std::size_t>(Fault::Last) + 1;
// The system's errors, as each language words them: see systemErrorClass().
inline constexpr std::size_t kSystemErrorCount = 11;

// A row of exactly N texts. A table written one short (or one long) does not compile, rather than
// leaving an empty slot that reads as a null text when that entry is first asked for.
template <std::size_t N>
struct Exactly {
    template <class... T>
    constexpr Exactly(T... texts) : v{texts...} {
        static_assert(sizeof...(T) == N, "a words table has one text for each entry: one is missing or extra");
    }
    const char* operator[](std::size_t i) const { return v[i]; }
    const char* const* begin() const { return v; }
    const char* const* end() const { return v + N; }
    const char* v[N];
};

// One language's texts. Placeholders: {kind} {name} {version} {previous} {folder} {where} {reason}
// {uuid} {detail} {count} {size} {kept} {path} {code}; " ({detail})" is dropped when there is no
// detail. A count is worded with "{plural:FORM|FORM|...}", one form for each of the language's plural
// categories in its order (see pluralForm()), "#" in a form standing for the number.
struct Words {
    Exactly<4> kinds;                   // by PackKind
    Exactly<kWhyCount> reasons;         // by Why
    Exactly<kFaultCount> faults;        // by Fault; {path} the refusal's detail, {count} {size}
    Exactly<kSystemErrorCount> system;  // by systemErrorClass(); {code} the error number
    const char* imported;               // {kind} {name} {version} {folder}
    const char* replaced;               // {kind} {name} {previous} {version} {folder}
    const char* already;                // {kind} {name} {version}
    const char* refused;                // {name} {reason}
    const char* refusedUnnamed;         // {where} {reason}
    const char* need;                   // {uuid} {version}
    const char* needUnversioned;        // {uuid}
    const char* headImported;
    const char* headAlready;
    const char* headNeeds;
    const char* headPartly;
    const char* headRefused;
    const char* worldImported;         // {name} {folder}
    const char* worldImportedUnnamed;  // {folder}
    const char* worldRefused;          // {name} {reason}
    const char* worldRefusedUnnamed;   // {where} {reason}
    const char* worldCarries;          // {kind} {name} {version}
    const char* worldUsesInGame;       // {kind} {name} {version}
    const char* worldUsesFromFile;     // {kind} {name} {version}: a pack of the same file
    const char* worldUses;             // {kind} {uuid} {version}
    const char* worldNeedsVersion;     // {version}: the game's own version is not known
    const char* worldNeedsUpdate;      // {version}: the game is known to be older
    const char* worldLastPlayed;       // {version}
    const char* worldNoTerrain;
    const char* worldEducation;
    const char* worldsLeft;  // {count}
    const char* headWorld;
    const char* afterRestart;  // the game ran during the import: what went in shows after a restart
};

const Words& wordsEn();
const Words& wordsRu();
const Words& wordsEs();
const Words& wordsPt();
const Words& wordsAr();
const Words& wordsFor(const std::string& language);

// Which plural form of a count a language takes: en, es: one, other; pt: one (0 and 1), other; ru:
// one, few, many; ar: zero, one, two, few, many, other.
std::size_t pluralForm(const std::string& language, std::uint64_t n);
// Which of the words' system errors an errno is: 0 for one the table does not name.
std::size_t systemErrorClass(int error);

// Why a file or a pack was refused: "the pack is zipped inside a second folder: zip its contents".
std::string reasonWords(const Refusal& refusal, const std::string& language, bool isolates = false);
// A refusal's detail alone, as the reason puts it in its brackets: "BP/a.json: an entry fails its
// checksum".
std::string detailWords(const Refusal& refusal, const std::string& language, bool isolates = false);
// One sentence for a pack, its missing dependencies after it.
std::string packWords(const PackItem& pack, const std::string& language, bool isolates = false);
// "needs the pack X: install it too"
std::string needWords(const Need& need, const std::string& language, bool isolates = false);
// Sentences for a world: what became of it first, then the game version it needs and was last played
// with, the packs it carries and those it only names.
std::vector<std::string> worldWords(const WorldItem& world, const std::string& language, bool isolates = false);
// "the file holds 2 more worlds: ..."; empty for none.
std::string worldsLeftWords(std::size_t count, const std::string& language, bool isolates = false);
// A short title for the whole file.
std::string headline(const FileOutcome& outcome, const std::string& language);
// A pack's name as the game shows it in a display language: its texts/ file for the language
// (ru_RU for "ru", es_ES or es_MX for "es", pt_BR or pt_PT for "pt"), else `name` (header.name or
// its en_US text).
std::string packName(const PackItem& pack, const std::string& language);
std::string packName(const WorldPack& pack, const std::string& language);
// The same for any pack: `localNames` by the game's language code, else their en_US text, else `name`.
std::string nameIn(const std::vector<std::pair<std::string, std::string>>& localNames, const std::string& name,
                   const std::string& language);
// The kind of a pack: "behaviour pack".
std::string kindWords(PackKind kind, const std::string& language);
// The file's refusal, if any, then a sentence for each pack, then those of its world and the worlds
// left.
std::vector<std::string> outcomeLines(const FileOutcome& outcome, const std::string& language, bool isolates = false);

// "256 MiB", "1 GiB", "1.3 GiB", "200.5 MiB", or "1000 bytes" below a MiB.
std::string sizeText(std::uint64_t bytes);

}  // namespace packs

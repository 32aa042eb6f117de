#pragma once
// The outcome of an import in words a user can act on, in the display languages of the app: "en",
// "ru", "es", "pt", "ar" (any other code gets English). Each language keeps all its words in one
// file, words_<code>.cpp.
#include <cstddef>
#include <string>
#include <vector>

#include "../platform/pack_outcome.h"

namespace packs {

inline constexpr std::size_t kWhyCount = static_cast<std::size_t>(Why::InstalledUnreadable) + 1;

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
// {uuid} {detail} {count} {size} {kept}; " ({detail})" is dropped when there is no detail.
struct Words {
    Exactly<4> kinds;             // by PackKind
    Exactly<kWhyCount> reasons;   // by Why
    const char* imported;         // {kind} {name} {version} {folder}
    const char* replaced;         // {kind} {name} {previous} {version} {folder}
    const char* already;          // {kind} {name} {version}
    const char* refused;          // {name} {reason}
    const char* refusedUnnamed;   // {where} {reason}
    const char* need;             // {uuid} {version}
    const char* needUnversioned;  // {uuid}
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
    const char* worldUses;             // {kind} {uuid} {version}
    const char* worldNeedsVersion;     // {version}
    const char* worldLastPlayed;       // {version}
    const char* worldNoTerrain;
    const char* worldEducation;
    const char* worldsLeft;  // {count}
    const char* headWorld;
};

const Words& wordsEn();
const Words& wordsRu();
const Words& wordsEs();
const Words& wordsPt();
const Words& wordsAr();
const Words& wordsFor(const std::string& language);

// Why a file or a pack was refused: "the pack is zipped inside a second folder: zip its contents".
std::string reasonWords(const Refusal& refusal, const std::string& language);
// One sentence for a pack, its missing dependencies after it.
std::string packWords(const PackItem& pack, const std::string& language);
// "needs the pack X: install it too"
std::string needWords(const Need& need, const std::string& language);
// Sentences for a world: what became of it first, then the game version it needs and was last played
// with, the packs it carries and those it only names.
std::vector<std::string> worldWords(const WorldItem& world, const std::string& language);
// "the file holds 2 more worlds: ..."; empty for none.
std::string worldsLeftWords(std::size_t count, const std::string& language);
// A short title for the whole file.
std::string headline(const FileOutcome& outcome, const std::string& language);
// The kind of a pack: "behaviour pack".
std::string kindWords(PackKind kind, const std::string& language);

}  // namespace packs

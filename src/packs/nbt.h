#pragma once
// The game's binary tag format (NBT) as its worlds store it on this edition: little-endian numbers,
// strings as a 16-bit length then UTF-8. Read from outside files, so bounded: the input's size,
// how deep compounds and lists nest, and how many values there are in all; arrays are checked
// against the bytes left before anything is held for them, and their contents are not kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/pack_outcome.h"

namespace packs::nbt {

enum class Tag : std::uint8_t {
    End = 0,
    Byte,
    Short,
    Int,
    Long,
    Float,
    Double,
    ByteArray,
    String,
    List,
    Compound,
    IntArray,
    LongArray,
};

struct Value {
    Tag tag = Tag::End;
    std::int64_t number = 0;         // Byte, Short, Int, Long; the element count of an array
    double real = 0;                 // Float, Double
    std::string text;                // String
    Tag elements = Tag::End;         // List: the tag of its elements
    std::vector<Value> items;        // List
    std::vector<std::string> names;  // Compound: its fields' names, in file order
    std::vector<Value> fields;       // and their values, name by name

    // A field of a compound by its exact name, or nullptr.
    const Value* find(std::string_view name) const;
};

struct Limits {
    std::size_t maxBytes = 1u << 20;
    int maxDepth = 64;
    std::size_t maxValues = 100000;
};

enum class Error { None, TooLarge, TooDeep, TooMany, Truncated, BadTag, NotCompound };

struct Read {
    Error error = Error::None;
    std::size_t at = 0;  // where reading stopped, for the words
    std::string rootName;
    Value root;  // a compound when there is no error
};

// Reads one named compound from the start of `bytes`.
Read readLittleEndian(std::string_view bytes, const Limits& limits = {});

// What went wrong, as the code a refusal's words take (the byte is `at`).
Fault fault(const Read& r);

}  // namespace packs::nbt

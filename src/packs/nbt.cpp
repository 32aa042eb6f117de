#include "nbt.h"

#include <cstring>

namespace packs::nbt {

const Value* Value::find(std::string_view name) const {
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i)
        if (names[i] == name) return &fields[i];
    return nullptr;
}

namespace {

struct Stop {
    Error error;
};

class Reader {
public:
    Reader(std::string_view bytes, const Limits& limits) : m_in(bytes), m_limits(limits) {}

    std::size_t at() const { return m_at; }

    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(m_in[m_at++]);
    }
    std::uint64_t little(int n) {
        need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(m_in[m_at + static_cast<std::size_t>(i)]);
        m_at += static_cast<std::size_t>(n);
        return v;
    }
    std::string text() {
        const std::size_t n = little(2);
        need(n);
        std::string s(m_in.substr(m_at, n));
        m_at += n;
        return s;
    }
    Tag tag() {
        const std::uint8_t t = byte();
        if (t > static_cast<std::uint8_t>(Tag::LongArray)) {
            --m_at;
            throw Stop{Error::BadTag};
        }
        return static_cast<Tag>(t);
    }

    void payload(Tag t, Value& v, int depth) {
        if (++m_values > m_limits.maxValues) throw Stop{Error::TooMany};
        v.tag = t;
        switch (t) {
            case Tag::End:
                throw Stop{Error::BadTag};
            case Tag::Byte:
                v.number = static_cast<std::int8_t>(little(1));
                return;
            case Tag::Short:
                v.number = static_cast<std::int16_t>(little(2));
                return;
            case Tag::Int:
                v.number = static_cast<std::int32_t>(little(4));
                return;
            case Tag::Long:
                v.number = static_cast<std::int64_t>(little(8));
                return;
            case Tag::Float: {
                const auto bits = static_cast<std::uint32_t>(little(4));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                v.real = f;
                return;
            }
            case Tag::Double: {
                const std::uint64_t bits = little(8);
                std::memcpy(&v.real, &bits, sizeof v.real);
                return;
            }
            case Tag::String:
                v.text = text();
                return;
            case Tag::ByteArray:
            case Tag::IntArray:
            case Tag::LongArray: {
                const std::size_t width = t == Tag::ByteArray ? 1 : t == Tag::IntArray ? 4 : 8;
                const auto n = static_cast<std::int32_t>(little(4));
                if (n < 0) throw Stop{Error::BadTag};
                // Checked against what is left before it is skipped: a count never allocates.
                if (static_cast<std::uint64_t>(n) * width > m_in.size() - m_at) throw Stop{Error::Truncated};
                m_at += static_cast<std::size_t>(n) * width;
                v.number = n;
                return;
            }
            case Tag::List: {
                if (depth >= m_limits.maxDepth) throw Stop{Error::TooDeep};
                v.elements = tag();
                const auto n = static_cast<std::int32_t>(little(4));
                if (n < 0) throw Stop{Error::BadTag};
                if (n == 0) return;
                if (v.elements == Tag::End) throw Stop{Error::BadTag};
                // Every element takes at least one byte, so a count larger than the bytes left is a lie.
                if (static_cast<std::size_t>(n) > m_in.size() - m_at) throw Stop{Error::Truncated};
                for (std::int32_t i = 0; i < n; ++i) {
                    v.items.emplace_back();
                    payload(v.elements, v.items.back(), depth + 1);
                }
                return;
            }
            case Tag::Compound: {
                if (depth >= m_limits.maxDepth) throw Stop{Error::TooDeep};
                while (true) {
                    const Tag inner = tag();
                    if (inner == Tag::End) return;
                    std::string name = text();
                    Value child;
                    payload(inner, child, depth + 1);
                    v.names.push_back(std::move(name));
                    v.fields.push_back(std::move(child));
                }
            }
        }
        throw Stop{Error::BadTag};
    }

private:
    void need(std::size_t n) const {
        if (n > m_in.size() - m_at) throw Stop{Error::Truncated};
    }
    std::string_view m_in;
    const Limits& m_limits;
    std::size_t m_at = 0;
    std::size_t m_values = 0;
};

}  // namespace

Read readLittleEndian(std::string_view bytes, const Limits& limits) {
    Read r;
    if (bytes.size() > limits.maxBytes) {
        r.error = Error::TooLarge;
        return r;
    }
    Reader in(bytes, limits);
    try {
        const Tag t = in.tag();
        if (t != Tag::Compound) {
            r.error = Error::NotCompound;
            return r;
        }
        r.rootName = in.text();
        in.payload(t, r.root, 0);
    } catch (const Stop& s) {
        r.error = s.error;
        r.root = {};
    }
    r.at = in.at();
    return r;
}

Fault fault(const Read& r) {
    switch (r.error) {
        case Error::None:
            return Fault::None;
        case Error::TooLarge:
            return Fault::NbtTooLarge;
        case Error::TooDeep:
            return Fault::NbtTooDeep;
        case Error::TooMany:
            return Fault::NbtTooMany;
        case Error::Truncated:
            return Fault::NbtEndsEarly;
        case Error::BadTag:
            return Fault::NbtBadTag;
        case Error::NotCompound:
            return Fault::NbtNotCompound;
    }
    return Fault::None;
}

}  // namespace packs::nbt

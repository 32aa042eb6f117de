// The nine skin pictures in the read-only assets: real 64x64 PNGs, each a different character.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/Script.h"

namespace {

using Bytes8 = std::vector<std::uint8_t>;

// A small inflater (stored, fixed and dynamic Huffman blocks), so the test decodes the pictures
// without a library of its own.
class Inflater {
public:
    explicit Inflater(const Bytes8& in) : m_in(in) {}

    Bytes8 run() {
        bool last = false;
        while (!last) {
            last = bits(1);
            const unsigned type = bits(2);
            if (type == 0)
                stored();
            else if (type == 1)
                fixedBlock();
            else if (type == 2)
                dynamicBlock();
            else
                throw std::runtime_error("bad block type");
        }
        return m_out;
    }

private:
    struct Huffman {
        std::array<std::uint16_t, 16> count{};
        std::vector<std::uint16_t> symbol;
    };

    unsigned bits(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            if (m_pos >= m_in.size()) throw std::runtime_error("input ends early");
            v |= static_cast<unsigned>((m_in[m_pos] >> m_bit) & 1u) << i;
            if (++m_bit == 8) m_bit = 0, ++m_pos;
        }
        return v;
    }

    static Huffman build(const std::vector<std::uint8_t>& lengths) {
        Huffman h;
        for (auto l : lengths) ++h.count[l];
        h.count[0] = 0;
        std::array<std::uint16_t, 16> offs{};
        for (int i = 1; i < 16; ++i) offs[i] = static_cast<std::uint16_t>(offs[i - 1] + h.count[i - 1]);
        h.symbol.resize(lengths.size());
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s]) h.symbol[offs[lengths[s]]++] = static_cast<std::uint16_t>(s);
        return h;
    }

    int decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(bits(1));
            const int count = h.count[len];
            if (code - count < first) return h.symbol[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        throw std::runtime_error("bad code");
    }

    void stored() {
        if (m_bit) m_bit = 0, ++m_pos;
        if (m_pos + 4 > m_in.size()) throw std::runtime_error("stored block ends early");
        const unsigned len = m_in[m_pos] | (m_in[m_pos + 1] << 8);
        m_pos += 4;
        if (m_pos + len > m_in.size()) throw std::runtime_error("stored block ends early");
        m_out.insert(m_out.end(), m_in.begin() + static_cast<long>(m_pos),
                     m_in.begin() + static_cast<long>(m_pos + len));
        m_pos += len;
    }

    void codes(const Huffman& lit, const Huffman& dist) {
        static const int lbase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int dbase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int s = decode(lit);
            if (s < 256) {
                m_out.push_back(static_cast<std::uint8_t>(s));
            } else if (s == 256) {
                return;
            } else {
                s -= 257;
                if (s >= 29) throw std::runtime_error("bad length");
                const int len = lbase[s] + static_cast<int>(bits(lext[s]));
                const int d = decode(dist);
                if (d >= 30) throw std::runtime_error("bad distance");
                const std::size_t back = static_cast<std::size_t>(dbase[d] + static_cast<int>(bits(dext[d])));
                if (back > m_out.size()) throw std::runtime_error("distance too far");
                for (int i = 0; i < len; ++i) m_out.push_back(m_out[m_out.size() - back]);
            }
        }
    }

    void fixedBlock() {
        std::vector<std::uint8_t> l(288);
        for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        codes(build(l), build(std::vector<std::uint8_t>(30, 5)));
    }

    void dynamicBlock() {
        const unsigned nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        std::vector<std::uint8_t> cl(19);
        for (unsigned i = 0; i < ncode; ++i)
            cl[static_cast<std::size_t>(order[i])] = static_cast<std::uint8_t>(bits(3));
        const Huffman clh = build(cl);
        std::vector<std::uint8_t> lengths;
        while (lengths.size() < nlen + ndist) {
            const int s = decode(clh);
            if (s < 16) {
                lengths.push_back(static_cast<std::uint8_t>(s));
                continue;
            }
            std::uint8_t v = 0;
            unsigned rep;
            if (s == 16) {
                if (lengths.empty()) throw std::runtime_error("repeat with nothing before");
                v = lengths.back();
                rep = 3 + bits(2);
            } else {
                rep = s == 17 ? 3 + bits(3) : 11 + bits(7);
            }
            lengths.insert(lengths.end(), rep, v);
        }
        if (lengths.size() != nlen + ndist) throw std::runtime_error("too many lengths");
        codes(build({lengths.begin(), lengths.begin() + nlen}), build({lengths.begin() + nlen, lengths.end()}));
    }

    const Bytes8& m_in;
    std::size_t m_pos = 0;
    int m_bit = 0;
    Bytes8 m_out;
};

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 4>> pixels;  // RGBA, row by row
};

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Decodes an 8-bit RGBA or RGB, non-interlaced PNG; throws with the reason otherwise.
Picture decodePng(const Bytes8& f) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (f.size() < 8 || !std::equal(sig, sig + 8, f.begin())) throw std::runtime_error("no PNG signature");
    Picture pic;
    int channels = 0;
    Bytes8 idat;
    bool ended = false;
    for (std::size_t pos = 8; !ended;) {
        if (pos + 12 > f.size()) throw std::runtime_error("chunk runs past the end");
        const std::uint32_t len = be32(&f[pos]);
        if (pos + 12 + len > f.size()) throw std::runtime_error("chunk runs past the end");
        const std::string type(f.begin() + static_cast<long>(pos + 4), f.begin() + static_cast<long>(pos + 8));
        const std::uint8_t* body = &f[pos + 8];
        if (crc32(&f[pos + 4], len + 4) != be32(body + len)) throw std::runtime_error(type + " CRC is wrong");
        if (type == "IHDR") {
            pic.width = be32(body);
            pic.height = be32(body + 4);
            if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[12] != 0)
                throw std::runtime_error("not 8-bit RGB(A) without interlace");
            channels = body[9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            idat.insert(idat.end(), body, body + len);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    if (!channels || idat.size() < 6) throw std::runtime_error("IHDR or IDAT missing");
    if ((idat[0] & 0x0F) != 8 || ((idat[0] << 8) | idat[1]) % 31 != 0) throw std::runtime_error("bad zlib header");
    const Bytes8 deflated(idat.begin() + 2, idat.end() - 4);
    const Bytes8 raw = Inflater(deflated).run();
    std::uint32_t a = 1, b = 0;
    for (auto c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    if (((b << 16) | a) != be32(&idat[idat.size() - 4])) throw std::runtime_error("Adler-32 is wrong");
    const std::size_t stride = pic.width * static_cast<std::size_t>(channels);
    if (raw.size() != pic.height * (stride + 1)) throw std::runtime_error("wrong amount of image data");
    Bytes8 prev(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < pic.height; ++y) {
        const std::uint8_t* line = &raw[y * (stride + 1)];
        for (std::size_t x = 0; x < stride; ++x) {
            const int left = x >= static_cast<std::size_t>(channels) ? row[x - static_cast<std::size_t>(channels)] : 0;
            const int up = prev[x];
            const int ul = x >= static_cast<std::size_t>(channels) ? prev[x - static_cast<std::size_t>(channels)] : 0;
            int pred = 0;
            switch (line[0]) {
                case 0:
                    pred = 0;
                    break;
                case 1:
                    pred = left;
                    break;
                case 2:
                    pred = up;
                    break;
                case 3:
                    pred = (left + up) / 2;
                    break;
                case 4:
                    pred = paeth(left, up, ul);
                    break;
                default:
                    throw std::runtime_error("bad filter type");
            }
            row[x] = static_cast<std::uint8_t>(line[1 + x] + pred);
        }
        for (std::uint32_t x = 0; x < pic.width; ++x) {
            const std::uint8_t* p = &row[x * static_cast<std::uint32_t>(channels)];
            pic.pixels.push_back({p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t{255}});
        }
        prev = row;
    }
    return pic;
}

Bytes8 readAsset(const std::string& name) {
    std::ifstream in(std::string(BREVOX_ASSETS_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error(name + " is not in the assets");
    return Bytes8(std::istreambuf_iterator<char>(in), {});
}

// Opaque pixels of the front of the head (8..15, 8..15) and of the body (20..27, 20..31): where a
// skin is seen in the game, so there must be something there.
int opaqueIn(const Picture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += p.pixels[static_cast<std::size_t>(y * 64 + x)][3] == 255;
    return n;
}

TEST(SkinPictures, TheNineShippedPicturesAreDistinct64By64SkinsUnderTheirConfiguredNames) {
    const std::string* names[] = {&Script::Skin1, &Script::Skin2, &Script::Skin3, &Script::Skin4, &Script::Skin5,
                                  &Script::Skin6, &Script::Skin7, &Script::Skin8, &Script::Skin9};
    std::vector<Picture> pictures;
    for (const std::string* name : names) {
        SCOPED_TRACE(*name);
        Picture p;
        ASSERT_NO_THROW(p = decodePng(readAsset(*name)));
        EXPECT_EQ(p.width, 64u);
        EXPECT_EQ(p.height, 64u);
        EXPECT_EQ(opaqueIn(p, 8, 8, 8, 8), 64) << "head front";
        EXPECT_EQ(opaqueIn(p, 20, 20, 8, 12), 96) << "body front";
        EXPECT_EQ(opaqueIn(p, 56, 16, 8, 16), 0) << "the unused corner stays clear";
        pictures.push_back(std::move(p));
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            // Distinct characters, not merely a pixel apart.
            std::size_t differing = 0;
            for (std::size_t k = 0; k < pictures[i].pixels.size(); ++k)
                differing += pictures[i].pixels[k] != pictures[j].pixels[k];
            EXPECT_GT(differing, 500u) << *names[i] << " and " << *names[j];
        }
}

TEST(SkinPictures, TheDecoderRefusesADamagedPicture) {
    Bytes8 f = readAsset(Script::Skin1);
    f[20] ^= 0x01;  // inside IHDR: its CRC no longer matches
    EXPECT_THROW(decodePng(f), std::runtime_error);
    Bytes8 g = readAsset(Script::Skin1);
    g.resize(g.size() / 2);
    EXPECT_THROW(decodePng(g), std::runtime_error);
}

}  // namespace

#pragma once
// Reading a PNG picture straight through libpng. The toolkit's own image reader loads every image
// format plugin of the system on its first picture, which costs the first frame more than decoding
// the picture does; the app's pictures are all PNG.
#include <QImage>
#include <string>

namespace host::render {

#include <cstdint>

// The picture in premultiplied ARGB, or a null image when the file is not a PNG that can be read
// or would take more than `maxDecodedBytes` decoded (read from its header, before decoding). The
// app's own pictures may take 256 MiB; a picture from outside is read with a lower bound.
QImage readPngFile(const std::string& path, std::uint64_t maxDecodedBytes = 256u << 20);

}  // namespace host::render

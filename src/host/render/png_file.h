#pragma once
// Reading a PNG picture straight through libpng. The toolkit's own image reader loads every image
// format plugin of the system on its first picture, which costs the first frame more than decoding
// the picture does; the app's pictures are all PNG.
#include <QImage>
#include <string>

namespace host::render {

// The picture in premultiplied ARGB, or a null image when the file is not a PNG that can be read
// (or would take more than 256 MiB decoded).
QImage readPngFile(const std::string& path);

}  // namespace host::render

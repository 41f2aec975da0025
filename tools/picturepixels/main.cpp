// duplora_picturepixels: writes the C++ source that holds pictures as ready
// pixels (see platform/qt/picture_pixels.h), decoded as the program decodes
// them: JPEG with its own decoder (platform/qt/jpeg.cpp), BMP with Qt's own
// BMP reader, icons with its own icon reader (platform/qt/icon_picture.cpp),
// then put in the 32-bit form the program keeps. So the words are exactly what
// the program would decode at start.
//   duplora_picturepixels OUT.cpp NAME=FILE...
#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"
#include "tools/pixel_words.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Turns each NAME=FILE argument into one pixel array and one table row, and writes them all as C++
// source to the path in the first argument. The ending of NAME, not of FILE, picks the decoder.
// Arrays gather in out and rows in list, and the output is opened only after the last picture has
// decoded, so a bad input ends the run with exit code 1 and leaves an earlier output file
// untouched.
int Fail(const std::string& what) {
    std::fprintf(stderr, "duplora_picturepixels: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Fail("usage: duplora_picturepixels OUT.cpp NAME=FILE...");
    }
    std::string out =
        "// Made by duplora_picturepixels from the JPEG assets at build time; not to be "
        "edited.\n#include \"platform/qt/picture_pixels.h\"\n\nnamespace duplora {\n\nnamespace {\n";
    std::string list;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first equals sign splits the argument, so FILE may contain more of them but NAME may
        // not. An empty NAME is refused here; an empty FILE gets through and fails at the open.
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            return Fail("not NAME=FILE: " + arg);
        }
        const std::string name = arg.substr(0, eq);
        const std::string path = arg.substr(eq + 1);
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            return Fail("cannot open " + path);
        }
        const QByteArray bytes = file.readAll();
        QImage image;
        // The match is case-sensitive and needs at least one character before the ending: a.jpg
        // passes, while .jpg and a.JPG drop through to the BMP branch.
        const bool jpegFile = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
        if (jpegFile) {
            const duplora::JpegImage jpeg = duplora::DecodeJpegInto(
                reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size()), image);
            if (jpeg.status != duplora::JpegStatus::Ok || image.isNull()) {
                return Fail("cannot decode " + path + ": " + jpeg.message);
            }
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ico") == 0) {
            image = duplora::DecodeIcon(bytes);
            if (image.isNull()) {
                return Fail("cannot decode " + path);
            }
            image = image.convertToFormat(image.hasAlphaChannel()
                                              ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);
        } else {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "BMP");
            // With detection off, the reader keeps to the BMP format named above instead of
            // choosing one from the content.
            reader.setAutoDetectImageFormat(false);
            image = reader.read();
            if (image.isNull()) {
                return Fail("cannot decode " + path);
            }
            image = image.convertToFormat(image.hasAlphaChannel()
                                              ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);
        }
        // This matters most for the JPEG branch, which fills image without the conversion the
        // other two end with.
        if (image.format() != QImage::Format_RGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied) {
            return Fail("not a 32-bit picture: " + path);
        }
        // Arrays are numbered by argument position, so argv[2] becomes kPicture0. NAME goes only
        // into a string, so it need not be a valid identifier.
        const std::string array = "kPicture" + std::to_string(i - 2);
        out += duplora::tools::PixelWords(array, image);
        list += "    {\"" + name + "\", " + std::to_string(image.width()) + ", " +
                std::to_string(image.height()) + ", " +
                (image.format() == QImage::Format_RGB32 ? "false" : "true") + ", " + array +
                "},\n";
    }
    // The count can be argc - 2 because each argument either adds one row or ends the run.
    out += "\n} // namespace\n\nconst PicturePixels kPicturePixels[] = {\n" + list +
           "};\nconst int kPicturePixelCount = " + std::to_string(argc - 2) +
           ";\n\n} // namespace duplora\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    // A short write counts as a failure too, hence the comparison with the full size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(out.data(), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size())) {
        return Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}

// duplora_picturepixels: writes the C++ source that holds pictures as ready
// pixels (see platform/qt/picture_pixels.h), decoded as the program decodes
// them: JPEG with its own decoder (platform/qt/jpeg.cpp), BMP with Qt's own
// BMP reader, icons with its own icon reader (platform/qt/icon_picture.cpp),
// then put in the 32-bit form the program keeps. So the words are exactly what
// the program would decode at start.
//   duplora_picturepixels [--indexed] [--table NAME] OUT.cpp NAME=FILE...
// --indexed: a picture is written as its distinct words once each and, for
// each pixel, the byte (256 words or fewer) or the two bytes that pick its
// word, or for each run of pixels alike the index and the run's length, where
// that is smaller than a word per pixel.
// --table NAME: the list is NAME and its length NAMECount (a second list beside
// the program's kPicturePixels and kPicturePixelCount).
#include "platform/jpeg.h"
#include "platform/qt/qt_impl.h"
#include "tools/pixel_words.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

template <typename T>
void Array(std::string& out, const char* type, const std::string& name, const std::vector<T>& values) {
    out += "\nalignas(16) constexpr " + std::string(type) + " " + name + "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i % 16 == 0 ? "\n    " : " ") + std::to_string(values[i]) + ",";
    }
    out += "\n};\n";
}

// The picture as its distinct words and, for each pixel, the index of its
// word (one byte or two), or for each run of pixels alike its word's index
// and the run's length; false where neither is smaller than a word a pixel.
// form: the entry's fields from its words on.
bool Indexed(const std::string& array, const QImage& image, std::string& out, std::string& form) {
    std::map<std::uint32_t, int> index;
    std::vector<std::uint32_t> words;
    std::vector<int> picks;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto [at, added] = index.emplace(line[x], static_cast<int>(words.size()));
            if (added) {
                words.push_back(line[x]);
            }
            picks.push_back(at->second);
        }
    }
    const bool wide = words.size() > 256;
    std::vector<int> runPicks, runs;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (!runs.empty() && runPicks.back() == picks[i] && runs.back() < 255) {
            ++runs.back();
        } else {
            runPicks.push_back(picks[i]);
            runs.push_back(1);
        }
    }
    const std::size_t pick = wide ? 2 : 1;
    const std::size_t each = picks.size() * pick, byRuns = runs.size() * (pick + 1);
    if (words.size() > 65536 || words.size() * 4 + std::min(each, byRuns) >= picks.size() * 4) {
        return false;
    }
    out += "\nalignas(16) constexpr std::uint32_t " + array + "Words[] = {";
    char word[16];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(words[i]));
        out += (i % 6 == 0 ? "\n    " : " ") + std::string(word);
    }
    out += "\n};\n";
    const char* type = wide ? "std::uint16_t" : "std::uint8_t";
    const bool byRun = byRuns < each;
    Array(out, type, array + "Picks", byRun ? runPicks : picks);
    form = array + "Words, " + (wide ? "nullptr, " : "") + array + "Picks";
    if (byRun) {
        Array(out, "std::uint8_t", array + "Runs", runs);
        form += std::string(wide ? "" : ", nullptr") + ", " + array + "Runs, " +
                std::to_string(runs.size());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool indexed = false;
    std::string table = "kPicturePixels", count = "kPicturePixelCount";
    while (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0) {
        const std::string option = argv[1];
        if (option == "--indexed") {
            indexed = true;
        } else if (option == "--table" && argc > 2) {
            table = argv[2];
            count = table + "Count";
            --argc;
            ++argv;
        } else {
            return Fail("unknown option " + option);
        }
        --argc;
        ++argv;
    }
    if (argc < 3) {
        return Fail("usage: duplora_picturepixels [--indexed] [--table NAME] OUT.cpp NAME=FILE...");
    }
    std::string out =
        "// Made by duplora_picturepixels from the JPEG assets at build time; not to be "
        "edited.\n#include \"platform/qt/picture_pixels.h\"\n\nnamespace duplora {\n\nnamespace {\n";
    std::string list;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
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
            reader.setAutoDetectImageFormat(false);
            image = reader.read();
            if (image.isNull()) {
                return Fail("cannot decode " + path);
            }
            image = image.convertToFormat(image.hasAlphaChannel()
                                              ? QImage::Format_ARGB32_Premultiplied
                                              : QImage::Format_RGB32);
        }
        if (image.format() != QImage::Format_RGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied) {
            return Fail("not a 32-bit picture: " + path);
        }
        const std::string array = "kPicture" + std::to_string(i - 2);
        std::string form = array, indexedForm;
        if (indexed && Indexed(array, image, out, indexedForm)) {
            form = "nullptr, " + indexedForm;
        } else {
            out += duplora::tools::PixelWords(array, image);
        }
        list += "    {\"" + name + "\", " + std::to_string(image.width()) + ", " +
                std::to_string(image.height()) + ", " +
                (image.format() == QImage::Format_RGB32 ? "false" : "true") + ", " + form +
                "},\n";
    }
    out += "\n} // namespace\n\nextern const PicturePixels " + table + "[];\nextern const int " +
           count + ";\nconst PicturePixels " + table + "[] = {\n" + list + "};\nconst int " +
           count + " = " + std::to_string(argc - 2) + ";\n\n} // namespace duplora\n";
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(out.data(), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size())) {
        return Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}

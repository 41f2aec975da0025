// duplora_iconpixels: writes the C++ source that holds icon pictures as ready
// pixels (see platform/qt/icon_pixels.h).
//   duplora_iconpixels OUT.cpp --icon NAME FILE... [--icon NAME FILE...]
// Each FILE is a PNG or an ICO file read with Qt's own readers. Every image of an
// ICO file is taken; where several have one size, the one with the most bits per
// pixel wins, the first among equals, and so does the first file that brings a
// size. A file named "name@2x.png" is double-size art: two device pixels a pixel,
// as Qt's reader says. The output depends on the files alone.
#include "tools/pixel_words.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Icon {
    std::string name;
    std::vector<std::string> files;
};

using Size = std::tuple<int, int, int>; // width, height, device pixels per pixel

struct Candidate {
    QImage image; // premultiplied ARGB32
    int bits;     // as the file stores it
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "duplora_iconpixels: %s\n", what.c_str());
    return 1;
}

// Bits per pixel of each image an ICO file lists, in its order; empty for other files.
std::vector<int> IcoBits(const QByteArray& bytes) {
    std::vector<int> bits;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (bytes.size() < 6 || p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0) {
        return bits;
    }
    const int count = p[4] | (p[5] << 8);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const unsigned char* entry = p + 6 + 16 * i;
        bits.push_back(entry[6] | (entry[7] << 8));
    }
    return bits;
}

// The pictures of one icon by size; false when a file cannot be read.
bool ReadIcon(const Icon& icon, std::map<Size, Candidate>& bySize) {
    for (const std::string& name : icon.files) {
        QFile file(QString::fromStdString(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "duplora_iconpixels: cannot open %s\n", name.c_str());
            return false;
        }
        const QByteArray bytes = file.readAll();
        const std::vector<int> icoBits = IcoBits(bytes);
        const int count = icoBits.empty() ? 1 : static_cast<int>(icoBits.size());
        for (int i = 0; i < count; ++i) {
            QImageReader reader(QString::fromStdString(name));
            if (i > 0 && !reader.jumpToImage(i)) {
                std::fprintf(stderr, "duplora_iconpixels: %s has no image %d\n", name.c_str(), i);
                return false;
            }
            const QImage image = reader.read();
            if (image.isNull()) {
                std::fprintf(stderr, "duplora_iconpixels: cannot read %s (image %d): %s\n",
                             name.c_str(), i, reader.errorString().toLocal8Bit().constData());
                return false;
            }
            const int bits = icoBits.empty() ? 32 : icoBits[i];
            const int scale = static_cast<int>(image.devicePixelRatio());
            const Size size{image.width(), image.height(), scale};
            const auto known = bySize.find(size);
            if (known == bySize.end() || known->second.bits < bits) {
                bySize[size] = {image.convertToFormat(QImage::Format_ARGB32_Premultiplied), bits};
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Fail("usage: duplora_iconpixels OUT.cpp --icon NAME FILE... [--icon NAME FILE...]");
    }
    std::vector<Icon> icons;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--icon") {
            if (i + 1 >= argc) {
                return Fail("--icon needs a name");
            }
            icons.push_back({argv[++i], {}});
        } else if (icons.empty()) {
            return Fail("a file before the first --icon: " + arg);
        } else {
            icons.back().files.push_back(arg);
        }
    }
    if (icons.empty()) {
        return Fail("no --icon given");
    }

    std::string out =
        "// Made by duplora_iconpixels from the icon assets at build time; not to be edited.\n"
        "#include \"platform/qt/icon_pixels.h\"\n\n"
        "namespace duplora {\n\nnamespace {\n";
    std::string sets;
    for (std::size_t n = 0; n < icons.size(); ++n) {
        std::map<Size, Candidate> bySize;
        if (icons[n].files.empty() || !ReadIcon(icons[n], bySize)) {
            return Fail("no pictures for " + icons[n].name);
        }
        std::vector<Size> sizes;
        for (const auto& [size, candidate] : bySize) {
            sizes.push_back(size);
        }
        std::stable_sort(sizes.begin(), sizes.end(), [](const Size& a, const Size& b) {
            return std::get<0>(a) * std::get<1>(a) < std::get<0>(b) * std::get<1>(b);
        });
        std::string list;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const QImage& image = bySize[sizes[k]].image;
            const std::string array = "kIcon" + std::to_string(n) + "Picture" + std::to_string(k);
            out += duplora::tools::PixelWords(array, image);
            list += "    {" + std::to_string(image.width()) + ", " +
                    std::to_string(image.height()) + ", " + std::to_string(std::get<2>(sizes[k])) +
                    ", " + array + "},\n";
        }
        out += "\nconstexpr IconPixels kIcon" + std::to_string(n) + "[] = {\n" + list + "};\n";
        sets += "    {\"" + icons[n].name + "\", kIcon" + std::to_string(n) + ", " +
                std::to_string(sizes.size()) + "},\n";
    }
    out += "\n} // namespace\n\nconst IconPixelSet kIconPixelSets[] = {\n" + sets +
           "};\nconst int kIconPixelSetCount = " + std::to_string(icons.size()) +
           ";\n\n} // namespace duplora\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(out.data(), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size())) {
        return Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}

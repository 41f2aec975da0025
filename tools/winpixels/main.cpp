// duplora_winpixels: writes the C++ source that holds JPEG pictures as ready
// pixels for the Windows program (platform/win32/picture_pixels.h): each
// decoded to RGB with libjpeg's defaults, as the Windows Imaging Component
// decodes it, then packed (runs of bytes repeated from earlier ones) so that
// the program stays small; the program unpacks them in a few microseconds,
// with no imaging component and no COM.
//   duplora_winpixels OUT.cpp NAME=FILE.jpg...
#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "duplora_winpixels: %s\n", what.c_str());
    return 1;
}

struct Failure {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// RGB, three bytes a pixel, rows top to bottom.
bool Decode(const std::vector<unsigned char>& file, int& width, int& height,
            std::vector<unsigned char>& rgb) {
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.base);
    failure.base.error_exit = OnError;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void Number(std::vector<unsigned char>& out, std::size_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
}

// The packed form, read by the program's UnpackPixels: again and again, a
// count of bytes as they are and those bytes, then a length and a distance
// back (the length 0 ends), each number seven bits a byte, low bits first.
std::vector<unsigned char> Pack(const std::vector<unsigned char>& in) {
    constexpr std::size_t kMin = 4, kWindow = 1 << 16, kTries = 256;
    std::vector<long> head(1 << 16, -1), prior(in.size(), -1);
    auto key = [&](std::size_t i) {
        return ((in[i] << 16 | in[i + 1] << 8 | in[i + 2]) * 2654435761u ^ in[i + 3]) >> 16 & 0xffff;
    };
    auto remember = [&](std::size_t i) {
        if (i + kMin <= in.size()) {
            const auto k = key(i);
            prior[i] = head[k];
            head[k] = static_cast<long>(i);
        }
    };
    std::vector<unsigned char> out;
    std::size_t literals = 0, i = 0;
    while (i < in.size()) {
        std::size_t best = 0, distance = 0;
        if (i + kMin <= in.size()) {
            std::size_t tries = 0;
            for (long j = head[key(i)]; j >= 0 && i - j <= kWindow && tries < kTries;
                 j = prior[j], ++tries) {
                std::size_t n = 0;
                while (i + n < in.size() && in[j + n] == in[i + n]) {
                    ++n;
                }
                if (n > best) {
                    best = n;
                    distance = i - static_cast<std::size_t>(j);
                }
            }
        }
        if (best < kMin) {
            remember(i);
            ++i;
            ++literals;
            continue;
        }
        Number(out, literals);
        out.insert(out.end(), in.begin() + static_cast<long>(i - literals), in.begin() + static_cast<long>(i));
        literals = 0;
        Number(out, best);
        Number(out, distance);
        for (std::size_t k = 0; k < best; ++k) {
            remember(i + k);
        }
        i += best;
    }
    Number(out, literals);
    out.insert(out.end(), in.end() - static_cast<long>(literals), in.end());
    Number(out, 0);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Fail("usage: duplora_winpixels OUT.cpp NAME=FILE.jpg...");
    }
    std::string out =
        "// Made by duplora_winpixels from the JPEG assets at build time; not to be edited.\n"
        "#include \"platform/win32/picture_pixels.h\"\n\nnamespace duplora::win32 {\n\n"
        "namespace {\n";
    std::string list;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            return Fail("not NAME=FILE: " + arg);
        }
        const std::string name = arg.substr(0, eq), path = arg.substr(eq + 1);
        std::ifstream file(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file),
                                               std::istreambuf_iterator<char>()};
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        if (bytes.empty() || !Decode(bytes, width, height, rgb)) {
            return Fail("cannot decode " + path);
        }
        const std::vector<unsigned char> packed = Pack(rgb);
        const std::string array = "kPicture" + std::to_string(i - 2);
        out += "\nconstexpr unsigned char " + array + "[] = {";
        for (std::size_t k = 0; k < packed.size(); ++k) {
            out += (k % 20 == 0 ? "\n    " : " ") + std::to_string(packed[k]) + ",";
        }
        out += "\n};\n";
        list += "    {\"" + name + "\", " + std::to_string(width) + ", " + std::to_string(height) +
                ", " + array + ", sizeof " + array + "},\n";
    }
    out += "\n} // namespace\n\nconst ReadyPicture kReadyPictures[] = {\n" + list +
           "    {nullptr, 0, 0, nullptr, 0},\n};\n\n} // namespace duplora::win32\n";
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        return Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}

// Decoding the skin picture (260 x 323, progressive), as the main window does
// once at start-up. Uses assets/skin.jpg, or a picture of the same size and
// kind made here when that file is missing.
#include "platform/jpeg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes MakeProgressive(int w, int h) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const unsigned y = cinfo.next_scanline;
        for (int x = 0; x < w; ++x) {
            row[x * 3 + 0] = static_cast<JSAMPLE>(x * 255 / w);
            row[x * 3 + 1] = static_cast<JSAMPLE>(y * 255 / h);
            row[x * 3 + 2] = static_cast<JSAMPLE>((x * 7 + y * 13) & 0xFF); // some detail
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

void DecodeSkin(benchmark::State& state) {
    std::ifstream in(DUPLORA_SKIN_JPEG, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    state.SetLabel(bytes.empty() ? "made 260x323 picture" : "assets/skin.jpg");
    if (bytes.empty()) {
        bytes = MakeProgressive(260, 323);
    }
    for (auto _ : state) {
        duplora::JpegImage image = duplora::DecodeJpeg(bytes.data(), bytes.size());
        if (image.status != duplora::JpegStatus::Ok) {
            state.SkipWithError("the picture does not decode");
            break;
        }
        benchmark::DoNotOptimize(image.rgb.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(DecodeSkin)->Unit(benchmark::kMicrosecond);

} // namespace

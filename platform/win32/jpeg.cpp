// Decoding of the program's JPEG pictures with the Windows Imaging Component,
// from memory, to RGB. A damaged picture gives an error value. The PNG pictures
// of the double-size art go the same way. One imaging factory serves the run.
#include "platform/jpeg.h"
#include "platform/win32/win32_impl.h"

#include <wincodec.h>

#include <limits>

namespace duplora {

namespace {

// Owner of one COM reference, released when it leaves its scope, so each early return in the
// decoders needs no clean-up. The address operator hands out the bare slot for a create call to
// fill and releases nothing first, so use it only while p is null.
template <class T> struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) {
            p->Release();
        }
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// COM, on for this thread from its first need (the first picture decoded, the
// first question of a screen reader), and the imaging factory, made with the
// first picture decoded; both kept for the rest of the run (ReleaseImaging at
// the end). ole32.dll is loaded with them.
struct Imaging {
    bool comTried = false;
    // True when our CoInitializeEx call succeeded and so has to be balanced by one CoUninitialize
    // in ReleaseImaging.
    bool comMine = false;
    // Separate from comTried, since StartCom can also be called without a factory being wanted.
    bool tried = false;
    HRESULT made = E_FAIL;
    IWICImagingFactory* factory = nullptr;
};
Imaging gImaging;

// Makes the factory on the first call and afterwards repeats the stored result. A failure is
// remembered too, so later pictures fail at once instead of trying again, until ReleaseImaging
// resets the state.
HRESULT Factory(IWICImagingFactory*& factory) {
    Imaging& m = gImaging;
    if (!m.tried) {
        m.tried = true;
        static const auto create =
            win32::SystemFunction<decltype(&CoCreateInstance)>("ole32.dll", "CoCreateInstance");
        // StartCom comes first because CoCreateInstance needs COM running on the thread.
        if (!win32::StartCom() || !create) {
            m.made = E_NOINTERFACE;
        } else {
            m.made = create(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IWICImagingFactory, reinterpret_cast<void**>(&m.factory));
        }
    }
    factory = m.factory;
    // Success with a null pointer becomes an error, so a caller that has checked the result may
    // use the factory without a null test.
    return SUCCEEDED(m.made) && !m.factory ? E_POINTER : m.made;
}

// Builds the error value with the HRESULT appended to the text: E_FAIL gives "Not a JPEG picture
// (0x80004005)". The code takes 10 characters and a terminator, which fits the 16 bytes.
JpegImage Failure(JpegStatus status, const std::string& text, HRESULT hr) {
    JpegImage out;
    out.status = status;
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
    out.message = text + " (" + code + ")";
    return out;
}

} // namespace

JpegImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) {
        return JpegImage{};
    }
    // The stream takes a 32-bit length; without this test the cast below would cut a larger size
    // down to its low 32 bits.
    if (size > std::numeric_limits<DWORD>::max()) {
        return Failure(JpegStatus::Unsupported, "Picture too large", E_INVALIDARG);
    }
    IWICImagingFactory* factory = nullptr;
    HRESULT hr = Factory(factory);
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "No imaging component", hr);
    }
    Com<IWICStream> stream;
    hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr)) {
        // The stream reads the caller's bytes in place, without copying them, so data must stay
        // valid until the decoding is done. The const_cast only suits the signature.
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size));
    }
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "Cannot read the picture", hr);
    }
    Com<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                          &decoder);
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "Not a JPEG picture", hr);
    }
    // The decoder is chosen by the content, so a PNG or BMP would get this far; the container
    // format is what holds the function to JPEG.
    GUID container{};
    if (FAILED(decoder->GetContainerFormat(&container)) ||
        !IsEqualGUID(container, GUID_ContainerFormatJpeg)) {
        return Failure(JpegStatus::Corrupt, "Not a JPEG picture", E_FAIL);
    }
    Com<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(0, &frame);
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "Cannot decode the picture", hr);
    }
    UINT width = 0, height = 0;
    WICPixelFormatGUID format{};
    if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&format)) ||
        width == 0 || height == 0) {
        return Failure(JpegStatus::Corrupt, "Cannot decode the picture", E_FAIL);
    }
    // Colour pictures only, as the program's own are.
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
        !IsEqualGUID(format, GUID_WICPixelFormat24bppRGB)) {
        // Greyscale and CMYK files end here, as their frames report other pixel formats.
        return Failure(JpegStatus::Unsupported, "Not a three-component colour picture", E_FAIL);
    }
    // Tested before the buffer is sized: at the limit, 16384 * 16384 * 3 is 805306368 bytes, which
    // still fits the UINT given to CopyPixels.
    if (width > 16384 || height > 16384) {
        return Failure(JpegStatus::Unsupported, "Picture too large", E_FAIL);
    }
    Com<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr)) {
        // Brings both accepted byte orders to red first; a BGR frame has its bytes swapped here.
        hr = converter->Initialize(frame.p, GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone,
                                   nullptr, 0.0, WICBitmapPaletteTypeCustom);
    }
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "Cannot convert the picture", hr);
    }
    JpegImage out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Rows are packed without padding: a picture 3 wide has a stride of 9 bytes, not 12.
    out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    hr = converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(out.rgb.size()),
                               out.rgb.data());
    if (FAILED(hr)) {
        return Failure(JpegStatus::Corrupt, "Cannot decode the picture", hr);
    }
    // Set only once the pixels are in; a failed copy returns a fresh error value instead of this
    // half-filled one.
    out.status = JpegStatus::Ok;
    return out;
}

namespace win32 {

// Runs CoInitializeEx at most once until ReleaseImaging. The result says only that the function
// was found in ole32.dll, so a failed start shows up in the caller's later COM calls.
bool StartCom() {
    Imaging& m = gImaging;
    static const auto init =
        SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
    if (!m.comTried && init) {
        m.comTried = true;
        // Not ours when the thread had it on already (in another model, too).
        m.comMine = SUCCEEDED(init(nullptr, COINIT_APARTMENTTHREADED));
    }
    return init != nullptr;
}

// Call it on the thread that started COM, with no decoding under way. The factory goes before
// CoUninitialize, which may unload the library its code lives in.
void ReleaseImaging() {
    Imaging& m = gImaging;
    if (m.factory) {
        m.factory->Release();
    }
    if (m.comMine) {
        static const auto uninit =
            SystemFunction<decltype(&CoUninitialize)>("ole32.dll", "CoUninitialize");
        if (uninit) {
            uninit();
        }
    }
    // Clears the tried flags as well, so a later decode would start COM and make the factory anew.
    m = Imaging{};
}

// On failure width and height keep their old values, but pixels may already have been resized and
// must not be used.
bool DecodePng(const std::uint8_t* data, std::size_t size, int& width, int& height,
               std::vector<std::uint32_t>& pixels) {
    if (!data || size == 0 || size > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    IWICImagingFactory* factory = nullptr;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICFormatConverter> converter;
    GUID container{};
    UINT w = 0, h = 0;
    // The chain stops at the first failure, and each step relies on the objects made by the ones
    // before it. The limit of 4096 a side keeps the pixel buffer to 64 MB.
    if (FAILED(Factory(factory)) || FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand,
                                                &decoder)) ||
        FAILED(decoder->GetContainerFormat(&container)) ||
        !IsEqualGUID(container, GUID_ContainerFormatPng) || FAILED(decoder->GetFrame(0, &frame)) ||
        FAILED(frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096 ||
        FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        return false;
    }
    // 32 bits a pixel, blue first: 0x00RRGGBB, the bitmaps' own layout.
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(pixels.size() * 4),
                                     reinterpret_cast<BYTE*>(pixels.data())))) {
        return false;
    }
    // The fourth byte of this format is unused and may hold anything, so it is cleared: 0xFF102030
    // becomes 0x00102030.
    for (std::uint32_t& p : pixels) {
        p &= 0xffffff;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace win32

} // namespace duplora

/*
 * Repaints a window, copies its pixels into a bitmap and encodes that as a PNG through the Windows
 * Imaging Component. The repaint has to come first, since the copy takes only what has already
 * been drawn. COM references sit in scoped holders, so they are released wherever the encoding
 * stops.
 */
#include "app/win32/window_picture.h"

#include <wincodec.h>

namespace {

// Releases a COM interface when it goes.
template <class TInterface>
class CComRef {
public:
    CComRef() = default;
    ~CComRef() {
        if (m_pInterface != nullptr) {
            m_pInterface->Release();
        }
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    TInterface* operator->() const { return m_pInterface; }
    TInterface* Get() const { return m_pInterface; }
    // For a creating call to fill. It must be used on an empty holder, as a pointer already held
    // would be overwritten without its Release.
    TInterface** Out() { return &m_pInterface; }

private:
    TInterface* m_pInterface = nullptr;
};

bool WritePng(HBITMAP hBitmap, const std::wstring& strPath) {
    CComRef<IWICImagingFactory> factory;
    CComRef<IWICBitmap> bitmap;
    CComRef<IWICStream> stream;
    CComRef<IWICBitmapEncoder> encoder;
    CComRef<IWICBitmapFrameEncode> frame;
    // The chain stops at the first failure, so no later step uses an interface that was not
    // created. The frame is committed before the encoder, which completes the file.
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(factory.Out()))) &&
           SUCCEEDED(factory->CreateBitmapFromHBITMAP(hBitmap, nullptr, WICBitmapIgnoreAlpha,
                                                      bitmap.Out())) &&
           SUCCEEDED(factory->CreateStream(stream.Out())) &&
           SUCCEEDED(stream->InitializeFromFilename(strPath.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
           SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) &&
           SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->WriteSource(bitmap.Get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
           SUCCEEDED(encoder->Commit());
}

// Lets the window and its controls paint themselves.
void PaintNow(HWND hWnd) {
    // RDW_UPDATENOW paints before the call returns. The loop below then handles whatever else is
    // queued for this thread, so handlers of its other windows may run here too.
    RedrawWindow(hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

bool SaveWindowPicture(HWND hWnd, const std::wstring& strPath) {
    PaintNow(hWnd);
    RECT rect;
    GetWindowRect(hWnd, &rect);
    const int nWidth = rect.right - rect.left;
    const int nHeight = rect.bottom - rect.top;
    // The window's own device context starts at the frame's top left corner, which matches the
    // size taken from GetWindowRect; a client one would leave out the caption.
    HDC hWindow = GetWindowDC(hWnd);
    HDC hMemory = CreateCompatibleDC(hWindow);
    HBITMAP hBitmap = CreateCompatibleBitmap(hWindow, nWidth, nHeight);
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    const bool bCopied = BitBlt(hMemory, 0, 0, nWidth, nHeight, hWindow, 0, 0, SRCCOPY) != FALSE;
    // The bitmap has to leave the device context before WritePng reads it and before DeleteObject
    // can free it.
    SelectObject(hMemory, hOld);
    const bool bSaved = bCopied && WritePng(hBitmap, strPath);
    DeleteObject(hBitmap);
    DeleteDC(hMemory);
    ReleaseDC(hWnd, hWindow);
    return bSaved;
}

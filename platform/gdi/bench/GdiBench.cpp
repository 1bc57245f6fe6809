// Costs of the drawing work a screen repaint does: a full-screen copy, a
// masked picture, and a line of text.
#include <benchmark/benchmark.h>

#include "win32/gdi.h"

namespace {

HDC screenSized() {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 240;
  info.bmiHeader.biHeight = -320;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  return dc;
}

void FullScreenCopy(benchmark::State& state) {
  HDC a = screenSized();
  HDC b = screenSized();
  for (auto _ : state) BitBlt(a, 0, 0, 240, 320, b, 0, 0, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(FullScreenCopy);

void MaskedPicture(benchmark::State& state) {
  HDC screen = screenSized();
  HDC face = screenSized();
  HBITMAP mask = CreateBitmap(240, 320, 1, 1, nullptr);
  for (auto _ : state) MaskBlt(screen, 0, 0, 240, 320, face, 0, 0, mask, 0, 0, 0xAACC0020);
  state.SetItemsProcessed(state.iterations() * 240 * 320);
}
BENCHMARK(MaskedPicture);

void LineOfText(benchmark::State& state) {
  HDC screen = screenSized();
  RECT r{0, 0, 240, 20};
  SetBkMode(screen, TRANSPARENT);
  for (auto _ : state) DrawTextW(screen, u"Incoming call from +49 170 1234567", -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
}
BENCHMARK(LineOfText);

}  // namespace

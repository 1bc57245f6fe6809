// How a wizard page looks: its header picture, its bold and small texts, and
// the stacking of its controls below each other by the height their texts
// need.
#pragma once

#include <initializer_list>
#include <vector>

#include "win32/types.h"
#include "win32/user.h"

// Control 4101 paints the bitmap its text names ("#102"), centred over the
// colour of the bitmap's top-left pixel.
void AttachHeaderBitmap(HWND page, HINSTANCE resources);

struct StackStep {
  int gap;
  std::vector<int> controls;
};
// The first control keeps its place; each following one starts `gap` pixels
// below the bottom of the one before, keeping its left edge and size. A
// static text first takes the height its wrapped text needs plus its border.
void Stack(HWND page, const StackStep& step);
// The page's fonts and steps, by its dialog id.
void LayOutPage(HWND page, UINT dialog);

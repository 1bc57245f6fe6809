// hdk-voice-skin-art: draws one of the voice skins the jacket carries and
// writes its resource script.
//
//   hdk-voice-skin-art NAME OUTDIR
//
// Every skin has the same layout: a display with two lines at the top and
// buttons 1 to 19 below it (send, volume up and down, hang up; contacts,
// backspace, speed dial; the twelve keys). The skins differ in palette and
// format: Light Blue carries a bitmap background (256); Grey and Green a PNG
// background with the keys drawn on it, pressed keys shown inverted (257);
// Blue and Misty a plain PNG background with a face picture for each key,
// released and pressed, and buttons the size of their masks (258). The
// pictures are flat shapes drawn here, so the skins come from sources in
// the tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SkinPictures.h"

namespace {

namespace fs = std::filesystem;
using namespace hdk::media;

constexpr int kWidth = 240;
constexpr int kHeight = 268;
constexpr int kRadius = 7;

struct Palette {
  Rgb top, bottom, key, keyEdge, label, send, end, display, displayText;
  int format;
  const char* french;
  const char* german;
  const char* italian;
  const char* spanish;
};

const std::map<std::string, Palette> kPalettes = {
    {"Grey", {{220, 220, 220}, {140, 140, 140}, {100, 100, 100}, {56, 56, 56}, {255, 255, 255}, {40, 150, 60},
              {190, 40, 40}, {206, 218, 200}, {20, 30, 20}, 257, "Gris", "Grau", "Grigio", "Gris"}},
    {"Blue", {{90, 132, 216}, {20, 40, 112}, {36, 70, 168}, {12, 26, 84}, {255, 255, 255}, {40, 170, 80},
              {200, 50, 50}, {200, 216, 240}, {10, 20, 60}, 258, "Bleu", "Blau", "Blu", "Azul"}},
    {"Green", {{116, 192, 118}, {24, 88, 36}, {40, 124, 56}, {14, 62, 22}, {255, 255, 240}, {30, 120, 200},
               {200, 60, 40}, {220, 236, 200}, {16, 48, 16}, 257, "Vert", "Gr\xC3\xBCn", "Verde", "Verde"}},
    {"Light Blue", {{200, 228, 250}, {100, 160, 216}, {126, 180, 230}, {62, 112, 172}, {16, 32, 64},
                    {60, 176, 90}, {214, 70, 70}, {236, 244, 252}, {16, 32, 64}, 256, "Bleu clair", "Hellblau",
                    "Azzurro", "Azul claro"}},
    {"Misty", {{218, 208, 228}, {136, 126, 160}, {164, 152, 188}, {98, 86, 122}, {40, 30, 60}, {80, 160, 110},
               {196, 84, 96}, {236, 230, 240}, {40, 30, 60}, 258, "Brume", "Nebel", "Nebbia", "Niebla"}},
};

struct Key {
  int number, x, y, w, h;
  const char* label;
};

// Buttons 1 to 19; 20 (the call history) is left out, as on the carried
// skins, where button 14 held opens it.
const Key kKeys[] = {
    {14, 12, 78, 52, 30, "S"},   {16, 70, 78, 46, 30, "V+"},  {17, 124, 78, 46, 30, "V-"},
    {15, 176, 78, 52, 30, "E"},  {18, 12, 116, 68, 28, "C"},  {13, 86, 116, 68, 28, "<"},
    {19, 160, 116, 68, 28, ">"}, {1, 12, 152, 68, 26, "1"},   {2, 86, 152, 68, 26, "2"},
    {3, 160, 152, 68, 26, "3"},  {4, 12, 182, 68, 26, "4"},   {5, 86, 182, 68, 26, "5"},
    {6, 160, 182, 68, 26, "6"},  {7, 12, 212, 68, 26, "7"},   {8, 86, 212, 68, 26, "8"},
    {9, 160, 212, 68, 26, "9"},  {12, 12, 242, 68, 22, "*"},  {10, 86, 242, 68, 22, "0"},
    {11, 160, 242, 68, 22, "#"},
};

// The display: line 1 (large) and line 2 (small) inside one panel.
constexpr int kPanelX = 10, kPanelY = 8, kPanelW = 220, kPanelH = 62;
constexpr int kLineX = 16, kLineW = 208;
constexpr int kLine1Height = 24, kLine1Baseline = 38, kLine1Size = 14;
constexpr int kLine2Height = 14, kLine2Baseline = 60, kLine2Size = 9;

int maskId(const Key& key) { return 100 + key.number; }
int faceId(const Key& key) { return 200 + key.number; }
int pressedFaceId(const Key& key) { return 300 + key.number; }

Rgb keyColour(const Palette& p, const Key& key) {
  if (key.number == 14) return p.send;
  if (key.number == 15) return p.end;
  return p.key;
}

// One key drawn at its place in `image`, darker when pressed.
void drawKey(Image& image, int left, int top, const Palette& p, const Key& key, bool pressed) {
  const Rgb face = pressed ? mixRgb(keyColour(p, key), Rgb{0, 0, 0}, 2, 5) : keyColour(p, key);
  for (int y = 0; y < key.h; ++y) {
    for (int x = 0; x < key.w; ++x) {
      if (!insideRounded(x, y, key.w, key.h, kRadius)) continue;
      const bool edge = !insideRounded(x, y, key.w, key.h, kRadius - 2) || x < 2 || y < 2 || x >= key.w - 2 ||
                        y >= key.h - 2;
      image.at(left + x, top + y) = edge ? p.keyEdge : face;
    }
  }
  const Rgb label = key.number == 14 || key.number == 15 ? Rgb{255, 255, 255} : p.label;
  drawLabel(image, left + key.w / 2, top + key.h / 2, key.label, 2, label);
}

Image background(const Palette& p) {
  Image image(kWidth, kHeight, p.top);
  for (int y = 0; y < kHeight; ++y) {
    const Rgb row = mixRgb(p.top, p.bottom, y, kHeight);
    for (int x = 0; x < kWidth; ++x) image.at(x, y) = row;
  }
  for (int y = 0; y < kPanelH; ++y) {
    for (int x = 0; x < kPanelW; ++x) {
      if (!insideRounded(x, y, kPanelW, kPanelH, 6)) continue;
      const bool edge = !insideRounded(x, y, kPanelW, kPanelH, 4);
      image.at(kPanelX + x, kPanelY + y) = edge ? p.keyEdge : p.display;
    }
  }
  if (p.format != 258) {
    for (const Key& key : kKeys) drawKey(image, key.x, key.y, p, key, false);
  }
  return image;
}

Image mask(const Key& key) {
  Image image(key.w, key.h, Rgb{0, 0, 0});
  for (int y = 0; y < key.h; ++y) {
    for (int x = 0; x < key.w; ++x) {
      if (insideRounded(x, y, key.w, key.h, kRadius)) image.at(x, y) = Rgb{255, 255, 255};
    }
  }
  return image;
}

Image face(const Palette& p, const Key& key, bool pressed) {
  Image image(key.w, key.h, Rgb{0, 0, 0});
  drawKey(image, 0, 0, p, key, pressed);
  return image;
}

std::string rgb(const Rgb& c) { return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b); }

std::string lineRecord(int id, int height, int baseline, int size, int style, const Rgb& colour) {
  // width, height, x, baseline, size, face, style, red, green, blue
  return std::to_string(id) + " LINE BEGIN " + std::to_string(kLineW) + ", " + std::to_string(height) + ", " +
         std::to_string(kLineX) + ", " + std::to_string(baseline) + ", " + std::to_string(size) + ", 1024, " +
         std::to_string(style) + ", " + rgb(colour) + " END\n";
}

std::string scriptText(const std::string& name, const Palette& p) {
  std::string s;
  s += "// Voice skin \"" + name + "\", written by hdk-voice-skin-art.\n#pragma code_page(65001)\n\n";
  s += "STRINGTABLE\nBEGIN\n";
  s += "  1, \"Velmor eDRO GSM/GPRS Voice Skin\"\n";
  s += "  2, \"" + name + "\"\n";
  s += "  8, \"" + std::string(p.french) + "\"\n";
  s += "  9, \"" + std::string(p.german) + "\"\n";
  s += "  10, \"" + std::string(p.italian) + "\"\n";
  s += "  11, \"" + std::string(p.spanish) + "\"\n";
  s += "  1024, \"Tahoma\"\n";
  s += "END\n\n";
  s += "1 VERS BEGIN " + std::to_string(p.format) + ", " + std::to_string(p.format) + " END\n";
  s += p.format == 256 ? "1 BITMAP \"background.bmp\"\n" : "1 PNG \"background.png\"\n";
  s += lineRecord(1, kLine1Height, kLine1Baseline, kLine1Size, 1, p.displayText);
  s += lineRecord(2, kLine2Height, kLine2Baseline, kLine2Size, 0, p.displayText);
  for (const Key& key : kKeys) {
    const std::string n = std::to_string(key.number);
    s += std::to_string(maskId(key)) + " BITMAP \"mask" + n + ".bmp\"\n";
    if (p.format == 258) {
      s += std::to_string(faceId(key)) + " BITMAP \"face" + n + ".bmp\"\n";
      s += std::to_string(pressedFaceId(key)) + " BITMAP \"pressed" + n + ".bmp\"\n";
      // mask, x, y, released face, pressed face
      s += n + " BUTN BEGIN " + std::to_string(maskId(key)) + ", " + std::to_string(key.x) + ", " +
           std::to_string(key.y) + ", " + std::to_string(faceId(key)) + ", " + std::to_string(pressedFaceId(key)) +
           " END\n";
    } else {
      // mask, width, height, x, y, padded to fourteen words
      s += n + " BUTN BEGIN " + std::to_string(maskId(key)) + ", " + std::to_string(key.w) + ", " +
           std::to_string(key.h) + ", " + std::to_string(key.x) + ", " + std::to_string(key.y) +
           ", 0, 0, 0, 0, 0, 0, 0, 0, 0 END\n";
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !kPalettes.count(argv[1])) {
    std::fprintf(stderr, "usage: hdk-voice-skin-art {Grey|Blue|Green|Light Blue|Misty} OUTDIR\n");
    return 2;
  }
  const std::string name = argv[1];
  const Palette& p = kPalettes.at(name);
  const fs::path out = argv[2];
  fs::create_directories(out);
  bool ok = p.format == 256 ? writeBmp(out / "background.bmp", background(p))
                            : writePng(out / "background.png", background(p));
  for (const Key& key : kKeys) {
    const std::string n = std::to_string(key.number);
    ok = ok && writeMonoBmp(out / ("mask" + n + ".bmp"), mask(key));
    if (p.format == 258) {
      ok = ok && writeBmp(out / ("face" + n + ".bmp"), face(p, key, false));
      ok = ok && writeBmp(out / ("pressed" + n + ".bmp"), face(p, key, true));
    }
  }
  std::ofstream script(out / (name + ".rc"));
  script << scriptText(name, p);
  if (!ok || !script) {
    std::fprintf(stderr, "hdk-voice-skin-art: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

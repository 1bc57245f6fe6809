// hdk-skin-art: draws one of the launcher skins the jacket carries and writes
// its resource script.
//
//   hdk-skin-art NAME OUTDIR
//
// Every skin has the same layout and differs in its palette; Grey and Light
// Blue carry a bitmap background (format 256), the others a PNG one (257).
// Each defines buttons 1 to 6: the phone, the messages, the skin choice, the
// help, the title line (no mask) and the web browser (a program button with
// an overlay). The images are flat shapes drawn here, so the skins come from
// sources in the tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SkinPictures.h"

namespace {

namespace fs = std::filesystem;
using hdk::media::Image;
using hdk::media::Rgb;
using hdk::media::insideRounded;
using hdk::media::mix;
using hdk::media::writeBmp;
using hdk::media::writePng;

constexpr int kWidth = 240;
constexpr int kHeight = 268;

struct Palette {
  Rgb top, bottom, face, edge, text, overlay;
  int format;
  std::string title;
};

const std::map<std::string, Palette> kPalettes = {
    {"Grey", {{214, 214, 214}, {128, 128, 128}, {96, 96, 96}, {60, 60, 60}, {255, 255, 255}, {236, 196, 64}, 256,
              "Grey"}},
    {"Blue", {{86, 128, 214}, {18, 38, 110}, {32, 64, 160}, {10, 24, 80}, {255, 255, 255}, {250, 220, 90}, 257,
              "Blue"}},
    {"Green", {{110, 188, 112}, {22, 84, 34}, {38, 120, 52}, {12, 60, 20}, {255, 255, 240}, {240, 240, 120}, 257,
               "Green"}},
    {"Light Blue", {{196, 226, 248}, {96, 156, 214}, {120, 176, 226}, {60, 110, 170}, {16, 32, 64},
                    {255, 255, 255}, 256, "Light Blue"}},
    {"Misty", {{214, 204, 224}, {132, 122, 156}, {160, 148, 184}, {96, 84, 120}, {40, 30, 60}, {250, 240, 200}, 257,
               "Misty"}},
};

struct ButtonPlace {
  int number, x, y, w, h;
  int maskId;
};

const ButtonPlace kButtons[] = {
    {1, 12, 64, 100, 62, 101}, {2, 128, 64, 100, 62, 102}, {3, 12, 140, 100, 62, 103},
    {4, 128, 140, 100, 62, 104}, {6, 60, 212, 120, 44, 106},
};

Image background(const Palette& p) {
  Image image(kWidth, kHeight, p.top);
  for (int y = 0; y < kHeight; ++y) {
    const Rgb row{mix(p.top.r, p.bottom.r, y, kHeight), mix(p.top.g, p.bottom.g, y, kHeight),
                  mix(p.top.b, p.bottom.b, y, kHeight)};
    for (int x = 0; x < kWidth; ++x) image.at(x, y) = row;
  }
  // A band under the title line.
  for (int y = 52; y < 55; ++y) {
    for (int x = 12; x < kWidth - 12; ++x) image.at(x, y) = p.edge;
  }
  for (const ButtonPlace& b : kButtons) {
    for (int y = 0; y < b.h; ++y) {
      for (int x = 0; x < b.w; ++x) {
        if (!insideRounded(x, y, b.w, b.h, 10)) continue;
        const bool edge = !insideRounded(x, y, b.w, b.h, 8) || x < 2 || y < 2 || x >= b.w - 2 || y >= b.h - 2;
        image.at(b.x + x, b.y + y) = edge ? p.edge : p.face;
      }
    }
  }
  return image;
}

Image mask(const ButtonPlace& b) {
  Image image(b.w, b.h, Rgb{0, 0, 0});
  for (int y = 0; y < b.h; ++y) {
    for (int x = 0; x < b.w; ++x) {
      if (insideRounded(x, y, b.w, b.h, 10)) image.at(x, y) = Rgb{255, 255, 255};
    }
  }
  return image;
}

// The browser button's overlay: a globe-like ring on the face.
Image overlay(const Palette& p, const ButtonPlace& b) {
  Image image(b.w, b.h, p.face);
  const int cx = 22, cy = b.h / 2;
  for (int y = 0; y < b.h; ++y) {
    for (int x = 0; x < b.w; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d <= 14 * 14 && (d >= 11 * 11 || x == cx || y == cy)) image.at(x, y) = p.overlay;
    }
  }
  return image;
}

// The skins-button's own pressed picture: the face in the overlay colour.
Image pressed(const Palette& p, const ButtonPlace& b) { return Image(b.w, b.h, p.overlay); }

std::string scriptText(const std::string& name, const Palette& p) {
  std::string s;
  s += "// Launcher skin \"" + name + "\", written by hdk-skin-art.\n#pragma code_page(65001)\n\n";
  s += "STRINGTABLE\nBEGIN\n";
  s += "  1, \"Velmor eDRO GSM/GPRS Launcher Skin\"\n";
  s += "  2, \"" + p.title + "\"\n";
  s += "  3, \"" + p.title + "\"\n";
  s += "  4, \"" + p.title + "\"\n";
  s += "  5, \"" + p.title + "\"\n";
  s += "  6, \"" + p.title + "\"\n";
  // Captions: English at the base id, French, Italian and Spanish at +2 to
  // +4; none at +1, so German shows the English text.
  const char* captions[][4] = {{"Phone", "Téléphone", "Telefono", "Teléfono"},
                               {"Messages", "Messages", "Messaggi", "Mensajes"},
                               {"Skins", "Habillages", "Temi", "Temas"},
                               {"Help", "Aide", "Guida", "Ayuda"},
                               {"Vevir Arurar", "Vevir Arurar", "Vevir Arurar", "Vevir Arurar"},
                               {"Browser", "Navigateur", "Browser", "Navegador"}};
  for (int i = 0; i < 6; ++i) {
    const int base = 1024 + i * 8;
    s += "  " + std::to_string(base) + ", \"" + captions[i][0] + "\"\n";
    for (int lang = 2; lang <= 4; ++lang) {
      s += "  " + std::to_string(base + lang) + ", \"" + captions[i][lang - 1] + "\"\n";
    }
  }
  s += "  1100, \"Tahoma\"\n";
  s += "  1101, \"iexplore\"\n";
  s += "END\n\n";
  s += "1 VERS BEGIN " + std::to_string(p.format) + ", " + std::to_string(p.format) + " END\n";
  s += p.format == 257 ? "1 PNG \"background.png\"\n" : "1 BITMAP \"background.bmp\"\n";
  for (const ButtonPlace& b : kButtons) {
    s += std::to_string(b.maskId) + " BITMAP \"mask" + std::to_string(b.number) + ".bmp\"\n";
  }
  s += "1032 BITMAP \"overlay.bmp\"\n";
  s += "1033 BITMAP \"pressed.bmp\"\n\n";
  auto rgb = [&](const Rgb& c) {
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b);
  };
  // mask, x, y, caption, face, height, style, text x, text baseline, r, g, b, overlay, pressed, program
  for (const ButtonPlace& b : kButtons) {
    const int caption = 1024 + (b.number == 6 ? 5 : b.number - 1) * 8;
    const int textX = b.number == 6 ? b.x + 46 : b.x + 14;
    const int textY = b.y + b.h / 2 + 6;
    s += std::to_string(b.number) + " BUTN BEGIN " + std::to_string(b.maskId) + ", " + std::to_string(b.x) + ", " +
         std::to_string(b.y) + ", " + std::to_string(caption) + ", 1100, 16, 1, " + std::to_string(textX) + ", " +
         std::to_string(textY) + ", " + rgb(p.text) + ", " + (b.number == 6 ? "1032" : "0") + ", " +
         (b.number == 3 ? "1033" : "0") + ", " + (b.number == 6 ? "1101" : "0") + " END\n";
  }
  s += "5 BUTN BEGIN 0, 0, 0, 1056, 1100, 24, 1, 14, 44, " + rgb(p.edge) + ", 0, 0, 0 END\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !kPalettes.count(argv[1])) {
    std::fprintf(stderr, "usage: hdk-skin-art {Grey|Blue|Green|Light Blue|Misty} OUTDIR\n");
    return 2;
  }
  const std::string name = argv[1];
  const Palette& p = kPalettes.at(name);
  const fs::path out = argv[2];
  fs::create_directories(out);
  bool ok = p.format == 257 ? writePng(out / "background.png", background(p))
                            : writeBmp(out / "background.bmp", background(p));
  for (const ButtonPlace& b : kButtons) ok = ok && writeBmp(out / ("mask" + std::to_string(b.number) + ".bmp"), mask(b));
  ok = ok && writeBmp(out / "overlay.bmp", overlay(p, kButtons[4]));
  ok = ok && writeBmp(out / "pressed.bmp", pressed(p, kButtons[2]));
  std::ofstream script(out / (name + ".rc"));
  script << scriptText(name, p);
  if (!ok || !script) {
    std::fprintf(stderr, "hdk-skin-art: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

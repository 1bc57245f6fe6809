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
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 240;
constexpr int kHeight = 268;

struct Rgb {
  int r, g, b;
};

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

struct Image {
  int width, height;
  std::vector<Rgb> pixels;
  Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Inside a rectangle with rounded corners of radius r.
bool insideRounded(int x, int y, int w, int h, int r) {
  const int cx = x < r ? r : (x >= w - r ? w - r - 1 : x);
  const int cy = y < r ? r : (y >= h - r ? h - r - 1 : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

int mix(int a, int b, int step, int steps) { return a + (b - a) * step / std::max(steps, 1); }

struct ButtonPlace {
  int number, x, y, w, h;
  int maskId;
};

const ButtonPlace kButtons[] = {
    {1, 12, 64, 100, 62, 101}, {2, 128, 64, 100, 62, 102}, {3, 12, 140, 100, 62, 103},
    {4, 128, 140, 100, 62, 104}, {6, 60, 212, 120, 44, 106},
};

void writeLe(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeBmp(const fs::path& path, const Image& image) {
  std::ofstream out(path, std::ios::binary);
  const int row = (image.width * 3 + 3) & ~3;
  const uint32_t dataSize = static_cast<uint32_t>(row * image.height);
  out.put('B');
  out.put('M');
  writeLe(out, 54 + dataSize, 4);
  writeLe(out, 0, 4);
  writeLe(out, 54, 4);
  writeLe(out, 40, 4);
  writeLe(out, static_cast<uint32_t>(image.width), 4);
  writeLe(out, static_cast<uint32_t>(image.height), 4);
  writeLe(out, 1, 2);
  writeLe(out, 24, 2);
  writeLe(out, 0, 4);
  writeLe(out, dataSize, 4);
  writeLe(out, 2835, 4);
  writeLe(out, 2835, 4);
  writeLe(out, 0, 4);
  writeLe(out, 0, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.pixels[static_cast<size_t>(y * image.width + x)];
      out.put(static_cast<char>(p.b));
      out.put(static_cast<char>(p.g));
      out.put(static_cast<char>(p.r));
    }
    for (int pad = image.width * 3; pad < row; ++pad) out.put(0);
  }
  return static_cast<bool>(out);
}

void writeBe(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
  writeBe(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  writeBe(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool writePng(const fs::path& path, const Image& image) {
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const Rgb& p = image.pixels[static_cast<size_t>(y * image.width + x)];
      raw.push_back(static_cast<char>(p.r));
      raw.push_back(static_cast<char>(p.g));
      raw.push_back(static_cast<char>(p.b));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK) {
    return false;
  }
  packed.resize(packedSize);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  writeBe(header, static_cast<uint32_t>(image.width));
  writeBe(header, static_cast<uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  pngChunk(png, "IHDR", header);
  pngChunk(png, "IDAT", packed);
  pngChunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary);
  out << png;
  return static_cast<bool>(out);
}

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

// hdk-strip-icons: draws the status strip's 16 x 16 icons as icon files and
// writes the module's resource script: the given script (its menu) followed
// by the lines that name the icons.
//
//   hdk-strip-icons SCRIPT OUTDIR
//
// Each icon is one 24-bit picture with its transparency mask. The pictures
// are flat shapes drawn here, so the icons come from sources in the tree:
// signal bars (with a packet-data mark and an envelope for the four modes),
// an upright battery for the handheld (green) and the jacket (blue), and a
// handset for the phone state.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 16;

struct Rgb {
  int r, g, b;
};

struct Icon {
  std::vector<Rgb> pixels = std::vector<Rgb>(kSide * kSide, Rgb{0, 0, 0});
  std::vector<bool> opaque = std::vector<bool>(kSide * kSide, false);
  void set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= kSide || y >= kSide) return;
    pixels[static_cast<size_t>(y * kSide + x)] = colour;
    opaque[static_cast<size_t>(y * kSide + x)] = true;
  }
  void fill(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) set(x, y, colour);
  }
  void frame(int left, int top, int right, int bottom, Rgb colour) {
    for (int x = left; x < right; ++x) {
      set(x, top, colour);
      set(x, bottom - 1, colour);
    }
    for (int y = top; y < bottom; ++y) {
      set(left, y, colour);
      set(right - 1, y, colour);
    }
  }
};

constexpr Rgb kWhite{255, 255, 255}, kDim{110, 120, 150}, kGreen{64, 220, 96}, kBlue{80, 170, 255},
    kRed{240, 64, 48}, kYellow{255, 220, 64},
    kAmber{255, 160, 32};

void put16(std::ofstream& out, uint32_t value) {
  out.put(static_cast<char>(value & 0xFF));
  out.put(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::ofstream& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

// An icon file of one picture: the directory, then the picture's header
// (its height counting the colour and the mask rows), its rows bottom-up and
// the mask (set bits transparent).
bool writeIcon(const fs::path& path, const Icon& icon) {
  constexpr uint32_t kColourBytes = kSide * kSide * 3;
  constexpr uint32_t kMaskBytes = kSide * 4;
  constexpr uint32_t kImageBytes = 40 + kColourBytes + kMaskBytes;
  std::ofstream out(path, std::ios::binary);
  put16(out, 0);
  put16(out, 1);
  put16(out, 1);
  out.put(static_cast<char>(kSide));
  out.put(static_cast<char>(kSide));
  out.put(0);
  out.put(0);
  put16(out, 1);
  put16(out, 24);
  put32(out, kImageBytes);
  put32(out, 6 + 16);
  put32(out, 40);
  put32(out, kSide);
  put32(out, kSide * 2);
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, kColourBytes + kMaskBytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgb& p = icon.pixels[static_cast<size_t>(y * kSide + x)];
      out.put(static_cast<char>(p.b));
      out.put(static_cast<char>(p.g));
      out.put(static_cast<char>(p.r));
    }
  }
  for (int y = kSide - 1; y >= 0; --y) {
    uint32_t bits = 0;
    for (int x = 0; x < kSide; ++x) {
      if (!icon.opaque[static_cast<size_t>(y * kSide + x)]) bits |= 0x80000000u >> x;
    }
    // Mask rows are stored most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>((bits >> shift) & 0xFF));
  }
  return static_cast<bool>(out);
}

// Five bars rising to the right; `bars` of them lit. Mode bit 0 (packet data
// registered) puts a "G" block at the top left, bit 1 (unread messages) an
// envelope below it.
Icon signalIcon(int mode, int bars) {
  Icon icon;
  for (int i = 0; i < 5; ++i) {
    const int left = 5 + i * 2;
    const int top = 12 - i * 2 - 2;
    icon.fill(left, top, left + 1, 15, i < bars ? kWhite : kDim);
  }
  if (mode & 1) {
    icon.frame(0, 0, 5, 5, kGreen);
    icon.set(3, 2, kGreen);
    icon.set(4, 2, kGreen);
  }
  if (mode & 2) {
    icon.frame(0, 9, 5, 14, kYellow);
    icon.set(1, 10, kYellow);
    icon.set(2, 11, kYellow);
    icon.set(3, 10, kYellow);
  }
  return icon;
}

// An upright battery 7 pixels wide with `fill` of its 10 rows filled; the
// low-battery frames are red.
Icon batteryIcon(Rgb colour, int fill, bool low) {
  Icon icon;
  const Rgb edge = low ? kRed : kWhite;
  icon.fill(4, 2, 7, 3, edge);
  icon.frame(2, 3, 9, 15, edge);
  if (fill > 0) icon.fill(3, 14 - fill, 8, 14, low ? kRed : colour);
  return icon;
}

// A handset: green when ready, grey when not.
Icon phoneIcon(Rgb colour) {
  Icon icon;
  icon.fill(2, 2, 6, 5, colour);
  icon.fill(2, 5, 5, 11, colour);
  icon.fill(2, 11, 6, 14, colour);
  icon.fill(6, 3, 14, 4, colour);
  icon.fill(6, 12, 14, 13, colour);
  icon.fill(10, 6, 14, 10, kAmber);
  return icon;
}

struct Entry {
  int id;
  Icon icon;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hdk-strip-icons SCRIPT OUTDIR\n");
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const fs::path dir = argv[2];
  fs::create_directories(dir);
  std::vector<Entry> entries;

  const int kSignal[4][6] = {{1146, 1141, 1143, 1144, 1142, 1184},
                             {1176, 1165, 1169, 1173, 1185, 1182},
                             {1175, 1167, 1171, 1163, 1180, 1178},
                             {1162, 1166, 1170, 1174, 1179, 1183}};
  for (int mode = 0; mode < 4; ++mode)
    for (int bars = 0; bars < 6; ++bars) entries.push_back({kSignal[mode][bars], signalIcon(mode, bars)});

  // Frames 0 and 1 blink the low battery; 2 to 4 are the levels, which also
  // make the charging animation's frames 1 to 4 climb.
  const int kBattery[2][5] = {{1155, 1154, 1158, 1157, 1156}, {1150, 1151, 1153, 1152, 1145}};
  const Rgb kFill[2] = {kGreen, kBlue};
  for (int table = 0; table < 2; ++table) {
    entries.push_back({kBattery[table][0], batteryIcon(kFill[table], 0, true)});
    entries.push_back({kBattery[table][1], batteryIcon(kFill[table], 2, true)});
    entries.push_back({kBattery[table][2], batteryIcon(kFill[table], 3, false)});
    entries.push_back({kBattery[table][3], batteryIcon(kFill[table], 6, false)});
    entries.push_back({kBattery[table][4], batteryIcon(kFill[table], 10, false)});
  }
  entries.push_back({1148, phoneIcon(kDim)});
  entries.push_back({1147, phoneIcon(kGreen)});

  std::ofstream script(dir / "Statusstrip.rc", std::ios::binary);
  script << source.rdbuf() << "\n// The icons, drawn by hdk-strip-icons.\n";
  for (const Entry& e : entries) {
    const std::string name = std::to_string(e.id) + ".ico";
    if (!writeIcon(dir / name, e.icon)) {
      std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
      return 1;
    }
    script << e.id << " ICON \"" << name << "\"\n";
  }
  return script ? 0 : 1;
}

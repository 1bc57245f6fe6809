// hdk-media OUTDIR: writes the carried ring sound and pictures as the jacket
// disk holds them: OUTDIR/Sounds/HDXPhone.wav and OUTDIR/Images/<name>.2bp.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "RingTone.h"
#include "ToolbarImages.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdk-media OUTDIR\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);
  bool ok = writeFile(out / "Sounds" / "HDXPhone.wav", hdk::media::ringToneWave());
  for (const auto& picture : hdk::media::carriedPictures()) {
    ok = writeFile(out / "Images" / (picture.name + ".2bp"), hdk::media::twoBitBitmap(picture)) && ok;
  }
  if (!ok) std::fprintf(stderr, "hdk-media: cannot write below %s\n", argv[1]);
  return ok ? 0 : 1;
}

// The phone's small pictures that the installer puts in "\Windows" (".2bp":
// a device-independent bitmap of 2 bits a pixel, four greys), drawn here as
// text so that the tree holds their source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hdk::media {

inline constexpr int kImageSize = 16;

struct GreyPicture {
  std::string name;                // file name without ".2bp"
  std::vector<std::string> rows;   // top row first: '#' black, 'o' dark, '+' light, anything else white
};

// The nine carried pictures in the order the copy table names them.
const std::vector<GreyPicture>& carriedPictures();

// The .2bp file of a picture: file header, info header (2 bits, 4 colours),
// the four greys from black to white, then the rows bottom-up, each padded to
// four bytes. Rows and columns beyond the picture are white.
std::vector<uint8_t> twoBitBitmap(const GreyPicture& picture);

}  // namespace hdk::media

// What a fresh handheld holds before anything of the jacket is installed:
// the shell's folders, and the platform's own serial driver for a modem card
// in the slot (so the jacket's card runs under it until its installer
// registers the multiplexer driver).
#pragma once

namespace hdk::layout {

// False when a folder or the card's key could not be made.
bool writeFreshHandheld();

}  // namespace hdk::layout

// The registry keys the installer writes for the jacket, for a handheld that
// runs without the installer (its modem on a host line): written by the
// installer's own setup library.
#pragma once

namespace hdk::layout {

// False when any key or value could not be written.
bool writeInstallerKeys();

}  // namespace hdk::layout

/*
 * Builds and reads the binary blocks that hold device and modem settings: a header of sizes and
 * offsets, followed by a payload. Numbers go through the little-endian helpers byte by byte, so
 * neither alignment nor the host's byte order matters. The Connection Manager mode decides the
 * sizes in a modem block's header and which part of the block is handed out as device information.
 * The spans returned here point into the caller's block and last only as long as it does.
 */
#include "ConnectionBlocks.h"

#include "win32/unimodem.h"

namespace linkpanel {
namespace {

void writeLe16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Total, needed and used size are all the same because the block is always completely filled. The
// payload is declared as binary data starting right behind the header.
void writeVarHeader(std::span<uint8_t> block, uint32_t total, uint32_t stringSize) {
  writeLe32(block, unimodem::kVarTotalSize, total);
  writeLe32(block, unimodem::kVarNeededSize, total);
  writeLe32(block, unimodem::kVarUsedSize, total);
  writeLe32(block, unimodem::kVarStringFormat, unimodem::kStringFormatBinary);
  writeLe32(block, unimodem::kVarStringSize, stringSize);
  writeLe32(block, unimodem::kVarStringOffset, static_cast<uint32_t>(unimodem::kVarHeaderSize));
}

}  // namespace

uint32_t readLe32(std::span<const uint8_t> bytes, size_t at) {
  // Each byte is widened before shifting, since a high byte of 0x80 or more shifted by 24 would
  // not fit a signed int. Bytes 00 C2 01 00 give 0x0001C200, which is 115200.
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void writeLe32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

DeviceConfigBlock emptyDeviceConfigBlock() {
  DeviceConfigBlock block{};
  writeVarHeader(block, kDeviceConfigBlockSize, kDevCfgSize);
  return block;
}

std::span<uint8_t> devCfgPayload(DeviceConfigBlock& block) {
  return std::span<uint8_t>(block).subspan(unimodem::kVarHeaderSize, kDevCfgSize);
}

std::span<const uint8_t> devCfgPayload(const DeviceConfigBlock& block) {
  return std::span<const uint8_t>(block).subspan(unimodem::kVarHeaderSize, kDevCfgSize);
}

std::u16string readDevCfgText(std::span<const uint8_t> payload, size_t at) {
  std::u16string text;
  // The offset counts bytes while i counts two-byte units. The limit ends the text when a full
  // field has no terminator.
  for (size_t i = 0; i < kDevCfgTextUnits; ++i) {
    const auto unit = static_cast<char16_t>(payload[at + 2 * i] | payload[at + 2 * i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

void writeDevCfgText(std::span<uint8_t> payload, size_t at, std::u16string_view text) {
  for (size_t i = 0; i < kDevCfgTextUnits; ++i) {
    // Units past the end of the text are written as zero, which wipes the rest of a longer earlier
    // value. Text beyond kDevCfgTextUnits is cut off, and a text that fills the field gets no
    // terminator.
    const char16_t unit = i < text.size() ? text[i] : u'\0';
    writeLe16(payload, at + 2 * i, unit);
  }
}

ModemConfigBlock emptyModemConfigBlock(bool connMgrMode) {
  ModemConfigBlock block{};
  writeVarHeader(block, static_cast<uint32_t>(connMgrMode ? kModemConfigTotalConnMgr : kModemConfigTotalClassic),
                 static_cast<uint32_t>(connMgrMode ? kModemConfigPayloadConnMgr : kModemConfigPayloadClassic));
  // The kCfg offsets count from the payload, not from the start of the block. The version is not
  // written here and stays zero until setModemConfigVersion is called.
  auto payload = std::span<uint8_t>(block).subspan(unimodem::kVarHeaderSize);
  writeLe16(payload, unimodem::kCfgWaitBong, 0);
  writeLe32(payload, unimodem::kCfgCallSetupFailTimer, 120);
  writeLe32(payload, unimodem::kCfgModemOptions, 16);
  writeLe32(payload, unimodem::kCfgBaudRate, 115200);
  writeLe16(payload, unimodem::kCfgOptions, 0);
  payload[unimodem::kCfgByteSize] = 8;
  payload[unimodem::kCfgStopBits] = 0;
  payload[unimodem::kCfgParity] = 0;
  return block;
}

void setModemConfigVersion(ModemConfigBlock& block, bool connMgrMode) {
  writeLe16(std::span<uint8_t>(block).subspan(unimodem::kVarHeaderSize), unimodem::kCfgVersion,
            connMgrMode ? unimodem::kVersionConnMgr : unimodem::kVersionClassic);
}

std::span<uint8_t> modemDeviceInfo(ModemConfigBlock& block, bool connMgrMode) {
  // In this mode the device information is the bare payload; otherwise it starts with the header.
  // Both are views, so writing through them changes the block.
  if (connMgrMode) return std::span<uint8_t>(block).subspan(unimodem::kVarHeaderSize, kModemConfigPayloadConnMgr);
  return std::span<uint8_t>(block).first(kModemConfigTotalClassic);
}

size_t modemDeviceInfoReadRoom(bool connMgrMode) {
  // Classic mode offers the whole block as room for reading, not just the classic total that
  // modemDeviceInfo hands out.
  return connMgrMode ? kModemConfigPayloadConnMgr : kModemConfigBlockSize;
}

}  // namespace linkpanel

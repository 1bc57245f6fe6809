#pragma once

#include <cstdint>

// Tuple codes and fields of the card information structure, by their PC Card
// metaformat names.
namespace hdk::sim::cis {

constexpr uint8_t CISTPL_NULL = 0x00;
constexpr uint8_t CISTPL_DEVICE = 0x01;
constexpr uint8_t CISTPL_NO_LINK = 0x14;
constexpr uint8_t CISTPL_VERS_1 = 0x15;
constexpr uint8_t CISTPL_CONFIG = 0x1A;
constexpr uint8_t CISTPL_CFTABLE_ENTRY = 0x1B;
constexpr uint8_t CISTPL_MANFID = 0x20;
constexpr uint8_t CISTPL_FUNCID = 0x21;
constexpr uint8_t CISTPL_END = 0xFF;
// A link field of 0xFF ends the chain as CISTPL_END does.
constexpr uint8_t kEndOfChainLink = 0xFF;

constexpr uint8_t DTYPE_NULL = 0x00;
constexpr uint8_t TPLFID_FUNCTION_SERIAL = 0x02;

// TPCE_INDX
constexpr uint8_t TPCE_INDX_INTFACE = 0x80, TPCE_INDX_DEFAULT = 0x40, TPCE_INDX_MASK = 0x3F;
// TPCE_FS feature selection
constexpr uint8_t TPCE_FS_POWER = 0x03, TPCE_FS_TIMING = 0x04, TPCE_FS_IO = 0x08, TPCE_FS_IRQ = 0x10,
                  TPCE_FS_MEM = 0x60, TPCE_FS_MISC = 0x80;
// TPCE_IO
constexpr uint8_t TPCE_IO_LINES = 0x1F, TPCE_IO_8BIT = 0x20, TPCE_IO_16BIT = 0x40, TPCE_IO_RANGE = 0x80;
// TPCE_IR
constexpr uint8_t TPCE_IR_MASK = 0x10, TPCE_IR_LEVEL = 0x20;
// Power parameter selection: one bit per parameter that follows.
constexpr uint8_t TPCE_PD_NOMINAL_V = 0x01;
// Parameter bytes carry further extension bytes while bit 7 is set.
constexpr uint8_t TPCE_EXT = 0x80;

// Card configuration registers (attribute memory, from the TPCC_RADR base).
constexpr uint8_t COR_SRESET = 0x80, COR_LEVIREQ = 0x40, COR_INDEX_MASK = 0x3F;

}  // namespace hdk::sim::cis

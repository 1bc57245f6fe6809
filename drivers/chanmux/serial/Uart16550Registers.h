// Register numbers and bits of a 16550 UART, by their data-sheet names.
#pragma once

#include <cstdint>

namespace chanmux::uart16550 {

// Several registers share an offset. At 0 a read gives RBR and a write goes to THR, until LCR_DLAB
// is set and DLL and DLM replace them and IER; at 2, IIR is read and FCR written.
constexpr unsigned RBR = 0, THR = 0, DLL = 0;
constexpr unsigned IER = 1, DLM = 1;
constexpr unsigned IIR = 2, FCR = 2;
constexpr unsigned LCR = 3, MCR = 4, LSR = 5, MSR = 6, SCR = 7;

constexpr uint8_t IER_ERBFI = 0x01, IER_ETBEI = 0x02, IER_ELSI = 0x04, IER_EDSSI = 0x08;

constexpr uint8_t IIR_NO_INTERRUPT = 0x01, IIR_ID_MASK = 0x0F;
// Compare these after masking with IIR_ID_MASK, since modem status is zero and cannot be tested as
// a bit: 0xCC gives 0x0C, a character time-out.
constexpr uint8_t IIR_MODEM_STATUS = 0x00, IIR_THRE = 0x02, IIR_RECEIVED_DATA = 0x04, IIR_LINE_STATUS = 0x06,
                  IIR_CHARACTER_TIMEOUT = 0x0C;
constexpr uint8_t IIR_FIFOS_ENABLED = 0x40;  // either FIFO bit; both are set on a 16550A

constexpr uint8_t FCR_FIFO_ENABLE = 0x01, FCR_RCVR_FIFO_RESET = 0x02, FCR_XMIT_FIFO_RESET = 0x04,
                  FCR_TRIGGER_8 = 0x80;

constexpr uint8_t LCR_WLS = 0x03, LCR_STB = 0x04, LCR_PARITY = 0x38, LCR_BREAK = 0x40, LCR_DLAB = 0x80;

constexpr uint8_t MCR_DTR = 0x01, MCR_RTS = 0x02, MCR_OUT2 = 0x08;

constexpr uint8_t LSR_DR = 0x01, LSR_OE = 0x02, LSR_PE = 0x04, LSR_FE = 0x08, LSR_BI = 0x10, LSR_THRE = 0x20,
                  LSR_TEMT = 0x40;

// Reading MSR clears its four low change bits, so one read has to serve both changes and levels.
constexpr uint8_t MSR_DCTS = 0x01, MSR_DDSR = 0x02, MSR_TERI = 0x04, MSR_DDCD = 0x08, MSR_CTS = 0x10,
                  MSR_DSR = 0x20, MSR_RI = 0x40, MSR_DCD = 0x80;

constexpr unsigned kFifoDepth = 16;

}  // namespace chanmux::uart16550

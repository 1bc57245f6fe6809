#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sim/pccard/PcCard.h"

namespace hdk::sim {

// The jacket's identity as its VERS_1 tuple carries it (manufacturer, product).
constexpr std::string_view kJacketManufacturer = "Velmor";
constexpr std::string_view kJacketProduct = "eDRO Halcyon Deck for GSM/GPRS";
// The jacket's CISTPL_MANFID codes: its maker's code and its card number,
// which the handheld shows as the last part of the card's PnP id ("-7C70").
constexpr uint16_t kJacketMakerCode = 0x0233;
constexpr uint16_t kJacketCardId = 0x7C70;
// Configuration index of the jacket's entry with the UART at 0x3F8.
constexpr uint8_t kJacketConfigurationIndex = 0x01;

std::vector<uint8_t> jacketCis();
std::vector<uint8_t> foreignCardCis();

// The jacket with its UART and modem; the modem may be absent in tests of the card alone.
std::shared_ptr<PcCard> makeJacketCard(Uart16550& uart, CardModem* modem);
// The jacket with a flat battery: its attribute memory reads all zero, nothing answers.
std::shared_ptr<PcCard> makeFlatBatteryJacket();
// A jacket whose attribute memory faults on every access.
std::shared_ptr<PcCard> makeUnreadableJacket(Uart16550& uart, CardModem* modem);
// Some other maker's card in the slot.
std::shared_ptr<PcCard> makeForeignCard();

}  // namespace hdk::sim

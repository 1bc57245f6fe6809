#include "sim/pccard/CardImages.h"

#include "sim/pccard/Cis.h"

namespace hdk::sim {

using namespace cis;

namespace {

void appendTuple(std::vector<uint8_t>& cis, uint8_t code, const std::vector<uint8_t>& body) {
  cis.push_back(code);
  cis.push_back(uint8_t(body.size()));
  cis.insert(cis.end(), body.begin(), body.end());
}

std::vector<uint8_t> versionOne(std::string_view manufacturer, std::string_view product) {
  std::vector<uint8_t> body = {0x04, 0x01};  // TPLLV1_MAJOR, TPLLV1_MINOR
  for (std::string_view text : {manufacturer, product}) {
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0x00);
  }
  body.push_back(0xFF);
  return body;
}

// The first two tuples put the manufacturer text at CIS octet 8, attribute
// address 0x10, where the handheld looks for the jacket's identity.
std::vector<uint8_t> cardCis(std::string_view manufacturer, std::string_view product, uint16_t maker, uint16_t cardId,
                             const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> cis;
  appendTuple(cis, CISTPL_DEVICE, {DTYPE_NULL, 0xFF});
  appendTuple(cis, CISTPL_VERS_1, versionOne(manufacturer, product));
  // TPLMID_MANF, TPLMID_CARD
  appendTuple(cis, CISTPL_MANFID,
              {uint8_t(maker), uint8_t(maker >> 8), uint8_t(cardId), uint8_t(cardId >> 8)});
  appendTuple(cis, CISTPL_FUNCID, {TPLFID_FUNCTION_SERIAL, 0x00});
  // TPCC_SZ (2-octet register base), TPCC_LAST, TPCC_RADR 0x400, TPCC_RMSK: COR and CCSR.
  appendTuple(cis, CISTPL_CONFIG, {0x01, uint8_t(entries.size()), 0x00, 0x04, 0x03});
  for (const auto& entry : entries) appendTuple(cis, CISTPL_CFTABLE_ENTRY, entry);
  cis.push_back(CISTPL_END);
  return cis;
}

}  // namespace

std::vector<uint8_t> jacketCis() {
  return cardCis(kJacketManufacturer, kJacketProduct, kJacketMakerCode, kJacketCardId,
                 {
                     // Default entry: I/O and memory interface, Vcc 5 V, eight
                     // 8-bit ports at 0x3F8 (ten address lines), a level
                     // interrupt on any of the host's lines.
                     {TPCE_INDX_INTFACE | TPCE_INDX_DEFAULT | kJacketConfigurationIndex, 0x41,
                      0x01 | TPCE_FS_IO | TPCE_FS_IRQ, TPCE_PD_NOMINAL_V, 0x55,
                      TPCE_IO_RANGE | TPCE_IO_8BIT | 10, 0x60, 0xF8, 0x03, 0x07,
                      TPCE_IR_LEVEL | TPCE_IR_MASK, 0xFF, 0xFF},
                     // Eight ports wherever the host puts them (three address lines).
                     {0x02, TPCE_FS_IO, TPCE_IO_8BIT | 3},
                 });
}

std::vector<uint8_t> foreignCardCis() {
  return cardCis("Quillon", "FastLink 56K Modem", 0x0175, 0x1234,
                 {{TPCE_INDX_DEFAULT | 0x01, TPCE_FS_IO, TPCE_IO_RANGE | TPCE_IO_8BIT | 10, 0x60, 0xF8, 0x02, 0x07}});
}

std::shared_ptr<PcCard> makeJacketCard(Uart16550& uart, CardModem* modem) {
  return std::make_shared<PcCard>(CardImage{.cis = jacketCis(), .function = &uart, .modem = modem});
}

std::shared_ptr<PcCard> makeFlatBatteryJacket() {
  return std::make_shared<PcCard>(CardImage{.cis = jacketCis(), .attributes = CardImage::Attributes::AllZero});
}

std::shared_ptr<PcCard> makeUnreadableJacket(Uart16550& uart, CardModem* modem) {
  return std::make_shared<PcCard>(CardImage{
      .cis = jacketCis(), .function = &uart, .modem = modem, .attributes = CardImage::Attributes::Faulting});
}

std::shared_ptr<PcCard> makeForeignCard() { return std::make_shared<PcCard>(CardImage{.cis = foreignCardCis()}); }

}  // namespace hdk::sim

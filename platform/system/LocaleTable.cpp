#include "LocaleTable.h"

#include <iterator>

namespace hdk::locales {
namespace {

const LocaleRecord kLocales[] = {
    {0x0404, u"886", u"TWN", u"Taiwan", u"Chinese"},
    {0x0804, u"86", u"CHN", u"People's Republic of China", u"Chinese"},
    {0x0C04, u"852", u"HKG", u"Hong Kong S.A.R.", u"Chinese"},
    {0x1004, u"65", u"SGP", u"Singapore", u"Chinese"},
    {0x0405, u"420", u"CZE", u"Czech Republic", u"Czech"},
    {0x0406, u"45", u"DNK", u"Denmark", u"Danish"},
    {0x0407, u"49", u"DEU", u"Germany", u"German"},
    {0x0807, u"41", u"CHE", u"Switzerland", u"German"},
    {0x0C07, u"43", u"AUT", u"Austria", u"German"},
    {0x1007, u"352", u"LUX", u"Luxembourg", u"German"},
    {0x0408, u"30", u"GRC", u"Greece", u"Greek"},
    {0x0409, u"1", u"USA", u"United States", u"English"},
    {0x0809, u"44", u"GBR", u"United Kingdom", u"English"},
    {0x0C09, u"61", u"AUS", u"Australia", u"English"},
    {0x1009, u"1", u"CAN", u"Canada", u"English"},
    {0x1409, u"64", u"NZL", u"New Zealand", u"English"},
    {0x1809, u"353", u"IRL", u"Ireland", u"English"},
    {0x1C09, u"27", u"ZAF", u"South Africa", u"English"},
    {0x040A, u"34", u"ESP", u"Spain", u"Spanish"},
    {0x080A, u"52", u"MEX", u"Mexico", u"Spanish"},
    {0x0C0A, u"34", u"ESP", u"Spain", u"Spanish"},
    {0x2C0A, u"54", u"ARG", u"Argentina", u"Spanish"},
    {0x040B, u"358", u"FIN", u"Finland", u"Finnish"},
    {0x040C, u"33", u"FRA", u"France", u"French"},
    {0x080C, u"32", u"BEL", u"Belgium", u"French"},
    {0x0C0C, u"1", u"CAN", u"Canada", u"French"},
    {0x100C, u"41", u"CHE", u"Switzerland", u"French"},
    {0x040E, u"36", u"HUN", u"Hungary", u"Hungarian"},
    {0x0410, u"39", u"ITA", u"Italy", u"Italian"},
    {0x0810, u"41", u"CHE", u"Switzerland", u"Italian"},
    {0x0411, u"81", u"JPN", u"Japan", u"Japanese"},
    {0x0412, u"82", u"KOR", u"Korea", u"Korean"},
    {0x0413, u"31", u"NLD", u"Netherlands", u"Dutch"},
    {0x0813, u"32", u"BEL", u"Belgium", u"Dutch"},
    {0x0414, u"47", u"NOR", u"Norway", u"Norwegian"},
    {0x0415, u"48", u"POL", u"Poland", u"Polish"},
    {0x0416, u"55", u"BRA", u"Brazil", u"Portuguese"},
    {0x0816, u"351", u"PRT", u"Portugal", u"Portuguese"},
    {0x0418, u"40", u"ROM", u"Romania", u"Romanian"},
    {0x0419, u"7", u"RUS", u"Russia", u"Russian"},
    {0x041B, u"421", u"SVK", u"Slovakia", u"Slovak"},
    {0x041D, u"46", u"SWE", u"Sweden", u"Swedish"},
    {0x041F, u"90", u"TUR", u"Turkey", u"Turkish"},
    {0x0422, u"380", u"UKR", u"Ukraine", u"Ukrainian"},
};

}  // namespace

const LocaleRecord* findLocale(LCID lcid) {
  LCID id = lcid & 0xFFFF;
  for (const auto& record : kLocales) {
    if (record.lcid == id) return &record;
  }
  return nullptr;
}

}  // namespace hdk::locales

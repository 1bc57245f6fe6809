#include "LocaleTable.h"

#include <iterator>

namespace hdk::locales {
namespace {

const LocaleRecord kLocales[] = {
    {0x0404, u"886", u"TWN", u"Taiwan", u"Chinese",
     u"yyyy/M/d", u"tt hh:mm:ss", u"上午", u"下午"},
    {0x0804, u"86", u"CHN", u"People's Republic of China", u"Chinese",
     u"yyyy-M-d", u"H:mm:ss", u"上午", u"下午"},
    {0x0C04, u"852", u"HKG", u"Hong Kong S.A.R.", u"Chinese",
     u"d/M/yyyy", u"H:mm:ss", u"AM", u"PM"},
    {0x1004, u"65", u"SGP", u"Singapore", u"Chinese",
     u"d/M/yyyy", u"tt h:mm:ss", u"AM", u"PM"},
    {0x0405, u"420", u"CZE", u"Czech Republic", u"Czech",
     u"d.M.yyyy", u"H:mm:ss", u"dop.", u"odp."},
    {0x0406, u"45", u"DNK", u"Denmark", u"Danish",
     u"dd-MM-yyyy", u"HH:mm:ss", u"", u""},
    {0x0407, u"49", u"DEU", u"Germany", u"German",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0807, u"41", u"CHE", u"Switzerland", u"German",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0C07, u"43", u"AUT", u"Austria", u"German",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x1007, u"352", u"LUX", u"Luxembourg", u"German",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0408, u"30", u"GRC", u"Greece", u"Greek",
     u"d/M/yyyy", u"h:mm:ss tt", u"πμ", u"μμ"},
    {0x0409, u"1", u"USA", u"United States", u"English",
     u"M/d/yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x0809, u"44", u"GBR", u"United Kingdom", u"English",
     u"dd/MM/yyyy", u"HH:mm:ss", u"AM", u"PM"},
    {0x0C09, u"61", u"AUS", u"Australia", u"English",
     u"d/MM/yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x1009, u"1", u"CAN", u"Canada", u"English",
     u"dd/MM/yyyy", u"h:mm:ss tt", u"AM", u"PM"},
    {0x1409, u"64", u"NZL", u"New Zealand", u"English",
     u"d/MM/yyyy", u"h:mm:ss tt", u"a.m.", u"p.m."},
    {0x1809, u"353", u"IRL", u"Ireland", u"English",
     u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x1C09, u"27", u"ZAF", u"South Africa", u"English",
     u"yyyy/MM/dd", u"hh:mm:ss tt", u"AM", u"PM"},
    {0x040A, u"34", u"ESP", u"Spain", u"Spanish",
     u"dd/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x080A, u"52", u"MEX", u"Mexico", u"Spanish",
     u"dd/MM/yyyy", u"hh:mm:ss tt", u"a.m.", u"p.m."},
    {0x0C0A, u"34", u"ESP", u"Spain", u"Spanish",
     u"dd/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x2C0A, u"54", u"ARG", u"Argentina", u"Spanish",
     u"dd/MM/yyyy", u"hh:mm:ss tt", u"a.m.", u"p.m."},
    {0x040B, u"358", u"FIN", u"Finland", u"Finnish",
     u"d.M.yyyy", u"H:mm:ss", u"", u""},
    {0x040C, u"33", u"FRA", u"France", u"French",
     u"dd/MM/yyyy", u"HH:mm:ss", u"", u""},
    {0x080C, u"32", u"BEL", u"Belgium", u"French",
     u"d/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x0C0C, u"1", u"CAN", u"Canada", u"French",
     u"yyyy-MM-dd", u"HH:mm:ss", u"", u""},
    {0x100C, u"41", u"CHE", u"Switzerland", u"French",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x040E, u"36", u"HUN", u"Hungary", u"Hungarian",
     u"yyyy. MM. dd.", u"H:mm:ss", u"de.", u"du."},
    {0x0410, u"39", u"ITA", u"Italy", u"Italian",
     u"dd/MM/yyyy", u"H.mm.ss", u"", u""},
    {0x0810, u"41", u"CHE", u"Switzerland", u"Italian",
     u"dd.MM.yyyy", u"H:mm:ss", u"", u""},
    {0x0411, u"81", u"JPN", u"Japan", u"Japanese",
     u"yyyy/MM/dd", u"H:mm:ss", u"午前", u"午後"},
    {0x0412, u"82", u"KOR", u"Korea", u"Korean",
     u"yyyy-MM-dd", u"tt h:mm:ss", u"오전", u"오후"},
    {0x0413, u"31", u"NLD", u"Netherlands", u"Dutch",
     u"d-M-yyyy", u"H:mm:ss", u"", u""},
    {0x0813, u"32", u"BEL", u"Belgium", u"Dutch",
     u"d/MM/yyyy", u"H:mm:ss", u"", u""},
    {0x0414, u"47", u"NOR", u"Norway", u"Norwegian",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0415, u"48", u"POL", u"Poland", u"Polish",
     u"yyyy-MM-dd", u"HH:mm:ss", u"", u""},
    {0x0416, u"55", u"BRA", u"Brazil", u"Portuguese",
     u"d/M/yyyy", u"H:mm:ss", u"", u""},
    {0x0816, u"351", u"PRT", u"Portugal", u"Portuguese",
     u"dd-MM-yyyy", u"H:mm:ss", u"", u""},
    {0x0418, u"40", u"ROM", u"Romania", u"Romanian",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0419, u"7", u"RUS", u"Russia", u"Russian",
     u"dd.MM.yyyy", u"H:mm:ss", u"", u""},
    {0x041B, u"421", u"SVK", u"Slovakia", u"Slovak",
     u"d. M. yyyy", u"H:mm:ss", u"", u""},
    {0x041D, u"46", u"SWE", u"Sweden", u"Swedish",
     u"yyyy-MM-dd", u"HH:mm:ss", u"", u""},
    {0x041F, u"90", u"TUR", u"Turkey", u"Turkish",
     u"dd.MM.yyyy", u"HH:mm:ss", u"", u""},
    {0x0422, u"380", u"UKR", u"Ukraine", u"Ukrainian",
     u"dd.MM.yyyy", u"H:mm:ss", u"", u""},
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

#include "CountryCodes.h"

#include <iterator>

#include "TextBuffer.h"
#include "win32/strings.h"

namespace {

struct NationalPrefix {
  const WCHAR* country;  // as the platform's locale abbreviates it
  const WCHAR* prefix;
};

// Searched in this order.
const NationalPrefix kNationalPrefixes[] = {
    {u"AFG", u"0"}, {u"ALB", u"0"}, {u"DZA", u"7"}, {u"AGO", u"0"}, {u"AIA", u"1"}, {u"ATG", u"1"}, {u"ARG", u"0"},
    {u"ARM", u"8"}, {u"AUS", u"0"}, {u"AUT", u"0"}, {u"AZE", u"8"}, {u"BHS", u"1"}, {u"BGD", u"0"}, {u"BRB", u"1"},
    {u"BLR", u"8"}, {u"BEL", u"0"}, {u"BLZ", u"0"}, {u"BMU", u"1"}, {u"BIH", u"0"}, {u"BRN", u"0"}, {u"BGR", u"0"},
    {u"KHM", u"0"}, {u"CAN", u"1"}, {u"CYM", u"1"}, {u"CHL", u"0"}, {u"CHN", u"0"}, {u"CXR", u"0"}, {u"CCK", u"0"},
    {u"COK", u"00"}, {u"HRV", u"0"}, {u"CUB", u"0"}, {u"CYP", u"0"}, {u"CZE", u"0"}, {u"DMA", u"1"}, {u"DOM", u"1"},
    {u"ECU", u"0"}, {u"EGY", u"0"}, {u"ERI", u"0"}, {u"EST", u"0"}, {u"ETH", u"0"}, {u"FIN", u"0"}, {u"FRA", u"0"},
    {u"DEU", u"0"}, {u"GRC", u"0"}, {u"GRD", u"1"}, {u"GUM", u"1"}, {u"GTM", u"0"}, {u"GIN", u"0"}, {u"GUY", u"0"},
    {u"HTI", u"0"}, {u"HND", u"0"}, {u"HUN", u"06"}, {u"ISL", u"0"}, {u"IND", u"0"}, {u"IDN", u"0"}, {u"IRN", u"0"},
    {u"IRQ", u"0"}, {u"IRL", u"0"}, {u"ISR", u"0"}, {u"JAM", u"1"}, {u"JPN", u"0"}, {u"JOR", u"0"}, {u"KAZ", u"8"},
    {u"KEN", u"0"}, {u"KIR", u"0"}, {u"PRK", u"0"}, {u"KWT", u"0"}, {u"KGZ", u"8"}, {u"LAO", u"0"}, {u"LVA", u"8"},
    {u"LBN", u"0"}, {u"LSO", u"0"}, {u"LBR", u"22"}, {u"LBY", u"0"}, {u"LTU", u"8"}, {u"MAC", u"0"}, {u"MKD", u"0"},
    {u"MDG", u"0"}, {u"MYS", u"0"}, {u"MDV", u"0"}, {u"MLI", u"0"}, {u"MLT", u"0"}, {u"MHL", u"1"}, {u"MTQ", u"0"},
    {u"MRT", u"0"}, {u"MUS", u"0"}, {u"MEX", u"01"}, {u"FSM", u"1"}, {u"MDA", u"8"}, {u"MCO", u"0"}, {u"MNG", u"0"},
    {u"MSR", u"1"}, {u"MOZ", u"0"}, {u"NAM", u"0"}, {u"NRU", u"0"}, {u"NPL", u"0"}, {u"NLD", u"0"}, {u"ANT", u"0"},
    {u"NCL", u"0"}, {u"NZL", u"0"}, {u"NIC", u"0"}, {u"NER", u"0"}, {u"NGA", u"0"}, {u"NIU", u"0"}, {u"MNP", u"1"},
    {u"OMN", u"0"}, {u"PAK", u"0"}, {u"PAN", u"0"}, {u"PRY", u"0"}, {u"PER", u"0"}, {u"PHL", u"0"}, {u"POL", u"0"},
    {u"PRI", u"1"}, {u"QAT", u"0"}, {u"REU", u"0"}, {u"ROM", u"0"}, {u"RUS", u"8"}, {u"RWA", u"0"}, {u"KNA", u"1"},
    {u"LCA", u"1"}, {u"VCT", u"1"}, {u"SMR", u"0"}, {u"STP", u"0"}, {u"SAU", u"0"}, {u"SEN", u"0"}, {u"SYC", u"0"},
    {u"SLE", u"0"}, {u"SVK", u"0"}, {u"SVN", u"0"}, {u"ZAF", u"0"}, {u"LKA", u"0"}, {u"SDN", u"0"}, {u"SWE", u"0"},
    {u"CHE", u"0"}, {u"SYR", u"0"}, {u"TJK", u"8"}, {u"TZA", u"0"}, {u"THA", u"0"}, {u"TTO", u"1"}, {u"TUN", u"0"},
    {u"TUR", u"0"}, {u"TKM", u"8"}, {u"TCA", u"1"}, {u"UGA", u"0"}, {u"UKR", u"8"}, {u"GBR", u"0"}, {u"USA", u"1"},
    {u"URY", u"0"}, {u"UZB", u"8"}, {u"VEN", u"0"}, {u"VNM", u"0"}, {u"VIR", u"1"}, {u"YEM", u"0"}, {u"YUG", u"0"},
    {u"ZMB", u"0"}, {u"ZWE", u"0"},
};

constexpr int kCountryCodeChars = 6;
constexpr int kCountryClassChars = 4;

}  // namespace

LPCWSTR NationalPrefixOf(LPCWSTR countryAbbreviation) {
  if (!countryAbbreviation) return nullptr;
  for (const auto& row : kNationalPrefixes) {
    if (lstrcmpW(row.country, countryAbbreviation) == 0) return row.prefix;
  }
  return nullptr;
}

bool GetCountryCode(LCID locale, LPWSTR buffer, int size) {
  if (!buffer || size < kCountryCodeChars) {
    if (buffer && size > 0) buffer[0] = 0;
    return false;
  }
  if (GetLocaleInfoW(locale, LOCALE_ICOUNTRY, buffer, size) > 0) return true;
  buffer[0] = 0;
  return false;
}

bool GetCountryClass(LCID locale, LPWSTR buffer, int size) {
  if (!buffer || size < kCountryClassChars) return false;
  buffer[0] = 0;
  WCHAR country[4];
  if (GetLocaleInfoW(locale, LOCALE_SABBREVCTRYNAME, country, static_cast<int>(std::size(country))) <= 0) {
    return false;
  }
  if (LPCWSTR prefix = NationalPrefixOf(country)) common::copyText(buffer, static_cast<size_t>(size), prefix);
  return true;
}

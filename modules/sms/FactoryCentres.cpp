// The shipped SMS service centres, restored by "Factory Settings". Rows are
// grouped by their country abbreviation in ascending order; the list they
// go into sorts by name and keeps rows of equal names in table order. Only
// the rows below are known; the others of the table the handheld shipped
// with are not available, and a row is added here in its place in that
// order as it becomes known.
#include "OptionRules.h"

const FactoryCentre kFactoryCentres[] = {
    {u"AD Andorra", u"+376-301004"},
    {u"AE PTT", u"+971506014994"},
    {u"AT A1", u"+43-6640501"},
    {u"AT max.mobil.", u"+43-676021"},
    {u"ZW Econet Wireless", u"+263-91010030"},
    {nullptr, nullptr},
};

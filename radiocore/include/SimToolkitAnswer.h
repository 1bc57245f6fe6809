// The answers a toolkit dialog offers and returns, and the fixed lists of
// them; every list ends with cEnd, which is also its last answer.
#pragma once

namespace GSM {

enum SimToolkitAnswer : int { cOk = 0, cBack = 1, cHelp = 2, cYes = 3, cNo = 4, cAccept = 5, cReject = 6, cEnd = 7 };

}  // namespace GSM

namespace SimToolkitAnswers {

using GSM::SimToolkitAnswer;

inline constexpr SimToolkitAnswer kBack[] = {GSM::cBack, GSM::cEnd};
inline constexpr SimToolkitAnswer kBackHelp[] = {GSM::cBack, GSM::cHelp, GSM::cEnd};
inline constexpr SimToolkitAnswer kYesNo[] = {GSM::cYes, GSM::cNo, GSM::cBack, GSM::cEnd};
inline constexpr SimToolkitAnswer kYesNoHelp[] = {GSM::cYes, GSM::cNo, GSM::cBack, GSM::cHelp, GSM::cEnd};
inline constexpr SimToolkitAnswer kOkBack[] = {GSM::cOk, GSM::cBack, GSM::cEnd};
inline constexpr SimToolkitAnswer kOk[] = {GSM::cOk, GSM::cEnd};
inline constexpr SimToolkitAnswer kOkBackHelp[] = {GSM::cOk, GSM::cBack, GSM::cHelp, GSM::cEnd};
inline constexpr SimToolkitAnswer kAcceptReject[] = {GSM::cAccept, GSM::cReject, GSM::cEnd};
inline constexpr SimToolkitAnswer kCallQuestion[] = {GSM::cYes, GSM::cNo, GSM::cEnd};

}  // namespace SimToolkitAnswers

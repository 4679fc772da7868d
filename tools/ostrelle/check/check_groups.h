// Each check, by what it looks at; the registry runs them in its own order.
#pragma once

#include "ostrelle/check/checks.h"

namespace ostrelle::tool {

// The file as bytes: encoding, byte order marks, line ends, end-of-file mark.
void CheckEncoding(const CheckInput& in, Findings& findings);
void CheckCrLineEnds(const CheckInput& in, Findings& findings);
void CheckByteOrderMark(const CheckInput& in, Findings& findings);
void CheckDoubleByteOrderMark(const CheckInput& in, Findings& findings);
void CheckEndOfFileMark(const CheckInput& in, Findings& findings);

// The weapon list's header, key and extent.
void CheckHeaders(const CheckInput& in, Findings& findings);
void CheckKeys(const CheckInput& in, Findings& findings);
void CheckListWithoutEquals(const CheckInput& in, Findings& findings);
void CheckEndedEarly(const CheckInput& in, Findings& findings);
void CheckBlankAfterEquals(const CheckInput& in, Findings& findings);
void CheckEmptyList(const CheckInput& in, Findings& findings);

// The names in the list.
void CheckNulInName(const CheckInput& in, Findings& findings);
void CheckNames(const CheckInput& in, Findings& findings);
void CheckCatalogue(const CheckInput& in, Findings& findings);
void CheckDuplicates(const CheckInput& in, Findings& findings);

// The master switch.
void CheckMisplacedSwitch(const CheckInput& in, Findings& findings);
void CheckSwitchValue(const CheckInput& in, Findings& findings);

}  // namespace ostrelle::tool

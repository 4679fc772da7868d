// Each check, by what it looks at; the registry runs them in its own order.
#pragma once

#include "ostrelle/check/checks.h"

namespace ostrelle::tool {

// The file as bytes: encoding, byte order marks, line ends, end-of-file mark.
void Encoding(const CheckInput& in, Findings& findings);
void CrLineEnds(const CheckInput& in, Findings& findings);
void ByteOrderMark(const CheckInput& in, Findings& findings);
void DoubleByteOrderMark(const CheckInput& in, Findings& findings);
void EndOfFileMark(const CheckInput& in, Findings& findings);

// The weapon list's header, key and extent.
void Headers(const CheckInput& in, Findings& findings);
void Keys(const CheckInput& in, Findings& findings);
void ListWithoutEquals(const CheckInput& in, Findings& findings);
void EndedEarly(const CheckInput& in, Findings& findings);
void BlankAfterEquals(const CheckInput& in, Findings& findings);
void EmptyList(const CheckInput& in, Findings& findings);

// The names in the list.
void NulInName(const CheckInput& in, Findings& findings);
void Names(const CheckInput& in, Findings& findings);
void Catalogue(const CheckInput& in, Findings& findings);
void Duplicates(const CheckInput& in, Findings& findings);

// The master switch.
void MisplacedSwitch(const CheckInput& in, Findings& findings);
void SwitchValue(const CheckInput& in, Findings& findings);

}  // namespace ostrelle::tool

#pragma once

namespace celestra::engine {

struct ZodiacOffset {
  float deltaDegMin;      // the user's adjustment, DD.MM form, signed; 0 when tropical (a single)
  double siderealOffset;  // degrees added to every longitude; exactly 0 when tropical
};

// ComputeZodiacOffset: the offset between the tropical and the chosen zodiac.
//
// Inputs:  t, Julian centuries from 1900 January 0.5; zodiac, the custom zodiac parameter
//          (2 = sidereal, anything else tropical); adjustDegrees and adjustMinutes, the signed
//          whole-degree and minute adjustments of the sidereal zodiac.
// Outputs: deltaDegMin is the text "<degrees>.<minutes, two digits when below 10>" read back as
//          a number and negated when the minutes are negative, so both signs apply: (1, 5) gives
//          1.05, (0, -30) gives -0.30, (-1, 30) gives -1.30 and (-1, -30) gives +1.30; minutes
//          are not tested against 59 ((1, 75) gives 1.75, that is 2.25 degrees).
//          siderealOffset = DmsToDecimal(deltaDegMin) + (s - 84038.27) / 3600, where
//          s = 17.23 sin(node) + 1.27 sin(2L) - (5025.64 + 1.11 T) T arc seconds with the Moon's
//          mean node and twice the Sun's mean longitude: about -23.3488 degrees at T = 0.
// Notes:   Throws Failure{5, kZodiacOffset} when the offset is not finite.
ZodiacOffset ComputeZodiacOffset(double t, int zodiac, int adjustDegrees, int adjustMinutes);

// SiderealOffsetOf: the siderealOffset above for a sidereal zodiac whose adjustment is already
// in DD.MM form, as a saved chart keeps it. Throws Failure{5, kZodiacOffset} when not finite.
double SiderealOffsetOf(double t, float deltaDegMin);

}  // namespace celestra::engine

#pragma once

#include <string>

// A component's value in the form SPICE reads: resistor notation puts the multiplier where the
// decimal point stands ("2k2" is "2.2k", "4R7" is "4.7", "1u5" is "1.5u"), "M" is mega ("Meg"
// to SPICE, whose "M" is milli), "µ" is "u", a decimal comma is a point, and a unit after the
// number ("10uF", "5 V", "8 ohm") is dropped. Any other text (a model name such as "TL071", a
// source's "DC 5") comes back unchanged.
std::string ToSpiceValue(const std::string& value);

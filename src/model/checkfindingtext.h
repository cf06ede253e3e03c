#pragma once

#include "model/pagecheck.h"

#include <string>

// A finding as one line of text: its kind, the text concerned for a text error, and the object,
// as in "unconnected pin: component R "R1" pin "" "" at (10,20)".
std::string DescribeFinding(const CheckFinding& finding);

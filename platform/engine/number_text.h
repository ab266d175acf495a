#pragma once
// Floating-point numbers as text and back, the same on every build (the WebAssembly toolchain's
// library has no floating-point conversions of its own of this kind).
//
// shortest_text writes the fewest characters that read back as exactly the same number: the
// digits of the shortest decimal that rounds to it, in plain notation ("30", "0.5", "0.0025") or
// in exponent notation ("1e+20", "1e-05") where that is shorter, plain on a tie; a whole number in
// plain notation is written exactly ("123456789012345683968": as short, and nearer). A float is
// written as a float, so 0.1f is "0.1", not the double nearest it. The C locale's decimal point
// whatever the process's locale is.
//
// parse_number reads a decimal written that way or with more digits: an optional minus, digits
// with at most one point among them, an optional exponent ("e", "E", a sign, digits). Nothing else
// is accepted: no plus sign, no space, no hexadecimal, no "inf" or "nan"; the result is the double
// nearest the decimal, and a decimal beyond the doubles' range is refused.

#include <optional>
#include <string>
#include <string_view>

namespace furrow::engine {

std::string shortest_text(double value);
std::string shortest_text(float value);

std::optional<double> parse_number(std::string_view text);

}  // namespace furrow::engine

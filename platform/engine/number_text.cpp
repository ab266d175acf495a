#include "platform/engine/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace furrow::engine {

namespace {

// A decimal: value = 0.DIGITS x 10^point, or minus that, DIGITS without leading or trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// Written without a decimal point, so that no locale can change how it reads: "25e-4".
std::string plain_form(const Decimal& d) {
    std::string text = d.negative ? "-" : "";
    text += d.digits;
    text += "e" + std::to_string(d.point - static_cast<int>(d.digits.size()));
    return text;
}

template <class T>
T read_back(const std::string& text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// The decimal of `precision` significant digits nearest to `value` (finite, not zero). The digits
// and the exponent are read out of printf's exponent form, skipping whatever decimal point the
// locale writes.
Decimal rounded(double value, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    Decimal d;
    const char* c = text;
    if (*c == '-') d.negative = true, ++c;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') d.digits += *c;
    const int exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    d.point = exponent + 1;
    return d;
}

void trim(Decimal& d) {
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
}

// DIGITS plus `step` (1 or -1) in the last place, keeping the same count of digits; false when that
// would carry out of them or reach zero.
bool nudge(std::string& digits, int step) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int d = digits[i] - '0' + step;
        if (d >= 0 && d <= 9) {
            digits[i] = static_cast<char>('0' + d);
            return digits.front() != '0';
        }
        digits[i] = step > 0 ? '0' : '9';
    }
    return false;
}

// The shortest decimal that reads back as `value`; of those of that length, the nearest to it.
// The correctly rounded one of each length is tried with its two neighbours, since just below a
// power of two the interval that reads back is lopsided and may hold a neighbour and not it.
template <class T>
Decimal shortest(T value) {
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int precision = 1; precision < most; ++precision) {
        const Decimal near = rounded(static_cast<double>(value), precision);
        if (read_back<T>(plain_form(near)) == value) return near;
        for (const int step : {1, -1}) {
            Decimal other = near;
            if (nudge(other.digits, step) && read_back<T>(plain_form(other)) == value) return other;
        }
    }
    return rounded(static_cast<double>(value), most);
}

template <class T>
std::string format(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    Decimal d = shortest(value);
    trim(d);
    const std::string sign = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());

    std::string exponent_form = sign + d.digits.substr(0, 1);
    if (n > 1) exponent_form += "." + d.digits.substr(1);
    const int e = d.point - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    exponent_form += tail;

    std::string plain = sign;
    if (d.point <= 0) {
        plain += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else if (d.point >= n) {
        // Whole: any digits in place of the trailing zeros are as short, and the exact ones are
        // nearest, so the number is written exactly (printf's plain form is exact for a whole number).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        plain += whole;
    } else {
        plain += d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
                 d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return plain.size() <= exponent_form.size() ? plain : exponent_form;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string shortest_text(double value) { return format(value); }
std::string shortest_text(float value) { return format(value); }

std::optional<double> parse_number(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') d.negative = true, ++i;
    bool any_digit = false, seen_point = false;
    long point = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seen_point) {
            seen_point = true;
            continue;
        }
        if (!digit(c)) break;
        any_digit = true;
        // Leading zeros only move the point; digits past those a double can tell apart still count
        // for the rounding, so all are kept.
        if (c == '0' && d.digits.empty()) {
            if (seen_point) --point;
            continue;
        }
        d.digits += c;
        if (!seen_point) ++point;
    }
    if (!any_digit) return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
        if (i == text.size() || !digit(text[i])) return std::nullopt;
        for (; i < text.size() && digit(text[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        if (minus) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
    // Far outside the doubles' range either way: no need to ask.
    const long at = point + exponent;
    if (at > 400) return std::nullopt;
    if (at < -400) return std::nullopt;
    d.point = static_cast<int>(at);
    const double value = std::strtod(plain_form(d).c_str(), nullptr);
    if (std::isinf(value) || value == 0) return std::nullopt;
    return value;
}

}  // namespace furrow::engine

#pragma once
// Sine, cosine, tangent and arctangent that give the same bits on every build. C libraries differ
// in the last bit of these (the native and the browser build's do), and one bit can move a trigger
// by a frame, so anything whose result reaches game state calls these instead. They are built from
// + - * / and exact operations on bits alone, which IEEE 754 defines to the bit, and the build
// forbids fusing a multiply and an add (-ffp-contract=off), so no compiler or C library changes a
// result.
//
// Accuracy: the float forms are correctly rounded (each is worked in double, and in pairs of doubles
// to about 2^-64 when that lies near a rounding point; sin, cos and tan were checked on every
// float, atan2 on 21 billion pairs); the double forms are within 1 ulp and almost always correctly
// rounded. Arguments of any size are reduced against 1,184 bits of 2/pi, so sin(1e22) is as good
// as sin(1). Special values follow the C standard: sin, cos and tan of an infinity are NaN, a zero
// keeps its sign (sin(-0) is -0, tan(-0) is -0, cos(-0) is 1), and atan2 gives the signed
// multiples of pi the standard lists for zeros and infinities (atan2(+0, -0) is pi,
// atan2(-inf, +inf) is -pi/4). Every NaN these return is the default quiet NaN, positive, the same
// bits on every build.

namespace furrow::engine::portable {

float sin(float x);
float cos(float x);
float tan(float x);
// The angle of the point (x, y) from the positive x axis, in [-pi, pi]: on the negative x axis the
// sign of y (of a zero too) chooses pi or -pi.
float atan2(float y, float x);

double sin(double x);
double cos(double x);
double tan(double x);
double atan2(double y, double x);

}  // namespace furrow::engine::portable

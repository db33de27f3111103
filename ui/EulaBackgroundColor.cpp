/*
 * Derives a muted background colour by mixing two colours, lowering the saturation in HSL form and
 * converting back to bytes. MixedPaperColor depends on its arguments alone; EulaBackgroundColor
 * feeds it system colours and fits the result to the display.
 */
#include "ui/EulaBackgroundColor.h"

#include <algorithm>

namespace {

// Each value runs from 0 to 1; hue is a fraction of a full turn, with red at 0, green at 1/3 and
// blue at 2/3.
struct Hsl {
    double h, s, l;
};

// The mix is kept as exact integers (tenths of a byte value) for deciding
// which component is largest: compared as doubles, a value still held with
// the x87 unit's extra precision need not equal its stored copy.
Hsl ToHsl(const int mix[3])
{
    const int maxIndex = mix[0] >= mix[1] && mix[0] >= mix[2] ? 0 : mix[1] >= mix[2] ? 1 : 2;
    const int maxValue = mix[maxIndex];
    const int minValue = std::min({mix[0], mix[1], mix[2]});
    const double r = mix[0] / 2550.0, g = mix[1] / 2550.0, b = mix[2] / 2550.0;
    const double max = maxValue / 2550.0, min = minValue / 2550.0;
    Hsl hsl = {0, 0, (max + min) / 2};
    // A grey has no hue, and its delta of zero would be a divisor below.
    if (maxValue == minValue)
        return hsl;
    double delta = max - min;
    hsl.s = hsl.l <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    // The 6 keeps the hue positive when blue exceeds green: a quotient of -0.5 gives 5.5 / 6,
    // while +0.5 gives 6.5 / 6, which the wrap below turns into 0.5 / 6.
    if (maxIndex == 0)
        hsl.h = (6 + (g - b) / delta) / 6;
    else if (maxIndex == 1)
        hsl.h = (2 + (b - r) / delta) / 6;
    else
        hsl.h = (4 + (r - g) / delta) / 6;
    if (hsl.h > 1)
        hsl.h -= 1;
    return hsl;
}

double HueToComponent(double p, double q, double t)
{
    // Callers pass the hue shifted by a third either way, so it can leave the range 0 to 1 by less
    // than one turn.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

BYTE ToByte(double component) { return static_cast<BYTE>(component * 255 + 0.49); }

}  // namespace

COLORREF MixedPaperColor(COLORREF window, COLORREF face)
{
    // 0.6 window + 0.4 face, in tenths.
    const int mix[3] = {6 * GetRValue(window) + 4 * GetRValue(face), 6 * GetGValue(window) + 4 * GetGValue(face),
                        6 * GetBValue(window) + 4 * GetBValue(face)};
    Hsl hsl = ToHsl(mix);
    hsl.s -= 0.66 * hsl.s;
    // Equal components need no hue. With window 255 and face 240 in each channel the mix is 2490
    // and the result 249.
    if (mix[0] == mix[1] && mix[1] == mix[2])
        return RGB(ToByte(hsl.l), ToByte(hsl.l), ToByte(hsl.l));
    double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    double p = 2 * hsl.l - q;
    return RGB(ToByte(HueToComponent(p, q, hsl.h + 1.0 / 3)), ToByte(HueToComponent(p, q, hsl.h)),
               ToByte(HueToComponent(p, q, hsl.h - 1.0 / 3)));
}

COLORREF EulaBackgroundColor(HWND window)
{
    COLORREF colour = MixedPaperColor(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE));
    if (HDC dc = GetDC(window)) {
        // On a palette display the mix may not be available, so the nearest colour the device can
        // show is taken.
        colour = GetNearestColor(dc, colour);
        ReleaseDC(window, dc);
    }
    return colour;
}

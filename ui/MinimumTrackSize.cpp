/*
 * Derives the smallest drag size from a client area in dialog units and adds allowances for
 * borders and caption.
 */
#include "ui/MinimumTrackSize.h"

#include "ui/DialogUnits.h"

void LimitTrackSize(HWND dialog, int widthUnits, int heightUnits, MINMAXINFO* limits)
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    // On failure the limits stay as the caller passed them in.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return;
    RECT smallest = DialogRectToPixels(dialog, {0, 0, widthUnits, heightUnits});
    limits->ptMinTrackSize.x = smallest.right + 2 * metrics.iBorderWidth + 6;
    limits->ptMinTrackSize.y = smallest.bottom + metrics.iCaptionHeight + 2 * metrics.iBorderWidth + 7;
}

// The paper colour of the agreement: a mix of the window and button-face
// colours with most of its saturation taken out, so that the text reads as
// a document and not as an input field.
#pragma once

#include <windows.h>

// From the system colours, matched to the window's device when possible.
COLORREF EulaBackgroundColor(HWND window);

// The computation alone: 0.6 window + 0.4 face, saturation reduced by 66%.
COLORREF MixedPaperColor(COLORREF window, COLORREF face);

#include "ui/CenterWindow.h"

POINT CenteredPosition(const RECT& workArea, SIZE size, POINT point)
{
    LONG x = point.x - size.cx / 2;
    LONG y = point.y - size.cy / 2;
    if (x < workArea.left)
        x = workArea.left;
    if (y < workArea.top)
        y = workArea.top;
    // One pixel at a time, as long as the window sticks out and its near edge
    // is still inside: a window larger than the work area ends at the left
    // and top edges.
    while (x + size.cx > workArea.right && x > workArea.left)
        --x;
    while (y + size.cy > workArea.bottom && y > workArea.top)
        --y;
    return {x, y};
}

bool CenterWindow(HWND window, CenterOn mode)
{
    RECT workArea;
    RECT frame;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0) || !GetWindowRect(window, &frame))
        return false;
    POINT point;
    HWND owner = mode == CenterOn::Owner ? GetWindow(window, GW_OWNER) : nullptr;
    if (mode == CenterOn::Cursor) {
        if (!GetCursorPos(&point))
            return false;
    } else if (owner) {
        RECT ownerFrame;
        if (!GetWindowRect(owner, &ownerFrame))
            return false;
        point = {ownerFrame.left + (ownerFrame.right - ownerFrame.left) / 2,
                 ownerFrame.top + (ownerFrame.bottom - ownerFrame.top) / 2};
    } else {
        point = {workArea.left + (workArea.right - workArea.left) / 2, workArea.top + (workArea.bottom - workArea.top) / 2};
    }
    POINT corner = CenteredPosition(workArea, {frame.right - frame.left, frame.bottom - frame.top}, point);
    return SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

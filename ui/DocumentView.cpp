#include "ui/DocumentView.h"

#include "ui/WindowBehavior.h"

#include <memory>

namespace {

class DocumentView : public WindowBehavior {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Without WM_SETFOCUS the control never starts its caret; the
        // keyboard focus itself may still rest on it.
        if (message == WM_SETFOCUS)
            return 0;
        LRESULT result = CallPrevious(window, message, wParam, lParam);
        if (message == WM_SETCURSOR) {
            HCURSOR current = GetCursor();
            HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
            if (current != arrow && current != LoadCursor(nullptr, IDC_HAND))
                SetCursor(arrow);
        }
        return result;
    }
};

}  // namespace

bool AttachDocumentView(HWND control) { return AttachBehavior(control, std::make_shared<DocumentView>()); }

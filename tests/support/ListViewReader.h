// Reading another process's windows as a test driver must: the rows of a
// list view (text and image index) through memory allocated in the owning
// process, since list-view messages carry pointers that are not marshalled
// between processes, and finding a top-level window of any process by class
// and title.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ListViewRow {
    std::string text;
    int image = -1;
};

// Every row of the list view; empty when the owner cannot be opened.
std::vector<ListViewRow> ReadListViewRows(HWND listView);

// A visible top-level window of any process with this class and title,
// waiting up to timeoutMs; null when none appears.
HWND WaitForAnyWindow(const char* className, const char* title, DWORD timeoutMs);

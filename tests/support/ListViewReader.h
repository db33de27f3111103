// Reading another process's windows as a test driver must: the rows of a
// list view (text and image index) through memory allocated in the owning
// process, since list-view messages carry pointers that are not marshalled
// between processes.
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

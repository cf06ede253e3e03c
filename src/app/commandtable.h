#pragma once

#include <QString>

// Ids of the framework commands the application places; the editing commands keep the ids of
// the editor core (EditorCommand).
enum AppCommand {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_OBJECT_TYPE = 32785,
    ID_EXPORT_METAFILE = 32790,
    ID_EXPORT_PDF = 32791,
    ID_EXPORT_ALL_METAFILE = 32795,
    ID_CHECK_DOCUMENT = 32815,
    ID_CHECK_PAGE = 32816,
    ID_CHANGE_PAGE_ORDER = 32837,
    ID_UNDO_PAGE_DELETE = 32840,
    ID_ZOOM_IN = 32847,
    ID_ZOOM_OUT = 32848,
    ID_PAN = 32849,
    ID_EXPORT_SVG = 33600,
    ID_EXPORT_PNG = 33601,
    ID_COPY_PICTURE = 33602,
    // The circuit exports and Find.
    ID_EXPORT_NETLIST = 33701,
    ID_EXPORT_BOM = 33702,
    ID_FIND = 33703,
    ID_FIND_NEXT = 33704,
};

// The string of a command: its status-bar prompt, then after the line feed its tooltip. Empty
// for a command that has none.
const char* CommandString(int id);
// The prompt as the status bar shows it (a carriage return before the line feed is dropped).
QString CommandPrompt(int id);
// The tooltip; the prompt when the string has no second part.
QString CommandTooltip(int id);

// The buttons of the two toolbars, left to right; 0 is a separator.
extern const int kMainToolbarButtons[23];
extern const int kObjectToolbarButtons[11];

/*
 * Holds the text of each command id and the id lists of the two toolbars. Each text is a
 * status-bar prompt, optionally followed by a newline and a short name. CommandPrompt and
 * CommandTooltip split that text, and both get it from CommandString, which searches kStrings in a
 * straight line.
 */
#include "app/commandtable.h"

#include "editor/orvctrl.h"

namespace {

// One row of the table: the command id and its text, the prompt first, then optionally a newline
// and the short name.
struct CommandEntry {
    int id;
    const char* text;
};

// Some rows end the prompt with \r\n; CommandPrompt drops the \r, and the short name starts after
// the \n. A row with no newline, such as the one for ID_FILE_MRU_FILE1, serves as both prompt and
// tooltip.
constexpr CommandEntry kStrings[] = {
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_CLOSE, "Close the active document\nClose"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    {57606, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EXPORT_SVG, "Export the shown page as an SVG picture\nExport SVG"},
    {ID_EXPORT_PNG, "Export the shown page as a PNG picture\nExport PNG"},
    {ID_COPY_PICTURE,
     "Put the selection, or the whole page, on the Clipboard as a picture\nCopy as picture"},
    {ID_EDIT_UNDO, "Undo edit action\nUndo edit action"},
    {ID_EDIT_REDO, "Redo the edit action undone last\nRedo edit action"},
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_PROPERTIES, "Object properties\nObject properties"},
    {ID_DELETE_SELECTION, "Delete selection\nDelete selection"},
    {ID_ROTATE_LEFT, "Rotate left\nRotate left"},
    {ID_ROTATE_RIGHT, "Rotate right\nRotate right"},
    {ID_OBJECT_TYPE, "Object type\nObject type"},
    {ID_ADD_PAGE, "Add page\nAdd page"},
    {ID_DELETE_PAGE, "Delete page\nDelete page"},
    {ID_EDIT_CONNECTIONS, "Edit connections\nEdit connections"},
    {ID_PAGE_PROPERTIES, "Page properties\nPage properties"},
    {ID_DOCUMENT_PROPERTIES, "Document properties\nDocument properties"},
    {ID_BRING_TO_FRONT, "Bring to front\nBring to front"},
    {ID_BRING_TO_BACK, "Bring to back\nBring to back"},
    {ID_CHANGE_TYPE, "Change component type\nChange component type"},
    {ID_CHECK_DOCUMENT,
     "Check document for missing connection etc\nCheck document for missing connection etc"},
    {ID_CHECK_PAGE, "Check page for missing connection etc\nCheck page for missing connection etc"},
    {ID_CHANGE_PAGE_ORDER, "Change page order\nChange page order"},
    {ID_UNDO_PAGE_DELETE, "Undo page delete\nUndo page delete"},
    {ID_ZOOM_IN, "Zoom in\r\nZoom in"},
    {ID_ZOOM_OUT, "Zoom out\r\nZoom out"},
    {ID_PAN, "Pan\r\nPan"},
    {ID_EXPORT_NETLIST, "Export the circuit as a netlist: text, SPICE or KiCad\nExport netlist"},
    {ID_EXPORT_BOM, "Export the bill of materials as CSV\nExport bill of materials"},
    {ID_FIND, "Find a text on every page of the document\nFind"},
    {ID_FIND_NEXT, "Show the next match of the last search\nFind next"},
};

} // namespace

// The ids of the main toolbar in order, with 0 entries between groups. The bound 23 matches the
// entries exactly: one more entry would not compile, and one fewer would leave a trailing 0.
const int kMainToolbarButtons[23] = {
    ID_FILE_NEW,
    ID_FILE_OPEN,
    ID_FILE_SAVE,
    0,
    ID_EDIT_COPY,
    ID_EDIT_PASTE,
    0,
    ID_APP_ABOUT,
    0,
    ID_PAGE_PROPERTIES,
    ID_DOCUMENT_PROPERTIES,
    ID_CHANGE_PAGE_ORDER,
    ID_ADD_PAGE,
    ID_DELETE_PAGE,
    ID_UNDO_PAGE_DELETE,
    0,
    ID_ZOOM_IN,
    ID_ZOOM_OUT,
    ID_PAN,
    0,
    ID_EDIT_CONNECTIONS,
    ID_CHECK_PAGE,
    ID_CHECK_DOCUMENT,
};

// The object toolbar, laid out the same way, its 11 entries filling the bound.
const int kObjectToolbarButtons[11] = {
    ID_OBJECT_TYPE,      ID_PROPERTIES,     ID_ROTATE_LEFT,   ID_ROTATE_RIGHT,
    ID_CHANGE_TYPE,      ID_BRING_TO_FRONT, ID_BRING_TO_BACK, 0,
    ID_DELETE_SELECTION, ID_EDIT_UNDO,      ID_EDIT_REDO,
};

// A linear search in which the first row with the id wins. An id not in the table gets an empty
// text rather than a null pointer, so callers can pass the result straight on.
const char* CommandString(int id) {
    for (const CommandEntry& entry : kStrings) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return "";
}

QString CommandPrompt(int id) {
    // fromLatin1 reads the table's bytes one to one, and the rows hold only ASCII.
    QString text = QString::fromLatin1(CommandString(id));
    // The part before the first newline: for "Zoom out\r\nZoom out" that is "Zoom out\r", and the
    // \r is chopped below.
    QString prompt = text.section('\n', 0, 0);
    if (prompt.endsWith('\r')) {
        prompt.chop(1);
    }
    return prompt;
}

QString CommandTooltip(int id) {
    QString text = QString::fromLatin1(CommandString(id));
    // Everything after the first newline, so "Pan\r\nPan" gives "Pan"; a text with no newline is
    // its own tooltip.
    return text.contains('\n') ? text.section('\n', 1) : text;
}

#pragma once

class CConnectionListEditor;
class MessageSink;
class QWidget;

// "Edit connections": the page's components and pins as a text in a resizable dialog, the text
// box and the buttons placed by the editor's Layout. OK applies the text; a wrong line is
// reported, the page rolled back and the dialog stays open with the user's text. True when
// closed by OK.
bool ExecConnectionListEditor(QWidget* parent, CConnectionListEditor& editor,
                              MessageSink& messages);

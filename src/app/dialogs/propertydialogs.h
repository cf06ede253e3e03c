#pragma once

class CComponentDialog;
class CPinDialog;
class CPageDialog;
class CDocumentDialog;
class CConnectionListEditor;
class MessageSink;
class QWidget;

// Thin Qt dialogs over the dialog logic of the editor core: each binds its widgets to the
// logic's members, and OK hands them to the logic, which may refuse and keep the dialog open
// (its message shown through messages, the offending field selected). True when closed by OK.
bool ExecComponentDialog(QWidget* parent, CComponentDialog& dialog, MessageSink& messages);
bool ExecPinDialog(QWidget* parent, CPinDialog& dialog, MessageSink& messages);
bool ExecPageDialog(QWidget* parent, CPageDialog& dialog, MessageSink& messages);
bool ExecDocumentDialog(QWidget* parent, CDocumentDialog& dialog, MessageSink& messages);
bool ExecConnectionListEditor(QWidget* parent, CConnectionListEditor& editor,
                              MessageSink& messages);

#pragma once

class CComponentDialog;
class CPinDialog;
class CPageDialog;
class CDocumentDialog;
class MessageSink;
class QWidget;

// The property dialogs over the dialog logic of the editor core: each shows the logic's control
// texts in widgets named after their control ids, and OK hands them back to the logic, which may
// refuse with a message: the dialog then stays open with the offending field selected. Escape
// and the close box change nothing. True when closed by OK.
bool ExecComponentDialog(QWidget* parent, CComponentDialog& dialog, MessageSink& messages);
bool ExecPinDialog(QWidget* parent, CPinDialog& dialog, MessageSink& messages);
bool ExecPageDialog(QWidget* parent, CPageDialog& dialog, MessageSink& messages);
bool ExecDocumentDialog(QWidget* parent, CDocumentDialog& dialog, MessageSink& messages);

#pragma once

#include "model/geometry.h"

#include <string>
#include <string_view>
#include <vector>

class CPage;
class COrvCtrl;
class MessageSink;

// The logic of the "Edit connections" dialog: every component of a page with its pins as a text
// the user edits, and OK, which applies the text line by line as one undo step and rolls the
// page back at the first wrong line.
class CConnectionListEditor {
  public:
    // One line's tokens share a buffer of this many bytes, each with a terminating NUL.
    static constexpr size_t kTokenBufferSize = 2048;
    static constexpr size_t kMaxTokens = 100;

    struct Token {
        std::string text;
        bool bracket = false; // a [ or ] of the line's syntax, not a text
        bool operator==(const Token&) const = default;
    };
    enum class SplitResult { OK, TOO_MANY };

    // Where the controls go for a client area of w by h with buttons of bw by bh.
    struct LayoutResult {
        CRect edit;
        CPoint ok;
        CPoint cancel;
        bool operator==(const LayoutResult&) const = default;
    };

    CConnectionListEditor(CPage* page, COrvCtrl* ctrl) : m_page(page), m_ctrl(ctrl) {}

    static std::string BuildText(const CPage& page);
    // Splits one line (without its end) into tokens; TOO_MANY when the line holds more than
    // kMaxTokens tokens or they do not fit the buffer.
    static SplitResult SplitLine(std::string_view line, std::vector<Token>& tokens);
    static LayoutResult Layout(int w, int h, int bw, int bh);

    // Fills text from the page.
    void OnInitDialog() { text = BuildText(*m_page); }
    // Applies the lines of the text to the page; at the first wrong line shows its message and
    // returns false, leaving the lines before it applied.
    bool ApplyText(std::string_view source, MessageSink& messages);
    // Applies text in one transaction and repaints the control; when a line is wrong, takes the
    // transaction back with Undo and returns false: the dialog stays open with the text.
    bool OnOK(MessageSink& messages);

    CPage* m_page = nullptr;
    COrvCtrl* m_ctrl = nullptr;
    // What the text box shows.
    std::string text;
};

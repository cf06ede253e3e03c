/*
 * Lets a page's components and their connection points be edited as text. BuildText writes one
 * bracketed line per component and one line per pin. ApplyText reads such text back line by line
 * through SplitLine. OnOK wraps ApplyText in one undo transaction and rolls the page back when any
 * line is refused. Components are found by id and never created; a pin line with an id edits that
 * pin, and one without an id adds a pin to the component above it.
 */
#include "editor/connectionlisteditor.h"

#include "editor/orvctrl.h"
#include "model/component.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"

#include <climits>

namespace {

// atoi without its undefined overflow: leading blanks, a sign, digits, held within int.
int ReadLeadingInt(const std::string& text) {
    // Blanks are spaces and tabs. The value is held at INT_MAX before the sign is applied, so
    // "-99999999999" gives -INT_MAX, not INT_MIN. Text without digits gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
        }
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

// These characters end an unquoted word; inside quotes they are kept as text.
bool EndsWord(char c) {
    return c == ' ' || c == '\t' || c == '#' || c == '[' || c == ']';
}

} // namespace

std::string CConnectionListEditor::BuildText(const CPage& page) {
    // Lines end in CRLF, and ApplyText splits on CR, LF or CRLF.
    std::string out = "# Do not add or delete components (ie only edit properties\r\n"
                      "# Do delete connections but can add and edit them\r\n";
    for (const CComponent* component : page.components) {
        const char* typeName = component->type != nullptr ? component->type->name.c_str() : "";
        // The '#' before the type name starts a comment for SplitLine, so the type is shown to the
        // user but never read back.
        out += FormatText("[\"%s\" \"%s\" %d] #%s\r\n", component->innerText.c_str(),
                          component->outerText.c_str(), component->id, typeName);
        for (const CConnectionPoint* pin : component->pins) {
            out += FormatText("\"%s\" \"%s\" %d\r\n", pin->innerText.c_str(),
                              pin->outerText.c_str(), pin->id);
        }
        out += "\r\n\r\n";
    }
    return out;
}

CConnectionListEditor::SplitResult CConnectionListEditor::SplitLine(std::string_view line,
                                                                    std::vector<Token>& tokens) {
    tokens.clear();
    size_t used = 0;
    // Each token counts its length plus one toward kTokenBufferSize. A token that crosses either
    // limit is still pushed, but the caller is told to stop.
    auto add = [&tokens, &used](Token token) {
        used += token.text.size() + 1;
        tokens.push_back(std::move(token));
        return tokens.size() <= kMaxTokens && used <= kTokenBufferSize;
    };
    size_t i = 0;
    size_t n = line.size();
    while (true) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        // '#' starts a comment only between tokens; inside quotes it is text.
        if (i >= n || line[i] == '#') {
            return SplitResult::OK;
        }
        if (line[i] == '[' || line[i] == ']') {
            if (!add({std::string(1, line[i]), true})) {
                return SplitResult::TOO_MANY;
            }
            ++i;
            continue;
        }
        // A quote may open in the middle of a word, and only its closing quote ends the token. So
        // x"a b"y splits into "xa b" and "y", "" gives an empty token, and an unclosed quote runs
        // to the end of the line.
        Token word;
        bool quoted = false;
        while (i < n) {
            char c = line[i];
            if (c == '"') {
                ++i;
                if (quoted) {
                    break; // the closing quote ends the token
                }
                quoted = true;
                continue;
            }
            if (!quoted && EndsWord(c)) {
                break;
            }
            word.text += c;
            ++i;
        }
        if (!add(std::move(word))) {
            return SplitResult::TOO_MANY;
        }
    }
}

// The edit box fills the area except for a 50-pixel strip at the bottom, and the buttons are
// centred vertically in that strip: h 400 and bh 24 give y 363. OK sits 30 pixels from the right
// edge, and Cancel sits 15 pixels to the left of OK.
CConnectionListEditor::LayoutResult CConnectionListEditor::Layout(int w, int h, int bw, int bh) {
    LayoutResult result;
    result.edit = {0, 0, w, h - 50};
    int y = h - (bh + 50) / 2;
    result.ok = {w - bw - 30, y};
    result.cancel = {w - 2 * bw - 45, y};
    return result;
}

bool CConnectionListEditor::ApplyText(std::string_view source, MessageSink& messages) {
    CComponent* current = nullptr;
    std::vector<Token> tokens;
    size_t at = 0;
    int lineNumber = 0;
    while (at < source.size()) {
        // A CR, an LF or a CRLF each end one line. lineNumber counts lines in that sense, so
        // messages name the line the user sees.
        size_t end = source.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = source.size();
        }
        std::string_view line = source.substr(at, end - at);
        at = end;
        if (at < source.size() && source[at] == '\r') {
            ++at;
        }
        if (at < source.size() && source[at] == '\n') {
            ++at;
        }
        ++lineNumber;

        auto wrong = [&messages](const std::string& message) {
            messages.ShowMessage(message);
            return false;
        };
        if (SplitLine(line, tokens) != SplitResult::OK) {
            return wrong(FormatText("Line %d: a line holds at most %d texts of %d characters "
                                    "together",
                                    lineNumber, static_cast<int>(kMaxTokens),
                                    static_cast<int>(kTokenBufferSize)));
        }
        if (tokens.empty()) {
            continue;
        }
        // The brackets are stripped before the words are counted, so "[ ]" is refused and "[ a b 5
        // ]" leaves three words.
        bool componentLine = tokens.front().bracket && tokens.front().text == "[";
        size_t first = 0;
        size_t count = tokens.size();
        if (componentLine) {
            if (count < 3 || !tokens.back().bracket || tokens.back().text != "]") {
                return wrong("err1");
            }
            first = 1;
            count -= 2;
        }
        int id = 0;
        // With three words the third is an id, and it must read as at least 1, so "0" or "abc"
        // refuse the line. With two words the line has no id.
        if (count == 3) {
            id = ReadLeadingInt(tokens[first + 2].text);
            if (id < 1) {
                return wrong("err2");
            }
            count = 2;
        }
        if (count != 2) {
            return wrong("err3");
        }
        const Token& inner = tokens[first];
        const Token& outer = tokens[first + 1];
        // A pin line needs a component line somewhere above it.
        if (!componentLine && current == nullptr) {
            return wrong("err4");
        }
        if (componentLine) {
            // A component line must carry an id: components are only edited here, never added.
            if (id == 0) {
                return wrong("err6");
            }
            CComponent* component = m_page->FindComponent(id);
            if (component == nullptr) {
                return wrong(
                    FormatText("Line %d: no component of this page has the id %d", lineNumber, id));
            }
            current = component;
            m_page->journal.Log(LOG_COMPONENT_CHANGED, current);
            current->SetInnerText(inner.text);
            current->SetOuterText(outer.text);
        } else if (id == 0) {
            // A pin line without an id adds a pin at 0,0 to the current component, up to
            // kMaxPinsPerComponent pins.
            if (current->pins.size() >= static_cast<size_t>(kMaxPinsPerComponent)) {
                return wrong(FormatText("Line %d: a component holds at most %d connection points",
                                        lineNumber, kMaxPinsPerComponent));
            }
            CConnectionPoint* pin = current->AddPin(0, 0);
            pin->SetInnerText(inner.text);
            pin->SetOuterText(outer.text);
        } else {
            // The id is looked up among the page's vertices and must name a pin of the current
            // component, so a line cannot edit a pin that belongs to another component.
            auto* point = static_cast<CVertex*>(m_page->vertexIds.FindObject(id));
            if (point == nullptr || !point->IsPin()) {
                return wrong(FormatText("Line %d: no connection point of this page has the id %d",
                                        lineNumber, id));
            }
            auto* pin = static_cast<CConnectionPoint*>(point);
            if (pin->component != current) {
                return wrong(FormatText("Line %d: the connection point %d belongs to another "
                                        "component than the one above it",
                                        lineNumber, id));
            }
            m_page->journal.Log(LOG_POINT_CHANGED, pin);
            pin->SetInnerText(inner.text);
            pin->SetOuterText(outer.text);
        }
    }
    return true;
}

bool CConnectionListEditor::OnOK(MessageSink& messages) {
    CUndoLog& journal = m_page->journal;
    // The transaction is ended even on failure and then rolled back, so a refused line also undoes
    // the lines applied before it.
    journal.BeginTransaction();
    bool applied = ApplyText(text, messages);
    if (m_ctrl != nullptr) {
        m_ctrl->Redraw();
    }
    journal.EndTransaction();
    if (!applied) {
        journal.Rollback(*m_page);
    }
    return applied;
}

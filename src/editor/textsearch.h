#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CComponent;
class CConnectionPoint;
class CDiagram;
class CPage;

// Which text of a component a search found.
enum class FoundText { TITLE, INNER_TEXT, PIN_INNER_TEXT, PIN_OUTER_TEXT };

// One text that holds what was searched for. The objects are named by their ids, so a match
// outlives edits of the page: Resolve finds them again, or says they are gone.
struct TextMatch {
    CPage* page = nullptr;
    int pageIndex = 0; // counted from 0, in the diagram's page order at the search
    int componentId = 0;
    int pinId = 0;     // the pin's point id; 0 for the component's own texts
    int pinNumber = 0; // counted from 1 in the component's pin list; 0 for its own texts
    FoundText field = FoundText::TITLE;
    std::string text;
};

// The objects of a match as they are now.
struct ResolvedMatch {
    CPage* page = nullptr;
    CComponent* component = nullptr;
    CConnectionPoint* pin = nullptr; // null for the component's own texts
};

// Texts the way Find compares them: Windows-1252 letters folded to lower case.
std::string FoldCase(const std::string& text);

// Find over a whole document: titles, inner texts and pin texts of every page, compared without
// regard to case, as substrings. Keeps its matches and which of them was shown last, so that
// "next" steps through them and starts over after the last.
class TextSearch {
  public:
    // Every text of the document that holds needle, in page, component and pin order (a
    // component's title, its inner text, then each pin's inner and outer text). An empty
    // needle finds nothing. Returns the number of matches.
    size_t Run(const CDiagram& diagram, const std::string& needle);

    const std::vector<TextMatch>& Matches() const { return matches; }
    const std::string& Needle() const { return needle; }
    // The match shown last; -1 before the first.
    int Current() const { return current; }
    void SetCurrent(int index) { current = index; }
    // The index of the match after the current one, wrapping to the first; -1 when there is
    // none.
    int Next() const;

    // Finds the match's objects in diagram again; false when its page was deleted, its
    // component or pin is gone, or its text no longer holds the needle.
    bool Resolve(const CDiagram& diagram, size_t index, ResolvedMatch& resolved) const;

    // Where a match was found, for a list: "title", "inner text", "pin 2 inner text", ...
    static std::string DescribeField(const TextMatch& match);

  private:
    std::vector<TextMatch> matches;
    std::string needle;
    std::string foldedNeedle;
    int current = -1;
};

/*
 * Finds a text in every page of a diagram without regard to case, keeping the matches so they can
 * be stepped through and found again later. Case folding goes through one 256-entry byte table:
 * FoldCase folds the needle once, and Contains folds each text byte while comparing it with that
 * folded needle. Run resets and fills the matches and the folded needle, which Next and Resolve
 * then read. Resolve looks objects up again by id and checks the text once more.
 */
#include "editor/textsearch.h"

#include "model/component.h"
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"

#include <algorithm>
#include <array>

namespace {

// Lower case of every Windows-1252 byte: ASCII, the accented letters from 0xC0 (not the
// multiplication sign), and the four letter pairs among 0x80..0x9F.
std::array<unsigned char, 256> MakeFoldTable() {
    // Starts as the identity, so bytes not set below fold to themselves.
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        // Upper-case ASCII moves 32 up, e.g. 'A' (65) to 'a' (97); the range from 0xC0 uses the
        // same offset.
        table[c] = static_cast<unsigned char>(c + 32);
    }
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {
            table[c] = static_cast<unsigned char>(c + 32);
        }
    }
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    table[0x9F] = 0xFF;
    return table;
}

const std::array<unsigned char, 256> kFold = MakeFoldTable();

// Whether text holds the folded needle, compared byte by byte through the fold table.
bool Contains(const std::string& text, const std::string& folded) {
    size_t n = folded.size();
    // A shorter text cannot hold the needle; this check also keeps last from wrapping around.
    if (text.size() < n) {
        return false;
    }
    const auto* hay = reinterpret_cast<const unsigned char*>(text.data());
    const auto* pin = reinterpret_cast<const unsigned char*>(folded.data());
    size_t last = text.size() - n;
    for (size_t i = 0; i <= last; ++i) {
        // Only the text is folded here, so the needle must already be folded, as foldedNeedle is.
        if (kFold[hay[i]] != pin[0]) {
            continue;
        }
        size_t k = 1;
        while (k < n && kFold[hay[i + k]] == pin[k]) {
            ++k;
        }
        if (k == n) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FoldCase(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    }
    return folded;
}

size_t TextSearch::Run(const CDiagram& diagram, const std::string& text) {
    matches.clear();
    needle = text;
    foldedNeedle = FoldCase(text);
    current = -1;
    // All state is reset before this check, so an empty search also clears earlier matches and
    // Current.
    if (foldedNeedle.empty()) {
        return 0;
    }
    int pageIndex = 0;
    for (CPage* page : diagram.pages) {
        for (const CComponent* component : page->components) {
            // Records the current page, its index and the component's id; pins add their point id
            // and 1-based number.
            auto found = [&](FoundText field, const std::string& value, int pinId, int pinNumber) {
                matches.push_back({page, pageIndex, component->id, pinId, pinNumber, field, value});
            };
            if (Contains(component->outerText, foldedNeedle)) {
                found(FoundText::TITLE, component->outerText, 0, 0);
            }
            if (Contains(component->innerText, foldedNeedle)) {
                found(FoundText::INNER_TEXT, component->innerText, 0, 0);
            }
            int pinNumber = 0;
            for (const CConnectionPoint* pin : component->pins) {
                ++pinNumber;
                if (Contains(pin->innerText, foldedNeedle)) {
                    found(FoundText::PIN_INNER_TEXT, pin->innerText, pin->id, pinNumber);
                }
                if (Contains(pin->outerText, foldedNeedle)) {
                    found(FoundText::PIN_OUTER_TEXT, pin->outerText, pin->id, pinNumber);
                }
            }
        }
        ++pageIndex;
    }
    // One component can yield up to 2 + 2 * pins matches, one per text.
    return matches.size();
}

int TextSearch::Next() const {
    if (matches.empty()) {
        return -1;
    }
    // With 3 matches, current 2 wraps to 0 and current -1 gives 0.
    return current + 1 < static_cast<int>(matches.size()) ? current + 1 : 0;
}

bool TextSearch::Resolve(const CDiagram& diagram, size_t index, ResolvedMatch& resolved) const {
    if (index >= matches.size()) {
        return false;
    }
    const TextMatch& match = matches[index];
    // The stored page pointer is only compared here, so a deleted page is rejected before it is
    // followed.
    if (std::find(diagram.pages.begin(), diagram.pages.end(), match.page) == diagram.pages.end()) {
        return false;
    }
    CComponent* component = match.page->FindComponent(match.componentId);
    if (component == nullptr) {
        return false;
    }
    CConnectionPoint* pin = nullptr;
    const std::string* text = nullptr;
    switch (match.field) {
    case FoundText::TITLE:
        text = &component->outerText;
        break;
    case FoundText::INNER_TEXT:
        text = &component->innerText;
        break;
    case FoundText::PIN_INNER_TEXT:
    case FoundText::PIN_OUTER_TEXT: {
        // The pin is found by its point id and must still belong to the same component.
        auto* point = static_cast<CVertex*>(match.page->vertexIds.FindObject(match.pinId));
        if (point == nullptr || point->component != component) {
            return false;
        }
        pin = static_cast<CConnectionPoint*>(point);
        text = match.field == FoundText::PIN_INNER_TEXT ? &pin->innerText : &pin->outerText;
        break;
    }
    }
    // Checked against the needle of the last Run, so an edited text that no longer holds it fails.
    if (!Contains(*text, foldedNeedle)) {
        return false;
    }
    resolved = {match.page, component, pin};
    return true;
}

std::string TextSearch::DescribeField(const TextMatch& match) {
    switch (match.field) {
    case FoundText::TITLE:
        return "title";
    case FoundText::INNER_TEXT:
        return "inner text";
    case FoundText::PIN_INNER_TEXT:
        return FormatText("pin %d inner text", match.pinNumber);
    case FoundText::PIN_OUTER_TEXT:
        return FormatText("pin %d outer text", match.pinNumber);
    }
    // Reached only for a field value outside the four enumerators.
    return {};
}

// The consistency check of a page: drawing faults are counted and selected so that the user
// sees them. Nothing but the selection and the vertices' scratch slots changes.
#include "model/pagecheck.h"

#include "model/check.h"
#include "model/component.h"
#include "model/connection.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

std::string FormatCheckReport(const CheckCounters& counters) {
    return FormatText("Found :\r\n%d colinear or overlap connections\r\n%d zero-length "
                      "connections\r\n%d middle vertex\r\n%d single vertex\r\n%d unconnected "
                      "pins\r\n%d out of page components\r\n%d text property errors\r\nfor all "
                      "page(s)",
                      counters.overlapping, counters.zeroLength, counters.middleVertices,
                      counters.singleVertices, counters.unconnectedPins, counters.outOfPage,
                      counters.textErrors);
}

namespace {

// The horizontal or the vertical connections met so far that overlap none before them, ordered
// by their line and then by their lower end. They are disjoint on each line, so only the two
// neighbours of a new segment can overlap it. A balanced tree keeps each test O(log n).
class CSegmentsOnLines {
  public:
    // True when the segment from lo to hi (lo < hi) on line overlaps a kept one; otherwise it
    // is kept. Segments that only touch end to end do not overlap.
    bool OverlapsOrKeep(int line, int lo, int hi) {
        // The first segment that lies after the new one: a later line, or a lower end above lo.
        auto after = segments.upper_bound({line, lo});
        if (after != segments.end() && after->first.first == line && after->first.second < hi) {
            return true;
        }
        if (after != segments.begin()) {
            auto before = std::prev(after);
            if (before->first.first == line && before->second > lo) {
                return true;
            }
        }
        segments.emplace_hint(after, std::make_pair(line, lo), hi);
        return false;
    }

  private:
    // (line, lower end) -> upper end
    std::map<std::pair<int, int>, int> segments;
};

class CPageChecker {
  public:
    CPageChecker(CPage& owner, CheckCounters& counts, CheckListener* hearer)
        : page(owner), counters(counts), listener(hearer) {}

    void Run() {
        page.ClearSelection();
        CheckConnections();
        FillSlots();
        CheckVertices();
        CheckComponents();
        CheckTexts();
    }

  private:
    void Report(CheckFinding finding) {
        if (listener != nullptr) {
            listener->Found(finding);
        }
    }

    void CheckConnections() {
        CSegmentsOnLines vertical;
        CSegmentsOnLines horizontal;
        for (CConnection* connection : page.connections) {
            CPoint p1 = connection->id1->GetAbsPos();
            CPoint p2 = connection->id2->GetAbsPos();
            bool overlaps = false;
            if (p1 == p2) {
                counters.zeroLength += 1;
                connection->id1->selected = 1;
                connection->id2->selected = 1;
                Report({FINDING_ZERO_LENGTH, nullptr, nullptr, nullptr, connection});
                continue;
            }
            if (p1.x == p2.x) {
                overlaps =
                    vertical.OverlapsOrKeep(p1.x, std::min(p1.y, p2.y), std::max(p1.y, p2.y));
            } else if (p1.y == p2.y) {
                overlaps =
                    horizontal.OverlapsOrKeep(p1.y, std::min(p1.x, p2.x), std::max(p1.x, p2.x));
            }
            if (overlaps) {
                counters.overlapping += 1;
                connection->selected = 1;
                Report({FINDING_OVERLAPPING, nullptr, nullptr, nullptr, connection});
            }
        }
    }

    static void TakeSlot(CVertex* point, CConnection* connection) {
        if (point->IsPin()) {
            return;
        }
        if (point->firstConnection == nullptr) {
            point->firstConnection = connection;
        } else if (point->secondConnection == nullptr) {
            point->secondConnection = connection;
        }
    }

    void FillSlots() {
        for (CVertex* vertex : page.vertices) {
            vertex->firstConnection = nullptr;
            vertex->secondConnection = nullptr;
        }
        for (CConnection* connection : page.connections) {
            TakeSlot(connection->id1, connection);
            TakeSlot(connection->id2, connection);
        }
    }

    void CheckVertices() {
        for (CVertex* vertex : page.vertices) {
            ORV_CHECK(vertex->connectionCount >= 1, "ERR444");
            if (vertex->connectionCount == 2) {
                const CConnection* a = vertex->firstConnection;
                const CConnection* b = vertex->secondConnection;
                CPoint a1 = a->id1->GetAbsPos();
                CPoint a2 = a->id2->GetAbsPos();
                CPoint b1 = b->id1->GetAbsPos();
                CPoint b2 = b->id2->GetAbsPos();
                if ((a1.x == a2.x && b1.x == b2.x) || (a1.y == a2.y && b1.y == b2.y)) {
                    counters.middleVertices += 1;
                    vertex->selected = 1;
                    Report({FINDING_MIDDLE_VERTEX, nullptr, nullptr, vertex, nullptr});
                }
            } else if (vertex->connectionCount == 1) {
                counters.singleVertices += 1;
                vertex->selected = 1;
                Report({FINDING_SINGLE_VERTEX, nullptr, nullptr, vertex, nullptr});
            }
        }
    }

    void CheckComponents() {
        CRect area = page.GetPageRect();
        for (CComponent* component : page.components) {
            const CRect& box = component->pos;
            if (box.left < area.left || box.right >= area.right || box.top < area.top ||
                box.bottom >= area.bottom) {
                component->selected = 1;
                counters.outOfPage += 1;
                Report({FINDING_OUT_OF_PAGE, component, nullptr, nullptr, nullptr});
            }
            for (CConnectionPoint* pin : component->pins) {
                ORV_CHECK(pin->connectionCount == 0 || pin->connectionCount == 1, "ERR445");
                if (pin->connectionCount == 0) {
                    pin->selected = 1;
                    counters.unconnectedPins += 1;
                    Report({FINDING_UNCONNECTED_PIN, component, pin, nullptr, nullptr});
                }
            }
        }
    }

    void TextError(CComponent* component, CConnectionPoint* pin, const char* detail) {
        component->selected = 1;
        if (pin != nullptr) {
            pin->selected = 1;
        }
        counters.textErrors += 1;
        Report({FINDING_TEXT_ERROR, component, pin, nullptr, nullptr, detail});
    }

    void CheckTexts() {
        for (CComponent* component : page.components) {
            const CComponentType* type = component->type;
            if (type->fixedConnection && component->pins.empty()) {
                continue;
            }
            // A plain type is drawn from its texts, so every text is needed; a type with an
            // image or a drawing shows itself, and only its title is wanted.
            bool plain = !type->HasImage() && type->drawing.empty();
            if (plain) {
                if (component->innerText.empty() || component->outerText.empty()) {
                    TextError(component, nullptr, "inner text or title missing");
                }
                for (CConnectionPoint* pin : component->pins) {
                    if (pin->innerText.empty() || pin->outerText.empty()) {
                        TextError(component, pin, "pin text missing");
                    }
                }
                continue;
            }
            if (!component->innerText.empty()) {
                TextError(component, nullptr, "inner text not wanted");
            }
            if (component->outerText.empty() && !component->NoTitle) {
                TextError(component, nullptr, "title missing");
            }
            for (CConnectionPoint* pin : component->pins) {
                if (!pin->innerText.empty() || !pin->outerText.empty()) {
                    TextError(component, pin, "pin text not wanted");
                }
            }
        }
    }

    CPage& page;
    CheckCounters& counters;
    CheckListener* listener;
};

} // namespace

void CPage::Check(CheckCounters& counters, CheckListener* listener) {
    CPageChecker(*this, counters, listener).Run();
}

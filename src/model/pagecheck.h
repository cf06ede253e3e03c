#pragma once

#include <string>

class CComponent;
class CConnection;
class CConnectionPoint;
class CVertex;

// What the consistency check counts. Check adds to the counters and never resets them, so one
// record can sum a whole document.
struct CheckCounters {
    int zeroLength = 0;      // connections whose ends are at the same place
    int overlapping = 0;     // horizontal or vertical connections over an earlier one
    int middleVertices = 0;  // free vertices between two horizontal or two vertical connections
    int singleVertices = 0;  // free vertices with one connection
    int unconnectedPins = 0; // pins without connection
    int outOfPage = 0;       // components not inside the page rectangle
    int textErrors = 0;      // texts missing or superfluous for the component's kind

    CheckCounters& operator+=(const CheckCounters& part) {
        zeroLength += part.zeroLength;
        overlapping += part.overlapping;
        middleVertices += part.middleVertices;
        singleVertices += part.singleVertices;
        unconnectedPins += part.unconnectedPins;
        outOfPage += part.outOfPage;
        textErrors += part.textErrors;
        return *this;
    }

    bool IsClean() const {
        return zeroLength == 0 && overlapping == 0 && middleVertices == 0 && singleVertices == 0 &&
               unconnectedPins == 0 && outOfPage == 0 && textErrors == 0;
    }
};

// The report shown after a check, lines ending CR LF, the last one ("for all page(s)") without.
std::string FormatCheckReport(const CheckCounters& counters);

enum CheckFindingKind {
    FINDING_ZERO_LENGTH,
    FINDING_OVERLAPPING,
    FINDING_MIDDLE_VERTEX,
    FINDING_SINGLE_VERTEX,
    FINDING_UNCONNECTED_PIN,
    FINDING_OUT_OF_PAGE,
    FINDING_TEXT_ERROR,
};

// One thing the check counted, with the objects concerned (null where they do not apply).
struct CheckFinding {
    CheckFindingKind kind = FINDING_ZERO_LENGTH;
    const CComponent* component = nullptr;
    const CConnectionPoint* pin = nullptr;
    const CVertex* vertex = nullptr;
    const CConnection* connection = nullptr;
    // For a text error, which text is wrong; empty otherwise.
    const char* detail = "";
};

// Hears of every finding of a check, in the order they are counted.
class CheckListener {
  public:
    virtual ~CheckListener() = default;
    virtual void Found(const CheckFinding& finding) = 0;
};

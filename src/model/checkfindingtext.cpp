// The words of a check finding, shared by the command-line listing and the editor's list.
#include "model/checkfindingtext.h"

#include "model/component.h"
#include "model/connection.h"
#include "model/messages.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"

namespace {

const char* KindName(CheckFindingKind kind) {
    switch (kind) {
    case FINDING_ZERO_LENGTH:
        return "zero-length connection";
    case FINDING_OVERLAPPING:
        return "overlapping connection";
    case FINDING_MIDDLE_VERTEX:
        return "middle vertex";
    case FINDING_SINGLE_VERTEX:
        return "single vertex";
    case FINDING_UNCONNECTED_PIN:
        return "unconnected pin";
    case FINDING_OUT_OF_PAGE:
        return "out of page component";
    case FINDING_TEXT_ERROR:
        return "text property error";
    }
    // Reached only for a value outside the listed kinds, which gets the generic word.
    return "finding";
}

std::string Position(CPoint p) {
    return FormatText("(%d,%d)", p.x, p.y);
}

// What a finding concerns: the position of a connection or vertex, the type and title of a
// component, and the texts of a pin.
std::string DescribeObject(const CheckFinding& finding) {
    // The first set pointer decides, in the order connection, vertex, component, so a finding that
    // carries a connection is described by that connection alone.
    if (finding.connection != nullptr) {
        return FormatText("connection %s-%s",
                          Position(finding.connection->id1->GetAbsPos()).c_str(),
                          Position(finding.connection->id2->GetAbsPos()).c_str());
    }
    if (finding.vertex != nullptr) {
        return FormatText("vertex %s", Position(finding.vertex->pos).c_str());
    }
    // With no object at all the description is empty, and the line ends in ": ".
    if (finding.component == nullptr) {
        return {};
    }
    // This dereferences the component's type, so a finding's component must have one.
    std::string object = FormatText("component %s \"%s\"", finding.component->type->name.c_str(),
                                    finding.component->outerText.c_str());
    // The pin part follows the component's own words and gives the pin's page position from
    // GetAbsPos.
    if (finding.pin != nullptr) {
        object +=
            FormatText(" pin \"%s\" \"%s\" at %s", finding.pin->innerText.c_str(),
                       finding.pin->outerText.c_str(), Position(finding.pin->GetAbsPos()).c_str());
    }
    return object;
}

} // namespace

std::string DescribeFinding(const CheckFinding& finding) {
    // detail is a C string. When it is empty no parentheses appear; otherwise detail "x" gives
    // "text property error (x): component ...".
    std::string detail =
        finding.detail[0] != '\0' ? FormatText(" (%s)", finding.detail) : std::string();
    return FormatText("%s%s: %s", KindName(finding.kind), detail.c_str(),
                      DescribeObject(finding).c_str());
}

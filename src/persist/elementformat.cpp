// Readers and writers of the single elements: components, pins, free vertices, connections.
#include "model/component.h"
#include "model/connection.h"
#include "model/messages.h"
#include "model/page.h"
#include "model/vertex.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/formatsupport.h"
#include "persist/xmlreader.h"

#include <cstdlib>
#include <optional>

namespace {

// Writes the text only when the caller passed a string to receive it.
void SetProblem(std::string* problem, std::string text) {
    if (problem != nullptr) {
        *problem = std::move(text);
    }
}

// Inclusive on both sides: -100000000 and 100000000 pass, 100000001 fails.
bool InRange(int value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

// Coordinates from a file are held within kMaxCoordinate; the journal reads back whatever the
// model held when it wrote.
bool ReadPosition(const char* value, int* coordinates, int count, bool journalForm,
                  std::string* problem) {
    // count is 4 for a component box and 2 for a point; the message names the form expected.
    if (!ParseIntTuple(value, coordinates, count)) {
        SetProblem(problem, count == 4 ? "pos is missing or not of the form (left,top,right,bottom)"
                                       : "pos is missing or not of the form (x,y)");
        return false;
    }
    // The journal form skips the range check entirely.
    for (int i = 0; i < count && !journalForm; ++i) {
        if (!InRange(coordinates[i])) {
            SetProblem(problem, FormatText("pos \"%s\" lies beyond %d", value, kMaxCoordinate));
            return false;
        }
    }
    return true;
}

int ReadFlag(const char* value, int defaultValue) {
    if (value == nullptr) {
        return defaultValue;
    }
    // Read for three attributes of every component: compared by hand, not through strcmp.
    if (value[0] == 't' && value[1] == 'r' && value[2] == 'u' && value[3] == 'e' &&
        value[4] == '\0') {
        return 1;
    }
    if (value[0] == 'f' && value[1] == 'a' && value[2] == 'l' && value[3] == 's' &&
        value[4] == 'e' && value[5] == '\0') {
        return 0;
    }
    return defaultValue;
}

// A page without a library finds no type, which ReadComponent reports as a type that is not in the
// library.
CComponentType* FindTypeByName(const CPage* page, const char* name) {
    return page->library != nullptr ? page->library->FindType(name) : nullptr;
}

template <class Enum>
bool ReadWord(const char* value, const char* defaultWord, bool (*convert)(const char*, Enum&),
              Enum& field, const char* attribute, const char* choices, std::string* problem) {
    // A missing attribute is converted from defaultWord; a present value that convert rejects
    // fails with the allowed choices.
    if (convert(value != nullptr ? value : defaultWord, field)) {
        return true;
    }
    SetProblem(problem, FormatText("%s \"%s\" is not one of %s", attribute, value, choices));
    return false;
}

// Indexes into componentNames and into the values array that Find fills.
enum {
    TYPE,
    POS,
    ORIENTATION,
    INNER_TEXT,
    OUTER_TEXT,
    TITLE_ALIGN,
    TITLE_SIDE,
    REVERT_TITLE,
    REVERT_INNER,
    NO_TITLE,
    IN_H_ALIGN,
    IN_V_ALIGN,
    COMPONENT_ATTRIBUTES
};
// In the order the writer puts them.
const char* const componentNames[COMPONENT_ATTRIBUTES] = {
    "type",       "pos",         "orientation", "innerText", "outerText",  "title_align",
    "title_side", "revertTitle", "revertInner", "NoTitle",   "in_h_align", "in_v_align"};
// ReadConnectionPoint reads them as values 0 to 3; ReadVertice uses the first two of vertexNames
// the same way.
const char* const pinNames[4] = {"pos", "id", "innerText", "outerText"};
const char* const vertexNames[2] = {"pos", "id"};
const char* const connectionNames[2] = {"id1", "id2"};

// The caller's cache, or one made for this element alone: a cache is large enough that making
// one for every element of a page would show.
CReadCache& CacheOrLocal(CReadCache* cache, std::optional<CReadCache>& local) {
    if (cache != nullptr) {
        return *cache;
    }
    return local.emplace();
}

} // namespace

// Each lookup is built once over its attribute names; each count must match the length of its
// array above.
CReadCache::CReadCache()
    : component(componentNames, COMPONENT_ATTRIBUTES), pin(pinNames, 4), vertex(vertexNames, 2),
      connection(connectionNames, 2) {}

// The document form nests the component's pins inside its element; the journal form names the
// component by id, closes the tag at once and carries no pins.
void AppendComponent(CLineBuilder& text, const CComponent& component, bool journalForm) {
    text.Add("<Component ");
    if (journalForm) {
        text.Add("id=").Add(component.id).Add(" ");
    }
    text.Add("type=\"").Add(component.type->name).Add("\" pos=\"(").Add(component.pos.left);
    text.Add(",").Add(component.pos.top).Add(",").Add(component.pos.right).Add(",");
    text.Add(component.pos.bottom).Add(")\" orientation=").Add(component.orientation);
    text.Add(" innerText=\"").Add(component.innerText).Add("\" outerText=\"");
    text.Add(component.outerText).Add("\" title_align=").Add(HAlignToText(component.title_align));
    text.Add(" title_side=").Add(SideToText(component.title_side)).Add(" revertTitle=");
    text.AddFlag(component.revertTitle).Add(" revertInner=").AddFlag(component.revertInner);
    text.Add(" NoTitle=").AddFlag(component.NoTitle).Add(" in_h_align=");
    text.Add(HAlignToText(component.in_h_align)).Add(" in_v_align=");
    text.Add(VAlignToText(component.in_v_align)).Add(journalForm ? " />" : ">").EndLine();
    if (journalForm) {
        return;
    }
    text.Add("<ConnectionPoints>").EndLine();
    for (const CConnectionPoint* pin : component.pins) {
        AppendConnectionPoint(text, *pin, false);
    }
    text.Add("</ConnectionPoints>").EndLine();
    text.Add("</Component>").EndLine();
}

void AppendConnectionPoint(CLineBuilder& text, const CConnectionPoint& pin, bool journalForm) {
    if (journalForm) {
        // The journal pin names its component by co_id; the document pin carries only its file
        // number, since its component is the element it is nested in.
        text.Add("<ConnectionPoint id=").Add(pin.id).Add(" co_id=").Add(pin.component->id);
        text.Add("  pos=\"(").Add(pin.pos.x).Add(",").Add(pin.pos.y).Add(")\"");
    } else {
        text.Add("<ConnectionPoint pos=\"(").Add(pin.pos.x).Add(",").Add(pin.pos.y);
        text.Add(")\" id=").Add(pin.fileId);
    }
    text.Add(" innerText=\"").Add(pin.innerText).Add("\" outerText=\"").Add(pin.outerText);
    text.Add("\"/>").EndLine();
}

void AppendVertice(CLineBuilder& text, const CVertex& point, bool journalForm) {
    // The position written is GetAbsPos, not pos; ReadPoint puts that value back into pos.
    CPoint at = point.GetAbsPos();
    if (journalForm) {
        text.Add("<Vertice id=").Add(point.id).Add(" pos=\"(").Add(at.x).Add(",").Add(at.y);
        text.Add(")\"/>");
    } else {
        text.Add("<Vertice pos=\"(").Add(at.x).Add(",").Add(at.y).Add(")\" id=");
        text.Add(point.fileId).Add("/>");
    }
    text.EndLine();
}

void AppendConnection(CLineBuilder& text, const CConnection& connection, bool journalForm) {
    text.Add("<Connection ");
    if (journalForm) {
        text.Add("id=").Add(connection.id).Add(" id1=").Add(connection.id1->id).Add(" id2=");
        text.Add(connection.id2->id);
    } else {
        // The document form names the ends by their fileId, so the ends must already have file
        // numbers.
        text.Add("id1=").Add(connection.id1->fileId).Add(" id2=").Add(connection.id2->fileId);
    }
    text.Add("/>").EndLine();
}

bool WriteComponent(const CComponent& component, COutputStream& out, bool journalForm) {
    CLineBuilder text;
    AppendComponent(text, component, journalForm);
    // The whole element is built first and written in one call; a WriteTo result of 0 counts as a
    // failed write.
    return text.WriteTo(out) != 0;
}

bool WriteConnectionPoint(const CConnectionPoint& pin, COutputStream& out, bool journalForm) {
    CLineBuilder text;
    AppendConnectionPoint(text, pin, journalForm);
    return text.WriteTo(out) != 0;
}

bool WriteVertice(const CVertex& point, COutputStream& out, bool journalForm) {
    CLineBuilder text;
    AppendVertice(text, point, journalForm);
    return text.WriteTo(out) != 0;
}

bool WriteConnection(const CConnection& connection, COutputStream& out, bool journalForm) {
    CLineBuilder text;
    AppendConnection(text, connection, journalForm);
    return text.WriteTo(out) != 0;
}

bool ReadComponent(CComponent& component, const CXmlNode* element, bool journalForm,
                   std::string* problem, CReadCache* cache) {
    std::optional<CReadCache> local;
    CReadCache& reading = CacheOrLocal(cache, local);
    const char* values[COMPONENT_ATTRIBUTES];
    // Find fills one entry per name in componentNames, with nullptr for each attribute that is
    // absent.
    reading.component.Find(element, values);

    const char* typeName = values[TYPE] != nullptr ? values[TYPE] : "";
    // The cache remembers the last type found, so a run of components of one type skips the
    // library lookup. A miss stores nullptr, so the next component looks the type up again.
    CComponentType* type = reading.lastType;
    if (type == nullptr || type->name != typeName) {
        type = FindTypeByName(component.page, typeName);
        reading.lastType = type;
    }
    if (type == nullptr) {
        SetProblem(problem, FormatText("the type \"%s\" is not in the library", typeName));
        return false;
    }
    component.type = type;
    component.NoTitle = ReadFlag(values[NO_TITLE], 0);
    int box[4];
    if (!ReadPosition(values[POS], box, 4, journalForm, problem)) {
        return false;
    }
    component.pos = {box[0], box[1], box[2], box[3]};
    // An empty or inverted file box gets a width or height of 10 from its left or top: (5,5,5,20)
    // becomes (5,5,15,20). Journal boxes are taken as written.
    if (!journalForm) {
        if (component.pos.left >= component.pos.right) {
            component.pos.right = component.pos.left + 10;
        }
        if (component.pos.top >= component.pos.bottom) {
            component.pos.bottom = component.pos.top + 10;
        }
    }
    // A missing orientation is 0; the long long result is checked against 0 to 3 before it is
    // narrowed to int.
    long long orientation = values[ORIENTATION] != nullptr ? ParseInteger(values[ORIENTATION]) : 0;
    if (orientation < 0 || orientation > 3) {
        SetProblem(problem, FormatText("orientation \"%s\" is not 0 to 3", values[ORIENTATION]));
        return false;
    }
    component.orientation = static_cast<int>(orientation);
    component.revertTitle = ReadFlag(values[REVERT_TITLE], 0);
    component.revertInner = ReadFlag(values[REVERT_INNER], 0);
    component.innerText = values[INNER_TEXT] != nullptr ? values[INNER_TEXT] : "";
    component.outerText = values[OUTER_TEXT] != nullptr ? values[OUTER_TEXT] : "";
    if (!ReadWord(values[TITLE_ALIGN], "center", TryHAlignFromText, component.title_align,
                  "title_align", "left, right, center", problem) ||
        !ReadWord(values[TITLE_SIDE], "top", TrySideFromText, component.title_side, "title_side",
                  "top, left, bottom, right", problem) ||
        !ReadWord(values[IN_H_ALIGN], "center", TryHAlignFromText, component.in_h_align,
                  "in_h_align", "left, right, center", problem) ||
        !ReadWord(values[IN_V_ALIGN], "center", TryVAlignFromText, component.in_v_align,
                  "in_v_align", "top, bottom, center", problem)) {
        return false;
    }
    // The journal form ends here, without fixed sizing, the check on the far corner, or pins.
    if (journalForm) {
        return true;
    }
    // A fixed-size type sets the box from its left and top. Orientations 1 and 3 exchange width
    // and height, so a 40 by 20 type at orientation 1 and (0,0) gets (0,0,20,40).
    if (type->fixedSize) {
        bool exchanged = component.orientation == 1 || component.orientation == 3;
        int w = exchanged ? type->height : type->width;
        int h = exchanged ? type->width : type->height;
        // Because left and the size are both within kMaxCoordinate, their sum stays within twice
        // that and cannot overflow int.
        if (!InRange(w) || !InRange(h)) {
            SetProblem(problem, FormatText("the type \"%s\" has a size beyond %d", typeName,
                                           kMaxCoordinate));
            return false;
        }
        component.pos.right = component.pos.left + w;
        component.pos.bottom = component.pos.top + h;
    }
    // After the +10 or the fixed sizing, right and bottom can reach up to twice kMaxCoordinate, so
    // they are checked again here.
    if (!InRange(component.pos.right) || !InRange(component.pos.bottom)) {
        SetProblem(problem, FormatText("the box (%d,%d,%d,%d) reaches beyond %d",
                                       component.pos.left, component.pos.top, component.pos.right,
                                       component.pos.bottom, kMaxCoordinate));
        return false;
    }
    // A component without a ConnectionPoints child is read with no pins.
    const CXmlNode* pinList = FindChild(element, "ConnectionPoints");
    int pinNumber = 0;
    for (const CXmlNode* child = pinList != nullptr ? pinList->firstChild : nullptr;
         child != nullptr; child = child->next) {
        // The count is checked before the pin is made, so the 65536th pin is refused.
        if (++pinNumber > kMaxPinsPerComponent) {
            SetProblem(problem, FormatText("more than %d pins", kMaxPinsPerComponent));
            return false;
        }
        // The pin is added to component.pins before it is read, so a pin that fails to read stays
        // there with the pins read before it.
        auto* pin = new CConnectionPoint(component.page);
        pin->component = &component;
        component.pins.push_back(pin);
        std::string pinProblem;
        // The shared cache is passed on to each pin. The pin's problem is prefixed with its number
        // counted from 1, as in "pin 3: ...".
        if (!ReadConnectionPoint(*pin, child, false, &pinProblem, &reading)) {
            SetProblem(problem, FormatText("pin %d: %s", pinNumber, pinProblem.c_str()));
            return false;
        }
    }
    return true;
}

namespace {

// Used by both free vertices and pins: first the position, then, in the document form, the file
// number.
bool ReadPoint(CVertex& point, const char* position, const char* number, bool journalForm,
               std::string* problem) {
    int at[2];
    if (!ReadPosition(position, at, 2, journalForm, problem)) {
        return false;
    }
    point.pos = {at[0], at[1]};
    if (!journalForm) {
        // The id is parsed as long long and narrowed to int. A value that changes when narrowed is
        // refused like 0 or a missing id. The journal form leaves fileId untouched.
        long long fileId = number != nullptr ? ParseInteger(number) : 0;
        point.fileId = static_cast<int>(fileId);
        if (fileId == 0 || fileId != point.fileId) {
            SetProblem(problem, "the id is missing, 0 or not a number");
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadVertice(CVertex& point, const CXmlNode* element, bool journalForm, std::string* problem,
                 CReadCache* cache) {
    std::optional<CReadCache> local;
    const char* values[2];
    CacheOrLocal(cache, local).vertex.Find(element, values);
    return ReadPoint(point, values[0], values[1], journalForm, problem);
}

bool ReadConnectionPoint(CConnectionPoint& pin, const CXmlNode* element, bool journalForm,
                         std::string* problem, CReadCache* cache) {
    std::optional<CReadCache> local;
    const char* values[4];
    CacheOrLocal(cache, local).pin.Find(element, values);
    if (!ReadPoint(pin, values[0], values[1], journalForm, problem)) {
        return false;
    }
    // A text missing from the element becomes empty.
    pin.innerText = values[2] != nullptr ? values[2] : "";
    pin.outerText = values[3] != nullptr ? values[3] : "";
    return true;
}

bool ReadConnectionIds(const CXmlNode* element, int& id1, int& id2, std::string* problem,
                       CReadCache* cache) {
    std::optional<CReadCache> local;
    const char* values[2];
    CacheOrLocal(cache, local).connection.Find(element, values);
    // Both numbers are parsed as long long and must come through narrowing to int unchanged. id1
    // and id2 are assigned even when the check then fails.
    long long first = values[0] != nullptr ? ParseInteger(values[0]) : 0;
    long long second = values[1] != nullptr ? ParseInteger(values[1]) : 0;
    id1 = static_cast<int>(first);
    id2 = static_cast<int>(second);
    if (first == 0 || second == 0 || first != id1 || second != id2) {
        SetProblem(problem, "id1 and id2 must both be present and non-zero numbers");
        return false;
    }
    return true;
}

bool ReadConnection(CConnection& connection, const CXmlNode* element, bool journalForm,
                    std::string* problem, CReadCache* cache) {
    int id1 = 0;
    int id2 = 0;
    if (!ReadConnectionIds(element, id1, id2, problem, cache)) {
        return false;
    }
    // The journal form returns with both ends unset.
    if (journalForm) {
        return true;
    }
    // The ends are looked up among the page's numbered points, so the components and free vertices
    // must be read first. The message names the first end not found, as id2=7 when only the second
    // is unknown.
    CVertex* first = connection.page->indexMap.Find(id1);
    CVertex* second = connection.page->indexMap.Find(id2);
    if (first == nullptr || second == nullptr) {
        SetProblem(problem, FormatText("id%d=%d names no point of the page",
                                       first == nullptr ? 1 : 2, first == nullptr ? id1 : id2));
        return false;
    }
    connection.id1 = first;
    connection.id2 = second;
    return true;
}

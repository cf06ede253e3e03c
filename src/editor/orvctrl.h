#pragma once

#include "editor/orvhost.h"
#include "model/geometry.h"
#include "render/deviceclip.h"

#include <string>
#include <vector>

class CPage;
class CComponent;
class CVertex;
class CConnection;
class CConnectionPoint;
class CComponentType;
struct PageObjectRef;

// States of the mouse state machine.
enum EditMode {
    MODE_IDLE = 0,
    MODE_SELECT_REGION = 100,
    MODE_DRAW_COMPONENT = 101,
    MODE_RESIZE = 102,
    MODE_MOVE_SELECTION = 104,
    MODE_DRAG_VERTEX = 105,
    MODE_DRAG_PIN = 106,
    MODE_PRESS_CONNECTION = 107,
    MODE_PRESS_EMPTY = 108,
    MODE_PAN = 109,
    // press on an unconnected pin of a fixed-connection component: a drag draws a wire from it
    MODE_PRESS_PIN = 110,
};

// Virtual-key codes of the keys the control handles; the host translates its own key codes.
enum VirtualKey {
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
};

// Commands of the control, from its context menu or routed by the view.
enum EditorCommand {
    ID_PROPERTIES = 32775,
    ID_DELETE_SELECTION = 32776,
    ID_ROTATE_LEFT = 32779,
    ID_ROTATE_RIGHT = 32780,
    ID_ADD_PAGE = 32788,
    ID_DELETE_PAGE = 32789,
    ID_EDIT_CONNECTIONS = 32792,
    ID_PAGE_PROPERTIES = 32793,
    ID_DOCUMENT_PROPERTIES = 32794,
    ID_BRING_TO_FRONT = 32797,
    ID_BRING_TO_BACK = 32798,
    ID_CHANGE_TYPE = 32799,
};

// Which part of a component a hit found.
enum HitPart { HIT_TOP = 0, HIT_LEFT = 1, HIT_BOTTOM = 2, HIT_RIGHT = 3, HIT_INSIDE = 4 };

inline constexpr const char* kNoComponentTypeMessage = "No component type is available";

#include "editor/navigation.h"

// Page coordinates as doubles, before rounding.
struct PagePointD {
    double x = 0;
    double y = 0;
};

// The editing control: shows one page of a document through a centre and a scale, finds the
// objects under the mouse, turns mouse gestures, keys and commands into edits of the page, and
// computes what the host paints. It owns no model object; the view attaches the page.
class COrvCtrl {
  public:
    explicit COrvCtrl(COrvHost& host);
    COrvCtrl(const COrvCtrl&) = delete;
    COrvCtrl& operator=(const COrvCtrl&) = delete;

    // --- viewport (orvctrlviewport.cpp)
    CPoint PageToClient(CPoint p) const;
    CPoint PageToClientD(double x, double y) const;
    // The same client point in doubles, not held within int: for cutting lines down to the
    // window before they become pixels.
    DevicePointD PageToClientExact(double x, double y) const;
    CRect PageRectToClient(const CRect& r) const;
    CRect PageRectToClientD(double left, double top, double right, double bottom) const;
    // Held within the coordinates a document can store, so that no edit made with the mouse
    // can put an object where the file and the journal cannot follow.
    CPoint ClientToPage(CPoint p) const;
    PagePointD ClientToPageExact(CPoint p) const;
    CRect ClientRectToPage(const CRect& r) const;
    void MeasureClient();
    void ZoomIn();
    void ZoomOut();
    void RecreateFont();
    void CentreOnCursor();
    // One mouse move of a pan drag.
    void PanTo(CPoint client);
    // Shows page (null for none). A gesture still running is finished first; the current
    // objects are forgotten when the page changes.
    void AttachPage(CPage* shown);

    // --- finding the way (orvctrlnavigation.cpp)
    // Shows box as large as the window allows with a margin, centred; an empty page box
    // (a page not measured yet) waits for the first real size.
    void FitRect(const CRect& box);
    void FitPage();
    // The bounding box of what is on the page, the page itself when it is empty.
    void FitDrawing();
    // The same, made again at every resize until the user moves the view: a window that is
    // still being laid out ends fitted to its final size.
    void FitDrawingOnceSized();
    // A fit asked for before the control had a size is made at the first resize.
    void OnResize();
    void OnWheel(const WheelInput& wheel);
    // The scroll bar of one axis over the page, the drawing and the part shown.
    ScrollBarState GetScrollBar(bool horizontal) const;
    // Moves the view to a value of the scroll bar published as state.
    void ScrollTo(bool horizontal, int value, const ScrollBarState& state);
    // The dots of the grid over the visible part of the page; none while they would stand
    // closer than kMinGridPixels.
    GridDots BuildGridDots() const;
    // Selects target alone (on the page shown), makes it the current object and centres it,
    // zooming out when it does not fit the window. Changes nothing when target is empty or not
    // on the page shown (PageHolds).
    void RevealObject(const PageObjectRef& target);
    ViewportState GetViewport() const { return {centreX, centreY, scale}; }
    void SetViewport(const ViewportState& viewport);
    // A component of type centred on the client point, selected, as a double click on empty
    // space makes it, but as one undo step. False when nothing was made.
    bool DropComponent(CComponentType* type, CPoint client);

    // --- painting (orvctrlpaint.cpp)
    // Measures the client area and returns the white page and the grey bands around it.
    BackgroundPaint EraseBackground();
    // The marks of the selected objects of the page; none without a page.
    SelectionMarks BuildSelectionMarks() const;
    static void AddSelectionFrame(const CRect& client, std::vector<PatternBand>& bands);
    // The client area widened by kDeviceSafeMargin: no mark reaches beyond it.
    DeviceBoxD SafeClientBox() const;

    // --- hit testing (orvctrlhittest.cpp)
    CVertex* HitTestPoint(CPoint client, bool skipFixed, const CVertex* excluded) const;
    CConnection* HitTestConnection(CPoint client) const;
    // part is set only when something is hit.
    CComponent* HitTestComponent(CPoint client, bool skipFixed, int* part) const;
    void AttachPinToBorder(CComponent* q, CConnectionPoint* p, CPoint client) const;

    // --- mouse (orvctrlmouse.cpp)
    void OnPress(CPoint client);
    void OnDrag(CPoint client);
    void EndMouseAction();
    void OnDoubleClick(CPoint client);
    void BeginDrag();
    void ApplyDrag();
    void FinishDrag();
    void RecordPressPoint(CPoint client);
    void DrawRubberBand();
    RubberBand CurrentRubberBand() const;
    void ShowComponentStatus(const CComponent* component);
    // The status text about a component follows it: shown again when the component has moved
    // or changed, cleared when it has left the page.
    void RefreshComponentStatus();

    // --- keys (orvctrlkeys.cpp)
    void OnKey(int key);

    // --- commands (orvctrlcommands.cpp)
    std::vector<MenuItem> ContextMenuItems() const;
    void OnContextMenu(CPoint client);
    // Runs a command of the table; false for an id the control does not handle.
    bool OnCommand(int command);
    void OnProperties();
    void OnDelete();
    void FillCurrentFromSelection();
    void RotateCurrent(int quarterTurns);
    void OnBringToFront();
    void OnBringToBack();
    void OnChangeType();
    void OnPageProperties();
    void OnDocumentProperties();
    void OnAddPage();
    void OnDeletePage();
    void OnEditConnections();
    void OnCopy();
    void OnPaste();
    // The view's Undo of the page shown.
    bool CanUndo() const;
    void Undo();
    // The view's Redo of the page shown: the newest step that Undo took back.
    bool CanRedo() const;
    void Redo();

    // A press has started a gesture that its release has not ended yet.
    bool IsGestureActive() const { return mode != MODE_IDLE; }
    void ForgetCurrentObjects();
    // Repaints after a change made from outside (the connection list editor).
    void Redraw() { host.Repaint(); }

    int panMode = 0;
    int ctrlAtDown = 0;
    CRect pageRect;
    CRect pinExtents;
    CPage* page = nullptr;
    int gridStep = 5;
    CComponent* hitComponent = nullptr;
    int hitEdge = 0;
    CVertex* hitPoint = nullptr;
    CConnection* hitConnection = nullptr;
    double centreX = 0;
    double centreY = 0;
    double savedCentreX = 0;
    double savedCentreY = 0;
    double scale = 1.0;
    CRect clientRect;
    int mode = MODE_IDLE;
    CPoint downPoint;
    CPoint downPagePoint;
    CPoint currentPoint;
    int moved = 0;
    // New wires drawn by a diagonal drag run horizontally, then vertically.
    bool orthogonalWires = false;

  private:
    // The component the status bar speaks of, and what it says.
    const CComponent* statusComponent = nullptr;
    std::string statusText;

    bool CanChangePage() const;
    CComponentType* TypeForNewComponent();
    bool CheckPlaceable(CComponentType* type);
    void CreateComponentAt(CPoint pagePoint, CComponentType* type);
    // An unconnected pin of a fixed-connection component under the mouse, by the pins' own
    // hit rule.
    CConnectionPoint* FreeFixedPinAt(CPoint client) const;
    void StartNewWire(CVertex* startPin);
    void KeepWireOrthogonal();
    void BendNewWire();
    void DrawComponentInBand();
    // Adds a component of type with box to the page as one undo step.
    void PlaceComponent(CComponentType* type, CRect box);
    void FinishVertexDrag();
    void FinishPinDrag();
    void DragPinTo(CPoint client);
    void StartMoveSelection();

    COrvHost& host;
    // The box of what a move drag carries, at the press; the drag keeps it storable.
    CRect moveBounds;
    bool moveHasBounds = false;
    // The free fixed pin a press found; a drag draws a wire from it.
    CConnectionPoint* pressPin = nullptr;
    // While a new wire is drawn: its start, and the bend that keeps it orthogonal.
    CVertex* wireStart = nullptr;
    CVertex* wireBend = nullptr;
    bool fitPending = false;
    bool keepFitting = false;
    // The user moved the view: no automatic fit any more.
    void StopFitting() {
        fitPending = false;
        keepFitting = false;
    }
};

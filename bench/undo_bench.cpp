// bench-undo [OBJECTS [COMPONENTS]]: times pasting a clipboard page of about OBJECTS objects
// (default 10,000: Resistors with both pins wired through free vertices) into a page that already
// holds a drawing (COMPONENTS wired Resistors; by default 30,000 objects' worth), the undo that
// takes the paste back and the redo that makes it again; then deleting the pasted objects, the
// undo of the delete and its redo. Prints the medians of several rounds and their ratios (the
// targets: an undo at most twice the paste, a redo at most what the undo of the same step costs).
#include "model/diagram.h"
#include "model/messages.h"
#include "model/page.h"
#include "persist/componentlibrary.h"
#include "persist/documentformat.h"
#include "persist/streams.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Components of 2 pins, each pin wired to a loose free vertex: 7 objects per component.
std::string MakeClipboardText(const CComponentLibrary& library, int objects) {
    CPage page(nullptr, &library);
    CComponentType* resistor = library.FindType("Resistor");
    for (int i = 0; i < objects / 7; ++i) {
        auto* component = new CComponent(&page);
        page.components.push_back(component);
        component->pos = {(i % 100) * 80, (i / 100) * 40, 0, 0};
        component->SetType(resistor);
        component->outerText = FormatText("R%d", i + 1);
        for (CConnectionPoint* pin : component->pins) {
            auto* vertex = new CVertex(&page);
            vertex->pos = {component->PinToPage(pin).x, component->PinToPage(pin).y + 20};
            page.vertices.push_back(vertex);
            auto* connection = new CConnection(&page);
            connection->id1 = pin;
            connection->id2 = vertex;
            pin->connectionCount = vertex->connectionCount = 1;
            connection->selected = 1;
            page.connections.push_back(connection);
        }
        component->selected = 1;
    }
    CMemoryOutputStream out;
    WritePage(page, out, true);
    return std::string(out.GetData(), out.GetLength());
}

} // namespace

int main(int argc, char** argv) {
    int objects = argc > 1 ? std::atoi(argv[1]) : 10000;
    int background = argc > 2 ? std::atoi(argv[2]) * 7 : 30000;
    CComponentLibrary library;
    auto resistor = std::make_unique<CComponentType>();
    resistor->name = "Resistor";
    resistor->width = 60;
    resistor->height = 20;
    resistor->fixedSize = resistor->fixedConnection = 1;
    resistor->connectionPoints = {{0, 10}, {60, 10}};
    library.typeIndex["Resistor"] = resistor.get();
    library.types.push_back(std::move(resistor));

    const std::string text = MakeClipboardText(library, objects);
    CDiagram diagram(&library);
    CPage& target = *diagram.pages.front();
    // The target already holds a drawing of its own, as a page being edited does.
    {
        CPage scratch(nullptr, &library);
        CStringInputStream in(MakeClipboardText(library, background));
        ReadPageText(scratch, in);
        scratch.MoveContentsTo(&target);
    }
    std::vector<double> pastes;
    std::vector<double> undos;
    std::vector<double> redos;
    std::vector<double> deletes;
    std::vector<double> deleteUndos;
    std::vector<double> deleteRedos;
    auto timed = [&target](std::vector<double>& into, auto&& work) {
        target.CheckIntegrity();
        Clock::time_point from = Clock::now();
        work();
        into.push_back(Seconds(from, Clock::now()));
    };
    for (int round = 0; round < 7; ++round) {
        Clock::time_point start = Clock::now();
        {
            CPage scratch(nullptr, &library);
            CStringInputStream in(text);
            if (!ReadPageText(scratch, in)) {
                return 1;
            }
            target.ClearSelection();
            scratch.SelectAll();
            scratch.MoveContentsTo(&target);
        }
        Clock::time_point pasted = Clock::now();
        target.CheckIntegrity();
        Clock::time_point before = Clock::now();
        target.journal.Undo(target);
        Clock::time_point undone = Clock::now();
        target.CheckIntegrity();
        pastes.push_back(Seconds(start, pasted));
        undos.push_back(Seconds(before, undone));
        // The paste again by redo; it comes back selected, so the delete takes exactly it.
        timed(redos, [&] { target.journal.Redo(target); });
        timed(deletes, [&] { target.DeleteSelection(); });
        timed(deleteUndos, [&] { target.journal.Undo(target); });
        timed(deleteRedos, [&] { target.journal.Redo(target); });
        target.CheckIntegrity();
        // Back to the drawing alone for the next round: the delete and the paste undone.
        target.journal.Undo(target);
        target.journal.Undo(target);
        target.CheckIntegrity();
    }
    double paste = Median(pastes);
    double undo = Median(undos);
    std::printf("objects=%d paste_s=%.4f undo_s=%.4f undo_per_paste=%.2f\n", objects, paste, undo,
                undo / paste);
    double redo = Median(redos);
    std::printf("page_objects=%d paste: undo_s=%.4f redo_s=%.4f redo_per_undo=%.2f\n", background,
                undo, redo, redo / undo);
    double deleteUndo = Median(deleteUndos);
    double deleteRedo = Median(deleteRedos);
    std::printf("page_objects=%d delete_s=%.4f: undo_s=%.4f redo_s=%.4f redo_per_undo=%.2f\n",
                background, Median(deletes), deleteUndo, deleteRedo, deleteRedo / deleteUndo);
    return 0;
}

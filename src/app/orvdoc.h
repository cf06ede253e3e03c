#pragma once

#include "model/diagram.h"

#include <QString>

#include <vector>

class CComponentLibrary;
class COrvView;

// One open document: its diagram, the file it came from (empty until first saved) and the
// views that show it.
class COrvDoc {
  public:
    explicit COrvDoc(const CComponentLibrary* library) : diagram(library) {}
    COrvDoc(const COrvDoc&) = delete;
    COrvDoc& operator=(const COrvDoc&) = delete;

    bool IsModified() const { return diagram.IsModified(); }
    // Every view rebuilds its tabs, attaches a page again and rebuilds its font.
    void UpdateAllViews();

    CDiagram diagram;
    QString path;
    // The name shown in window captions: the file's name, or Orv<n> for a new document.
    QString title;
    // Where Save As starts while the document has no file of its own: beside the PDF it was
    // read from, with ".xml". Empty for a new document.
    QString proposedPath;
    std::vector<COrvView*> views;
};

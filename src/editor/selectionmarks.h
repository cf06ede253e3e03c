#pragma once

#include "editor/orvhost.h"

class COrvCtrl;
struct SelectedObjects;

// The marks of objects already gathered from the view's page, as a paint gathers them while it
// renders the page; COrvCtrl::BuildSelectionMarks gathers them itself first.
SelectionMarks SelectionMarksOf(const COrvCtrl& view, const SelectedObjects& selected);

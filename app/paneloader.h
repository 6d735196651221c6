#pragma once

// Finding and loading the preview pane module.

#include "panemodule.h"

#include <QStringList>

class QRect;
class QWidget;

namespace tintwell {

// Where the preview pane module is looked for, in this order: the file TINTWELL_PANE_MODULE names,
// when it is set and not empty (tests, portable setups); the program's folder (the build tree, a
// copy of the program with its module beside it); the module folder of an installed copy, found
// from the program's folder; and that folder where the program was installed.
QStringList PaneModuleCandidates();

// Builds the preview pane `webSHOW` in `window` at `geometry` with the first of the candidates that
// loads; the module's libraries (the web engine) are loaded then, not before. Null when none is
// there, or none loads, is this program's or builds a pane; `whyNot` then says why, in words a user
// understands.
PreviewPane *CreatePreviewPane(QWidget *window, const QRect &geometry, const PaneListener &listener,
                               QString *whyNot = nullptr);

} // namespace tintwell

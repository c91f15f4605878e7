#pragma once

#include "widgets/CatalogoJanelas.h"

// The report commands the main window opens. A report
// command builds its report for the project of the session it was given and
// shows it in the preview; it opens no window of its own (its row creates
// none).
CatalogoJanelas JanelasRelatorios();

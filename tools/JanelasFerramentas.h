#pragma once

#include "widgets/CatalogoJanelas.h"

// The maintenance and help windows offered to the main window: backup,
// reindexing, the tools list, the manual, the licence and the version history.
CatalogoJanelas JanelasFerramentas();

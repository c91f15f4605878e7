#pragma once

#include "widgets/CatalogoJanelas.h"

// The windows of the counting workbench that the main window opens: the
// function registers, the process structure and the detailed count of each
// category, the characteristics, the estimated, indicative and contract
// counts of any project.
CatalogoJanelas JanelasContagem();

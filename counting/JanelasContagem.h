#pragma once

#include "widgets/CatalogoJanelas.h"

// The windows of the counting workbench that the main window opens: the
// function registers and the process structure of each category, and the
// characteristics of any project.
CatalogoJanelas JanelasContagem();

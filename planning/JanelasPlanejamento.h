#pragma once

#include "widgets/CatalogoJanelas.h"

// The cost estimation and planning windows the main window opens.
CatalogoJanelas JanelasPlanejamento();

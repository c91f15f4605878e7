#pragma once

#include "widgets/CatalogoJanelas.h"

// The windows of the registers folder the main window opens.
CatalogoJanelas JanelasCadastros();

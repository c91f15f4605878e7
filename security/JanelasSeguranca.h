#pragma once

#include "widgets/CatalogoJanelas.h"

// The user and role registers offered to the main window.
CatalogoJanelas JanelasSeguranca();

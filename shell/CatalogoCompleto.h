#pragma once

#include "widgets/CatalogoJanelas.h"

// Every window the main window's commands open: the tables of the feature
// folders, one after the other.
CatalogoJanelas CatalogoCompleto();

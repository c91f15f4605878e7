#pragma once

// The windows' way to run an operation lives with the other window pieces.
#include "widgets/ExecutarOperacao.h"

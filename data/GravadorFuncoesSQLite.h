#pragma once

#include "core/ImportarFuncoes.h"

#include <memory>

// The writer of the functions import for `banco`. On SQLite the statements
// are prepared on the connection's own sqlite3 handle and every value is
// bound as it is (UTF-8 bytes straight from the file, integers, the shared
// texts once), without the QVariant and UTF-16 copies Qt's driver makes for
// each value. On any other engine, GravadorFuncoes::generico.
std::unique_ptr<GravadorFuncoes> CriarGravadorFuncoes(Banco &banco);
